#include "insert/insert_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/crc32.h"
#include "base/failure_lines.h"
#include "base/file_pair.h"
#include "base/folder_lock.h"
#include "base/folders.h"
#include "base/number_text.h"
#include "base/path_text.h"
#include "base/printable_text.h"
#include "base/regular_file.h"
#include "base/whole_file.h"
#include "cpu/rom_image.h"
#include "insert/bps_patch.h"
#include "insert/earlier_result.h"
#include "insert/edit_forms.h"
#include "insert/edit_plan.h"
#include "insert/new_image.h"
#include "insert/resources.h"

namespace {

// Into the new image: "PAL Files/Levels/Jungles.PAL" from
// "Resources/Palettes/Levels/Jungles.gpl": 3 colours changed. The folder's
// own files stay as they are; the edit goes into the new image.
std::string edit_line(const Resource& resource, const ResourceEdit& edit, bool dry_run) {
    std::string line = dry_run ? "Would go into the new image: " : "Into the new image: ";
    line += in_quotes(resource.job->path) + " from ";
    for (size_t i = 0; i < edit.forms.size(); ++i) {
        if (i > 0) line += i + 1 == edit.forms.size() ? " and " : ", ";
        line += in_quotes(edit.forms[i]);
    }
    line += ": " + counted(edit.units, unit_name(resource.kind)) + " changed";
    if (edit.rounded > 0) {
        line += " (" + with_thousands(edit.rounded) + " rounded to 15 bits)";
    }
    for (const std::string& note : edit.notes) line += "; " + note;
    return line + ".";
}

std::vector<uint8_t> with_header(const std::vector<uint8_t>& header,
                                 const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> whole;
    whole.reserve(header.size() + bytes.size());
    whole.insert(whole.end(), header.begin(), header.end());
    whole.insert(whole.end(), bytes.begin(), bytes.end());
    return whole;
}

// What a pair that was not written whole left: the two new files, or the
// two that were there before (or nothing), and why.
std::string pair_line(const InsertRequest& request, const PairWrite& pair) {
    const std::string both = in_quotes(request.new_image) + " and " + in_quotes(request.patch);
    if (pair.end == PairEnd::Unflushed) {
        return "Failed: the folder " + in_quotes(pair.failed) +
               " could not be flushed to the disk (" + std::strerror(pair.error) +
               "); the new image and its patch, " + both +
               ", are in place, but a crash may lose them.";
    }
    if (pair.end == PairEnd::AsBefore) {
        return not_written_line(pair.failed, pair.error) + ": nothing was replaced; " + both +
               " are as they were before.";
    }
    return not_written_line(pair.failed, pair.error) +
           ", and what was there could not be put back: " + both + " may not match.";
}

// Before anything else: what a run killed while it wrote the pair left is
// put right, so that this run starts from a whole pair, or none; and a
// signal from here on can say which pair is there. False when the run
// cannot go on.
bool repair_pair_left(const InsertRequest& request, uint32_t image_crc32, InsertReport& report) {
    expect_file_pair(request.patch, request.new_image);
    if (!pair_leftovers(request.patch, request.new_image).any()) return true;
    // Another run holding the folder is writing its pair now: its parts are
    // no leftovers, and this run is refused where it locks the folder.
    if (lock_folder(folder_of(request.new_image)) != 0) return true;
    const TornPair torn = repair_torn_pair(request.new_image, request.patch, image_crc32);
    report.lines.push_back(torn.line);
    report.failed = torn.failed;
    return !torn.failed;
}

InsertReport refused(InsertReport& report, const std::vector<Refusal>& refusals) {
    report.failed = true;
    report.lines.push_back("Nothing was written, for " +
                           counted(static_cast<int>(refusals.size()), "reason") + ":");
    for (const Refusal& refusal : refusals) {
        // Each reason made its outside text printable as it quoted it.
        report.lines.push_back(in_quotes(refusal.file) + ": " + refusal.reason + ".");
    }
    return report;
}

}  // namespace

