// gfxrip: one unattended pass over the cartridge image.
#include <allegro.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <string>

#include "app/banner.h"
#include "app/command_line.h"
#include "app/console.h"
#include "app/earlier_run_check.h"
#include "app/folder_tree.h"
#include "app/image_load.h"
#include "app/insert_mode.h"
#include "app/interrupt.h"
#include "app/output_root.h"
#include "app/result_files.h"
#include "app/run_summary.h"
#include "app/standard_streams.h"
#include "base/printable_text.h"
#include "base/whole_file.h"
#include "cpu/rom_image.h"
#include "extract/catalogue.h"
#include "render/graphics_library.h"
#include "render/tile_set_catalogue.h"

namespace {

// -j, or one worker per online core.
int render_workers(int jobs) {
    if (jobs >= 1) return jobs;
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 1) return 1;
    return online > INT_MAX ? INT_MAX : static_cast<int>(online);
}

// A step before the jobs that the run cannot go on from: its line, the
// closing prompt, status 1.
int stop_run(const std::string& line) {
    report_failure(line);
    return 1;
}

int run(const Options& options) {
    skip_waits(options.yes);
    if (!start_graphics_library()) {
        return stop_run("gfxrip: the Allegro library could not start, so nothing was extracted.");
    }
    install_interrupt_handlers();
    SHOW_DISCLAIMER_TEXT(options.image_given ? options.image_path : std::string());
    // Nothing is created until the image has passed its checks, and nothing
    // is changed in the output folder until this run holds its lock.
    const ImageLoad image = LOAD_ROM_IMAGE(options.image_path);
    if (!image.failure.empty()) return stop_run(image.failure);
    if (!image.note.empty()) print_wrapped(image.note);
    if (!image.warning.empty()) print_in_error_colour(wrapped_text(image.warning));
    if (const std::string failure = enter_output_folder(options.output_dir); !failure.empty()) {
        return stop_run(failure);
    }
    // Before anything in the folder is replaced, so that an edit made there
    // since the last run is not lost.
    const EarlierRun earlier = check_earlier_run(options.output_dir, options.overwrite_edits);
    if (!earlier.stop.empty()) {
        report_failure(earlier.stop);
        return 1;
    }
    if (const std::string failure = remove_earlier_record(); !failure.empty()) {
        return stop_run(failure);
    }
    std::fputs("Creating sub-folders for storing extracted data . . .\n", stdout);
    if (const std::string failure = create_output_folders(); !failure.empty()) {
        return stop_run(failure);
    }

    const ExtractionReport extracted = run_extraction_catalogue();
    const RenderReport rendered =
        run_tile_set_catalogue(extracted.not_written, render_workers(options.jobs));
    const ResultFiles results =
        write_result_files(image.identity, extracted, rendered, earlier.crc32s);
    const int failed = print_closing_lines(results);
    wait_for_enter();
    rom_close();
    return failed > 0 ? 1 : 0;
}

void report_unexpected(const char* what) {
    remove_partial_file();
    std::fputs("\n", stdout);
    // A system error's text may name a path, and is of any length.
    print_wrapped("gfxrip stopped on an unexpected error: " + printable(what));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    hold_standard_descriptors();
    const Options options = parse_command_line(argc, argv);
    switch (options.action) {
        case Action::Help:
            std::fputs(help_text().c_str(), stdout);
            return standard_output_complete() ? 0 : 1;
        case Action::Version:
            std::puts(version_text().c_str());
            return standard_output_complete() ? 0 : 1;
        case Action::UsageError:
            std::fputs(wrapped_text("gfxrip: " + printable(options.problem)).c_str(), stderr);
            std::fputs("Try 'gfxrip --help'.\n", stderr);
            return 2;
        case Action::Insert:
        case Action::Run:
            break;
    }
    int status = 1;
    try {
        if (options.action == Action::Insert) {
            // A signal removes a new image or patch that is half written.
            install_interrupt_handlers();
            status = run_insert_mode(options);
        } else {
            status = run(options);
        }
    } catch (const std::exception& e) {
        report_unexpected(e.what());
    } catch (...) {
        report_unexpected("an exception of unknown type");
    }
    if (!standard_output_complete()) status = 1;
    return status;
}
END_OF_MAIN()
