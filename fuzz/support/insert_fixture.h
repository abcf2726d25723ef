// The made-up resources fuzz_insert_forms reads its forms against, and its
// input layout, shared with the program that writes its seeds.
//
// Input: byte 0 picks the form (Form below), byte 1 its options, the rest is
// the file. For a PNG, option bit 7 sets every chunk's CRC right first, so
// that a mutated header or palette reaches the decoder; for the bare PNG,
// bits 0-2 and 3-5 give the width and height asked for, less one. For a raw
// file, the option modulo 3 picks the palette, the graphics or the tile map.
#pragma once

#include <cstdint>
#include <vector>

#include "extract/catalogue.h"
#include "render/tile_set_catalogue.h"

namespace insert_fixture {

enum Form : uint8_t {
    GimpPalette,
    JascPalette,
    AdobeColourTable,
    BarePng,    // read_png alone
    TileSheet,  // of a copied graphics set
    CompressedTileSheet,
    LevelSheet,
    RawFile,
    kForms
};

constexpr uint8_t kFixCrcs = 0x80;

inline const CatalogueItem kPalJob = {
    JobKind::Copy, FileKind::Palette, "Fuzz palette  ", "PAL Files/Levels/Fuzz.PAL", 255, 0x1000};
inline const CatalogueItem kGfxJob = {
    JobKind::Copy, FileKind::Graphics, "Fuzz graphics ", "GFX Files/Levels/Fuzz.GFX", 95, 0x2000};
inline const CatalogueItem kPackedJob = {JobKind::Decompress,
                                         FileKind::Graphics,
                                         "Fuzz packed   ",
                                         "GFX Files/Levels/Fuzz Packed.GFX",
                                         96,
                                         0x3000};
inline const CatalogueItem kTisJob = {
    JobKind::Copy, FileKind::TisMap, "Fuzz map      ", "TIS Files/Fuzz.TIS", 31, 0x4000};
// One level tile drawn from the three.
inline const RenderJob kLevelJob = {"Fuzz . . .",
                                    "Resources/Tilesets/Fuzz/",
                                    "TIS Files/Fuzz.TIS",
                                    "GFX Files/Levels/Fuzz.GFX",
                                    "PAL Files/Levels/Fuzz.PAL",
                                    96,
                                    0};

// 128 colour words, some with bit 15 set.
inline std::vector<uint8_t> palette_bytes() {
    std::vector<uint8_t> pal;
    for (unsigned k = 0; k < 128; ++k) {
        const unsigned word = (k * 0x1357u + 0x2468u) & 0xFFFF;
        pal.push_back(static_cast<uint8_t>(word));
        pal.push_back(static_cast<uint8_t>(word >> 8));
    }
    return pal;
}

// Three 8x8 tiles.
inline std::vector<uint8_t> graphics_bytes() {
    std::vector<uint8_t> gfx;
    for (unsigned i = 0; i < 96; ++i) gfx.push_back(static_cast<uint8_t>(i * 37 + 11));
    return gfx;
}

// Sixteen map words over the three tiles, every sub-palette and flip.
inline std::vector<uint8_t> tis_map_bytes() {
    std::vector<uint8_t> tis;
    for (unsigned k = 0; k < 16; ++k) {
        const unsigned word = (k % 3) | (k % 8) << 10 | (k % 4) << 14;
        tis.push_back(static_cast<uint8_t>(word));
        tis.push_back(static_cast<uint8_t>(word >> 8));
    }
    return tis;
}

}  // namespace insert_fixture
