#include "render/export_run.h"

#include <cerrno>

#include "base/folders.h"
#include "base/whole_file.h"
#include "render/png_encoder.h"

namespace {

// A full disk or quota would refuse every export after this one too.
ExportOutcome outcome_of(int error) {
    return error == ENOSPC || error == EDQUOT ? ExportOutcome::NoRoom : ExportOutcome::NotWritten;
}

}  // namespace

bool make_export_folder(const std::string& path, ExportEnd& end) {
    std::string folder;
    const int error = make_folder_with_parents(path.substr(0, path.rfind('/')), &folder);
    if (error == 0) return true;
    end.outcome = outcome_of(error);
    end.message = "Failed: the folder \"" + folder + "\" could not be made (" +
                  folder_failure_reason(error, folder) + ")";
    return false;
}

bool write_export_file(const std::string& path, const void* data, size_t size, ExportEnd& end) {
    if (const int error = write_whole_file(path.c_str(), data, size)) {
        end.outcome = outcome_of(error);
        end.message = not_written_line(path, error);
        return false;
    }
    end.files_written.push_back(path);
    return true;
}

ExportEnd not_encoded(const std::string& path) {
    return {ExportOutcome::NotWritten, not_encoded_line(path), {}};
}
