// gfxrip: one unattended pass over the cartridge image.
#include <allegro.h>

#include <cstdio>

#include "app/console.h"
#include "app/startup.h"
#include "cpu/rom_image.h"
#include "extract/catalogue.h"
#include "render/tileset_catalogue.h"

int main(int, char*[]) {
    if (!start_graphics_library()) {
        std::puts("gfxrip: the Allegro library could not start, so nothing was extracted.");
        return 1;
    }
    SHOW_DISCLAIMER_TEXT();
    std::fputs("Creating sub-folders for storing extracted data . . .\n", stdout);
    create_output_folders();
    rom_open(ROM_FILE_NAME);
    if (!LOAD_ROM_IMAGE()) return 1;

    const ExtractionReport extracted = run_extraction_catalogue();
    int failed = extracted.failed_jobs;
    failed += run_tileset_catalogue(extracted.not_written).failed;
    if (failed > 0) {
        std::printf("\n%d %s failed: see the messages above.\n", failed,
                    failed == 1 ? "job" : "jobs");
    }
    std::fputs("\nAll resources have been extracted! Press ENTER to quit . . .\n", stdout);
    wait_for_enter();
    rom_close();
    return failed > 0 ? 1 : 0;
}
END_OF_MAIN()
