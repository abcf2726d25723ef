/*
 * Takes a run from its banner to the point where the jobs can start: greets the user, enters and
 * locks the output folder, makes the folders in it and loads the cartridge image. A step that
 * fails shows its reason through report_failure, waits for ENTER and returns false, so the caller
 * only has to stop. enter_output_folder must come before create_output_folders, which may only run
 * once the lock is held. It also changes the current folder, so a relative image path names
 * another place after it.
 */
#include "app/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "app/console.h"
#include "app/image_check.h"
#include "app/image_file.h"
#include "app/output_folders.h"
#include "app/output_lock.h"
#include "base/crc32.h"
#include "base/folders.h"
#include "base/printable_text.h"
#include "cpu/rom_image.h"

const char ROM_FILE_NAME[] = "Donkey Kong Country (U) (V1.0) [!].smc";

namespace {

// Each banner line fills every column exactly; the line break after it keeps
// it a row of its own on a wider terminal and in a log.
constexpr char kTitle[] =
    "gfxrip: pulls the level graphics, palettes and tile maps out of a SNES cartridge";
// The file name is spelled out here as well as in ROM_FILE_NAME; a change to one needs the same
// change to the other, and the line must still fill the row.
constexpr char kInstruction[] =
    "Please put \"Donkey Kong Country (U) (V1.0) [!].smc\" in the current folder first.";
// Checked while compiling, so a reworded line of the wrong width stops the build.
static_assert(console_columns(kTitle) == kConsoleColumns);
static_assert(console_columns(kInstruction) == kConsoleColumns);

constexpr char kImageLabel[] = "Cartridge image: \"";

}  // namespace

std::string image_banner_line(const std::string& path) {
    const std::string shown = printable(path);
    // sizeof counts the closing zero, hence the first - 1; the second keeps a column for the final
    // quote. With 80 columns and a label of 18, room is 61, and a longer path shows as "..." and
    // its last 58 columns.
    const size_t room = kConsoleColumns - (sizeof kImageLabel - 1) - 1;
    if (console_columns(shown) <= room) return kImageLabel + shown + "\"";
    // The end of a path says most: the file's own name.
    return kImageLabel + std::string("...") + last_columns(shown, room - 3) + "\"";
}

void SHOW_DISCLAIMER_TEXT(const std::string& given_image) {
    set_console_colour(ConsoleColour::Green);
    const std::string image =
        given_image.empty() ? std::string(kInstruction) : image_banner_line(given_image);
    for (const char* line : {kTitle, kDashRule.text, image.c_str(), kDashRule.text}) {
        std::fputs(line, stdout);
        std::fputs("\n", stdout);
    }
    std::fputs("Press ENTER to begin extracting . . .", stdout);
    wait_for_enter();
}

bool create_output_folders() {
    for (const char* folder : kOutputFolders) {
        std::string failed;
        if (const int error = make_folder_with_parents(folder, &failed)) {
            report_failure("Cannot make the folder \"" + printable(failed) +
                           "\": " + std::strerror(error));
            // Stops at the first folder that fails; those made before it stay.
            return false;
        }
    }
    return true;
}

void report_failure(const std::string& line) {
    set_console_colour(ConsoleColour::LightRed);
    print_wrapped(line);
    std::fputs("Press ENTER to quit . . .", stdout);
    wait_for_enter();
}

bool LOAD_ROM_IMAGE(const std::string& path, gfxrip::ImageIdentity* identity) {
    gfxrip::ImageFile file = gfxrip::read_image_file(path);
    if (file.error != 0) {
        report_failure("Cannot open \"" + printable(path) + "\": " + std::strerror(file.error));
        return false;
    }
    if (file.bytes.size() != file.size) {
        report_failure(gfxrip::wrong_size_line(file.size));
        return false;
    }
    const gfxrip::ImageCheck check = gfxrip::check_image(file.bytes.data(), file.bytes.size());
    if (!check.error.empty()) {
        report_failure(check.error);
        return false;
    }
    if (!check.note.empty()) print_wrapped(check.note);
    if (!check.warning.empty()) {
        // A warning does not stop the load. The banner's green is put back afterwards for the text
        // that follows.
        set_console_colour(ConsoleColour::LightRed);
        print_wrapped(check.warning);
        set_console_colour(ConsoleColour::Green);
    }
    if (identity != nullptr) {
        // The size and CRC-32 describe the file as it lies on the disk, copier header included, so
        // this block has to come before the erase below. Given an error code, absolute does not
        // throw; on failure the path is left empty.
        std::error_code ignored;
        identity->path = std::filesystem::absolute(path, ignored).string();
        identity->bytes = file.size;
        identity->crc32 = crc32_of(file.bytes.data(), file.bytes.size());
        identity->copier_header = check.copier_header;
        identity->title = check.title;
        identity->version = check.version;
        identity->checksum_ok = check.checksum_ok;
    }
    // Every offset the jobs use counts from the byte after a copier header.
    if (check.copier_header) {
        file.bytes.erase(file.bytes.begin(),
                         file.bytes.begin() + static_cast<long>(gfxrip::kCopierHeaderBytes));
    }
    // The bytes are handed over here, so file.bytes must not be relied on afterwards.
    rom_load(std::move(file.bytes));
    return true;
}

bool enter_output_folder(const std::string& dir) {
    const std::string quoted = "\"" + printable(dir) + "\"";
    if (!dir.empty()) {
        int error = make_folder_with_parents(dir);
        // chdir is tried only once the folder exists, and errno is copied at once, before another
        // call can change it. With an empty dir the run stays where it is, and that folder is
        // locked instead.
        if (error == 0 && ::chdir(dir.c_str()) != 0) error = errno;
        if (error != 0) {
            report_failure("Cannot use the output folder " + quoted + ": " + std::strerror(error));
            return false;
        }
    }
    // Before anything in the folder is made or changed: a second run would
    // take this run's temporary files for leftovers and remove them.
    const int error = lock_output_folder();
    // Held by another run, which waiting cures, so this gets its own message; other errors are
    // shown with the system's reason.
    if (error == EWOULDBLOCK) {
        report_failure("Another gfxrip run is writing into " +
                       (dir.empty() ? std::string("this folder") : quoted) +
                       "; try again when it has finished.");
        return false;
    }
    if (error != 0) {
        report_failure("Cannot lock the output folder" + (dir.empty() ? "" : " " + quoted) + ": " +
                       std::strerror(error));
        return false;
    }
    return true;
}
