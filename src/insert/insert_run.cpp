#include "insert/insert_run.h"

#include <unistd.h>

#include <cstring>

#include "base/failure_lines.h"
#include "base/folders.h"
#include "base/number_text.h"
#include "base/path_text.h"
#include "base/printable_text.h"
#include "base/regular_file.h"
#include "base/whole_file.h"
#include "cpu/rom_image.h"
#include "insert/bps_patch.h"
#include "insert/edit_forms.h"
#include "insert/edit_plan.h"
#include "insert/new_image.h"
#include "insert/resources.h"

namespace {

std::string count_text(int count, const std::string& unit) {
    return with_thousands(count) + " " + unit + (count == 1 ? "" : "s");
}

// "Jungles.PAL" from "Resources/Palettes/Levels/Jungles.gpl": 3 colours, 1
// of them rounded to 15 bits.
std::string edit_line(const Resource& resource, const ResourceEdit& edit, bool dry_run) {
    std::string line = dry_run ? "Would write back " : "Written back: ";
    line += in_quotes(resource.job->path) + " from ";
    for (size_t i = 0; i < edit.forms.size(); ++i) {
        if (i > 0) line += i + 1 == edit.forms.size() ? " and " : ", ";
        line += in_quotes(edit.forms[i]);
    }
    line += ": " + count_text(edit.units, unit_name(resource.kind)) + " changed";
    if (edit.rounded > 0) {
        line += " (" + with_thousands(edit.rounded) + " rounded to 15 bits)";
    }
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

}  // namespace

InsertReport run_insert(const InsertRequest& request) {
    InsertReport report;
    // The image the caller keeps may be ROM's own bytes, which checking the
    // new image replaces.
    const std::vector<uint8_t> image = request.image;
    rom_load(image);
    const std::vector<Resource> resources = read_resources(image);
    const FormsRead forms = read_edited_forms(request.folder, resources);
    const EditPlan plan = plan_edits(resources, forms);

    if (!plan.refusals.empty()) {
        report.failed = true;
        report.lines.push_back("Nothing was written, for " +
                               count_text(static_cast<int>(plan.refusals.size()), "reason") + ":");
        for (const Refusal& refusal : plan.refusals) {
            report.lines.push_back(in_quotes(refusal.file) + ": " + printable(refusal.reason) +
                                   ".");
        }
        return report;
    }
    if (plan.edits.empty()) {
        report.lines.push_back("No edits in " + in_quotes(request.folder) + " (" +
                               count_text(forms.forms, "file") +
                               " compared with the image): nothing written.");
        return report;
    }
    for (const ResourceEdit& edit : plan.edits) {
        report.lines.push_back(edit_line(resources[edit.resource], edit, request.dry_run));
    }
    const NewImage made = make_new_image(image, resources, plan);
    if (!made.problem.empty()) {
        report.failed = true;
        report.lines.push_back(
            "Nothing was written: the new image would not read back as edited (" +
            printable(made.problem) + ").");
        return report;
    }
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
    const std::vector<uint8_t> whole = with_header(request.copier_header, made.bytes);
    const std::vector<uint8_t> patch = make_bps_patch(image, made.bytes);
    if (const int error =
            write_whole_file_flushed(request.new_image.c_str(), whole.data(), whole.size())) {
        report.failed = true;
        report.lines.push_back(not_written_line(request.new_image, error, "the new image") + ".");
        return report;
    }
    if (const int error =
            write_whole_file_flushed(request.patch.c_str(), patch.data(), patch.size())) {
        // The image without its patch would be half the result.
        ::unlink(request.new_image.c_str());
        report.failed = true;
        report.lines.push_back(not_written_line(request.patch, error, "the patch") +
                               "; the new image was removed.");
        return report;
    }
    const FileBytes on_disk = read_file_prefix(request.new_image.c_str(), whole.size() + 1);
    if (on_disk.error != 0 || on_disk.bytes != whole) {
        report.failed = true;
        report.lines.push_back("Failed: the new image " + in_quotes(request.new_image) +
                               " does not read back as written.");
        return report;
    }
    report.written = true;
    report.lines.push_back("New image: " + in_quotes(request.new_image) + " (" +
                           with_thousands(whole.size()) + " bytes" +
                           (request.copier_header.empty() ? "" : ", the copier header kept") +
                           ", " + checksum + ").");
    report.lines.push_back("Patch: " + in_quotes(request.patch) + " (" +
                           count_text(static_cast<int>(patch.size()), "byte") +
                           ", BPS, for the image without a copier header).");
    return report;
}
