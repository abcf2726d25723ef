// gfxrip: one unattended pass over the cartridge image.
#include <allegro.h>

#include <cstdio>
#include <exception>

#include "app/console.h"
#include "app/interrupt.h"
#include "app/run_summary.h"
#include "app/standard_streams.h"
#include "app/startup.h"
#include "base/whole_file.h"
#include "cpu/rom_image.h"
#include "extract/catalogue.h"
#include "render/tileset_catalogue.h"

namespace {

int run() {
    if (!start_graphics_library()) {
        std::puts("gfxrip: the Allegro library could not start, so nothing was extracted.");
        return 1;
    }
    install_interrupt_handlers();
    SHOW_DISCLAIMER_TEXT();
    std::fputs("Creating sub-folders for storing extracted data . . .\n", stdout);
    create_output_folders();
    rom_open(ROM_FILE_NAME);
    if (!LOAD_ROM_IMAGE()) return 1;

    const ExtractionReport extracted = run_extraction_catalogue();
    const RenderReport rendered = run_tileset_catalogue(extracted.not_written);
    const int failed = print_closing_lines(extracted, rendered);
    wait_for_enter();
    rom_close();
    return failed > 0 ? 1 : 0;
}

void report_unexpected(const char* what) {
    remove_partial_file();
    std::printf("\ngfxrip stopped on an unexpected error: %s\n", what);
    std::fflush(stdout);
}

}  // namespace

int main(int, char*[]) {
    hold_standard_descriptors();
    int status = 1;
    try {
        status = run();
    } catch (const std::exception& e) {
        report_unexpected(e.what());
    } catch (...) {
        report_unexpected("an exception of unknown type");
    }
    if (!standard_output_complete()) status = 1;
    return status;
}
END_OF_MAIN()
