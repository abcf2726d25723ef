// gfxrip: one unattended pass over the cartridge image.
#include <allegro.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/console.h"
#include "app/startup.h"
#include "cpu/rom_image.h"
#include "extract/catalogue.h"
#include "render/tileset_catalogue.h"

int main(int argc, char* argv[]) {
    const gfxrip::Options options = gfxrip::parse_command_line(argc, argv);
    switch (options.action) {
        case gfxrip::Action::Help:
            std::fputs(gfxrip::help_text().c_str(), stdout);
            return 0;
        case gfxrip::Action::Version:
            std::puts(gfxrip::version_text().c_str());
            return 0;
        case gfxrip::Action::UsageError:
            for (const std::string& row : wrap_to_columns("gfxrip: " + options.problem)) {
                std::fprintf(stderr, "%s\n", row.c_str());
            }
            std::fputs("Try 'gfxrip --help'.\n", stderr);
            return 2;
        case gfxrip::Action::Run:
            break;
    }
    skip_waits(options.yes);
    if (!start_graphics_library()) {
        std::puts("gfxrip: the Allegro library could not start, so nothing was extracted.");
        return 1;
    }
    SHOW_DISCLAIMER_TEXT();
    // Nothing is created until the image has passed its checks.
    if (!LOAD_ROM_IMAGE(options.image_path)) return 1;
    if (!enter_output_folder(options.output_dir)) return 1;
    std::fputs("Creating sub-folders for storing extracted data . . .\n", stdout);
    create_output_folders();

    int failed = run_extraction_catalogue();
    failed += run_tileset_catalogue();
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
