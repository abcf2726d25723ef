/*
 * Turns a finished run's tally and results into its last console text and a number for the caller.
 * print_closing_lines takes the summary from summary_line and the whereabouts of the page and
 * manifest from result_files_line, prints both, then ends with one of two prompts. A failed job or
 * a line in problems selects the error ending; skipped tile sets alone do not.
 */
#include "app/run_summary.h"

#include <cstdio>

#include "base/console_colour.h"
#include "base/console_rows.h"
#include "base/number_text.h"

std::string summary_line(const RunTally& tally) {
    return "Wrote " + counted(tally.graphics_sets, "graphics set", "graphics sets") + ", " +
           counted(tally.palettes, "palette", "palettes") + ", " +
           counted(tally.tis_maps, "tile map", "tile maps") + " and " +
           counted(tally.images, "image", "images") + "; " +
           counted(tally.tile_sets_skipped, "tile set", "tile sets") + " skipped.";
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

int print_closing_lines(const ResultFiles& results) {
    const int failed = results.tally.jobs_failed;
    std::fputs("\n", stdout);
    const std::string summary = summary_line(results.tally);
    const size_t semicolon = summary.find("; ");
    if (summary.size() <= kConsoleColumns || semicolon == std::string::npos) {
        print_wrapped(summary);
    } else {
        // Too wide for one row: break where the sentence does, not mid-phrase.
        print_wrapped(summary.substr(0, semicolon + 1));
        // The + 2 passes over the semicolon and the blank after it, so the second row starts with
        // the count, as in "5 tile sets skipped."
        print_wrapped(summary.substr(semicolon + 2));
    }
    const std::string where = result_files_line(results);
    if (!where.empty()) print_wrapped(where);
    const int unwritten = static_cast<int>(results.problems.size());
    // Both must be zero: a manifest that could not be written spoils the run even when no job
    // failed.
    if (failed == 0 && unwritten == 0) {
        std::fputs("All resources have been extracted! Press ENTER to quit . . .\n", stdout);
        return 0;
    }
    // What failed, and the prompt that says so, in the error colour.
    std::string text;
    // Problem lines, count and prompt are gathered into one text, so that a single call prints
    // them all in the error colour.
    for (const std::string& problem : results.problems) text += wrapped_text(problem, "    ");
    if (failed > 0) {
        text += std::to_string(failed) + (failed == 1 ? " job" : " jobs") +
                " failed: see the messages above.\n";
    }
    print_in_error_colour(text + "Not everything could be extracted. Press ENTER to quit . . .\n");
    return failed + unwritten;
}
