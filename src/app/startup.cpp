#include "app/startup.h"

#include <allegro.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/console.h"
#include "app/output_folders.h"
#include "cpu/rom_image.h"

const char ROM_FILE_NAME[] = "Donkey Kong Country (U) (V1.0) [!].smc";

namespace {

// Each banner line fills the 80-column console exactly and relies on its wrap.
constexpr char kTitle[] =
    "gfxrip: pulls the level graphics, palettes and tile maps out of a SNES cartridge";
constexpr char kRule[] =
    "--------------------------------------------------------------------------------";
constexpr char kInstruction[] =
    "Please put \"Donkey Kong Country (U) (V1.0) [!].smc\" in the current folder first.";
static_assert(sizeof kTitle - 1 == 80);
static_assert(sizeof kRule - 1 == 80);
static_assert(sizeof kInstruction - 1 == 80);

// mkdir -p: every missing parent first, existing folders untouched.
void make_folder_with_parents(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0777);
    }
}

int install(int system_id) {
    return _install_allegro_version_check(
        system_id, &errno, reinterpret_cast<int (*)(void (*)())>(std::atexit),
        MAKE_VERSION(ALLEGRO_VERSION, ALLEGRO_SUB_VERSION, ALLEGRO_WIP_VERSION));
}

}  // namespace

bool start_graphics_library() {
    if (system_driver != nullptr) return true;
    install(SYSTEM_AUTODETECT);
    // Without a display the automatic driver installs nothing, and the first
    // bitmap would crash; the display-less driver is all rendering needs.
    if (system_driver == nullptr) install(SYSTEM_NONE);
    if (system_driver == nullptr) return false;
    set_color_depth(32);
    set_color_conversion(COLORCONV_NONE);
    return true;
}

void SHOW_DISCLAIMER_TEXT() {
    set_console_colour(ConsoleColour::Green);
    std::fputs(kTitle, stdout);
    std::fputs(kRule, stdout);
    std::fputs(kInstruction, stdout);
    std::fputs(kRule, stdout);
    std::fputs("Press ENTER to begin extracting . . .", stdout);
    wait_for_enter();
}

void create_output_folders() {
    for (const char* folder : kOutputFolders) make_folder_with_parents(folder);
}

bool LOAD_ROM_IMAGE() {
    if (ROM.is_open) return true;
    set_console_colour(ConsoleColour::LightRed);
    std::fputs(" unable to open ROM file.\n\n\n", stdout);
    std::fputs("To operate this program you must have a ROM image named\n\n", stdout);
    std::fputs("\"Donkey Kong Country (U) (V1.0) [!].smc\"\n\n", stdout);
    std::fputs("in the current folder. Press ENTER to quit . . .", stdout);
    wait_for_enter();
    return false;
}