InsertReport run_insert(const InsertRequest& request) {
    InsertReport report;
    // The image the caller keeps may be ROM's own bytes, which checking the
    // new image replaces.
    const std::vector<uint8_t> image = request.image;
    if (!request.dry_run &&
        !repair_pair_left(request, crc32_of(image.data(), image.size()), report)) {
        return report;
    }
    rom_load(image);
    const std::vector<Resource> resources = read_resources(image);
    // A form is the folder's own file: a link planted there must not carry
    // another file's bytes into the new image and the patch that is shared.
    const ReadsConfined confined(request.folder);
    if (confined.error() != 0) {
        report.failed = true;
        report.lines.push_back(cannot_line("use the folder", request.folder, confined.error()) +
                               ": nothing written.");
        return report;
    }
    const FormsRead forms = read_edited_forms(request.folder, resources);
    const EditPlan plan = plan_edits(resources, forms);

    if (!plan.refusals.empty()) return refused(report, plan.refusals);
    if (plan.edits.empty()) {
        report.lines.push_back("No edits in " + in_quotes(request.folder) + " (" +
                               counted(forms.forms, "file") +
                               " compared with the image): nothing written.");
        return report;
    }
    NewImageOptions options;
    options.use_free_space = request.use_free_space;
    options.workers = request.workers;
    const NewImage made = make_new_image(image, resources, plan, options);
    if (!made.refusals.empty()) return refused(report, made.refusals);
    if (!made.problem.empty()) {
        report.failed = true;
        report.lines.push_back(
            "Nothing was written: the new image would not read back as edited (" +
            printable(made.problem) + ").");
        return report;
    }
    // Only once the new image is made: a refused run names no edit as gone in.
    for (const ResourceEdit& edit : plan.edits) {
        report.lines.push_back(edit_line(resources[edit.resource], edit, request.dry_run));
    }
    report.lines.insert(report.lines.end(), made.encoded.begin(), made.encoded.end());
    const std::string checksum = "checksum " + hex_digits(made.checksum, 4);
    if (request.dry_run) {
        report.lines.push_back("Dry run: " + in_quotes(request.new_image) + " (" + checksum +
                               ") and its patch " + in_quotes(request.patch) + " not written.");
        return report;
    }

    const std::string parent = folder_of(request.new_image);
    std::string failed_folder;
    if (const int error = make_folder_with_parents(parent, &failed_folder)) {
        report.failed = true;
        report.lines.push_back(folder_not_made_line(failed_folder, error) + ".");
        return report;
    }
    // Two runs writing one pair would leave one's image beside the other's
    // patch.
    if (const int error = lock_folder(parent)) {
        report.failed = true;
        report.lines.push_back(error == EWOULDBLOCK
                                   ? "Cannot write into " + in_quotes(parent) +
                                         ": another gfxrip run is writing there: nothing written."
                                   : cannot_line("lock the folder", parent, error) +
                                         ": nothing written.");
        return report;
    }
    if (const std::string problem = earlier_result_problem(request.new_image, request.patch,
                                                           crc32_of(image.data(), image.size()));
        !problem.empty()) {
        report.failed = true;
        report.lines.push_back(problem);
        return report;
    }
    const std::vector<uint8_t> whole = with_header(request.copier_header, made.bytes);
    const std::vector<uint8_t> patch = make_bps_patch(image, made.bytes);
    // The patch first: a new image is never found beside an older patch.
    const PairWrite pair = write_file_pair(request.patch, patch, request.new_image, whole);
    if (pair.end != PairEnd::Written) {
        report.failed = true;
        report.lines.push_back(pair_line(request, pair));
        if (pair.end != PairEnd::Unflushed) return report;
    }
    const FileBytes on_disk = read_file_prefix(request.new_image.c_str(), whole.size() + 1);
    if (on_disk.error != 0 || on_disk.bytes != whole) {
        report.failed = true;
        report.lines.push_back("Failed: the new image " + in_quotes(request.new_image) +
                               " does not read back as written.");
        return report;
    }
    report.written = !report.failed;
    report.lines.push_back("New image: " + in_quotes(request.new_image) + " (" +
                           with_thousands(whole.size()) + " bytes" +
                           (request.copier_header.empty() ? "" : ", the copier header kept") +
                           ", " + checksum + ").");
    report.lines.push_back("Patch: " + in_quotes(request.patch) + " (" +
                           counted(static_cast<int>(patch.size()), "byte") +
                           ", BPS, for the image without a copier header).");
    return report;
}
