#include "render/export_run.h"

#include <cstring>

#include "base/folders.h"
#include "base/whole_file.h"
#include "render/png_encoder.h"

bool make_export_folder(const std::string& path, ExportEnd& end) {
    std::string folder;
    const int error = make_folder_with_parents(path.substr(0, path.rfind('/')), &folder);
    if (error == 0) return true;
    end.outcome = ExportOutcome::NotWritten;
    end.message =
        "Failed: the folder \"" + folder + "\" could not be made (" + std::strerror(error) + ")";
    return false;
}

bool write_export_file(const std::string& path, const void* data, size_t size, ExportEnd& end) {
    if (const int error = write_whole_file(path.c_str(), data, size)) {
        end.outcome = ExportOutcome::NotWritten;
        end.message = not_written_line(path, error);
        return false;
    }
    end.files_written.push_back(path);
    return true;
}

ExportEnd not_encoded(const std::string& path) {
    return {ExportOutcome::NotWritten, not_encoded_line(path), {}};
}
