#include "app/run_summary.h"

#include <cstdio>

#include "base/console_rows.h"
#include "base/number_text.h"

namespace {

std::string count(long number, const char* one, const char* many) {
    return with_thousands(number) + " " + (number == 1 ? one : many);
}

}  // namespace

std::string summary_line(const ExtractionReport& extracted, const RenderReport& rendered) {
    return "Wrote " + count(extracted.graphics_sets, "graphics set", "graphics sets") + ", " +
           count(extracted.palettes, "palette", "palettes") + ", " +
           count(extracted.tile_maps, "tile map", "tile maps") + " and " +
           count(rendered.images_written, "image", "images") + "; " +
           count(rendered.skipped, "tile set", "tile sets") + " skipped.";
}

std::string result_files_line(const ResultFiles& results) {
    if (results.page && results.manifest) {
        return std::string("Overview page: ") + kOverviewName +
               "; record of the run: " + kManifestName + ".";
    }
    if (results.page) return std::string("Overview page: ") + kOverviewName + ".";
    if (results.manifest) return std::string("Record of the run: ") + kManifestName + ".";
    return "";
}

int print_closing_lines(const ExtractionReport& extracted, const RenderReport& rendered,
                        const ResultFiles& results) {
    const int failed = extracted.failed_jobs + rendered.failed + results.exports_failed;
    std::fputs("\n", stdout);
    const std::string summary = summary_line(extracted, rendered);
    const size_t semicolon = summary.find("; ");
    if (summary.size() <= kConsoleColumns || semicolon == std::string::npos) {
        print_wrapped(summary);
    } else {
        // Too wide for one row: break where the sentence does, not mid-phrase.
        print_wrapped(summary.substr(0, semicolon + 1));
        print_wrapped(summary.substr(semicolon + 2));
    }
    const std::string where = result_files_line(results);
    if (!where.empty()) print_wrapped(where);
    for (const std::string& problem : results.problems) print_wrapped(problem, "    ");
    const int unwritten = static_cast<int>(results.problems.size());
    if (failed == 0 && unwritten == 0) {
        std::fputs("All resources have been extracted! Press ENTER to quit . . .\n", stdout);
        return 0;
    }
    if (failed > 0) {
        const std::string line = std::to_string(failed) + (failed == 1 ? " job" : " jobs") +
                                 " failed: see the messages above.\n";
        std::fputs(line.c_str(), stdout);
    }
    std::fputs("Not everything could be extracted. Press ENTER to quit . . .\n", stdout);
    return failed + unwritten;
}
