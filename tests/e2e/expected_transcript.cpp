#include "e2e/expected_transcript.h"

#include <algorithm>
#include <cstdio>

#include "extract/catalogue.h"

std::string expected_startup_text() {
    return "gfxrip: pulls the level graphics, palettes and tile maps out of a SNES cartridge" +
           std::string(80, '-') +
           "Please put \"Donkey Kong Country (U) (V1.0) [!].smc\" in the current folder first." +
           std::string(80, '-') + "Press ENTER to begin extracting . . ." +
           "Creating sub-folders for storing extracted data . . .\n";
}

std::string expected_extraction_text(const std::string& block, const RefusedOpcode* refused) {
    std::string text;
    for (size_t i = 0; i < kExtractionCatalogueSize; i++) {
        const CatalogueItem& item = kExtractionCatalogue[i];
        if (item.kind == JobKind::Heading) {
            text += item.text;
            continue;
        }
        if (refused != nullptr && item.kind == JobKind::Decompress) {
            // No block yet, the message on a line of its own, and the line
            // ended as a short bar is.
            char message[128];
            std::snprintf(message, sizeof message,
                          "\nOpcode 0x%02X found at $%X is unemulated. The operation failed!\n\n\n",
                          refused->opcode, refused->address);
            text += std::string(item.text) + "  " + message;
            continue;
        }
        // A block per quota of bytes, a quota being a 64th of the size figure;
        // the routine runs many instructions per store, so it never falls behind.
        const long bytes = item.kind == JobKind::Copy ? item.size + 1L : item.size;
        const long quota = item.size / 64;
        const long blocks = std::min(64L, quota == 0 ? bytes : bytes / quota);
        text += item.text;
        text += "  ";
        for (long b = 0; b < blocks; b++) text += block;
        if (blocks < 64) text += "\n";
    }
    return text;
}
