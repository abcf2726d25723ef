#include "render/export_run.h"

#include <cerrno>

#include "base/failure_lines.h"
#include "base/folders.h"
#include "base/path_text.h"
#include "base/whole_file.h"

namespace {

// A full disk or quota would refuse every export after this one too.
ExportOutcome outcome_of(int error) {
    return error == ENOSPC || error == EDQUOT ? ExportOutcome::NoRoom : ExportOutcome::NotWritten;
}

}  // namespace

ExportEnd write_export_files(const std::vector<ExportFile>& files, std::atomic<int>* files_done) {
    ExportEnd end;
    if (files.empty()) return end;
    std::string folder;
    // Each export names its own first file: many exports share a folder, and
    // their lines would otherwise all read the same.
    if (const int error = make_folder_with_parents(folder_of(files.front().path), &folder)) {
        return {outcome_of(error),
                folder_not_made_line(folder, error) + ", so " + in_quotes(files.front().path) +
                    " was not written",
                {}};
    }
    for (const ExportFile& file : files) {
        if (const int error = write_whole_file(file.path.c_str(), file.data, file.size)) {
            end.outcome = outcome_of(error);
            end.message = not_written_line(file.path, error);
            return end;
        }
        end.files_written.push_back(file.path);
        if (files_done != nullptr) files_done->fetch_add(1, std::memory_order_relaxed);
    }
    return end;
}

ExportEnd not_encoded(const std::string& path, const std::string& reason) {
    return {ExportOutcome::NotWritten, not_encoded_line(path, "", reason), {}};
}
