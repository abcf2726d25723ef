// Every file the way back reads from a user's folder, read against made-up
// resources (support/insert_fixture.h, which gives the input layout): GIMP,
// JASC and Adobe palettes and the colours they propose, PNGs bare and as
// tile and level sheets, and raw files of any size.
//
// Checked beside the sanitizers: a refused form proposes nothing; a
// proposal holds the resource's size in bytes and carried bits and leaves
// the bits it does not carry as they were; a colour that fits 15 bits comes
// back exact and any other to within half a step, bit 15 kept; a tile
// sheet's edit decodes to the indices the picture shows; a raw file of
// another size is refused.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "insert/palette_forms.h"
#include "insert/png_reader.h"
#include "insert/proposals.h"
#include "insert/sheet_forms.h"
#include "support/fuzz_check.h"
#include "support/insert_fixture.h"

using namespace insert_fixture;

namespace {

struct Fixture {
    Resource pal{&kPalJob, ResourceKind::Palette, palette_bytes(), "", {}, 0};
    Resource gfx{&kGfxJob, ResourceKind::Graphics, graphics_bytes(), "", {}, 0};
    Resource packed{&kPackedJob, ResourceKind::CompressedGraphics, graphics_bytes(), "", {}, 0};
    Resource tis{&kTisJob, ResourceKind::TisMap, tis_map_bytes(), "", {}, 0};
};

const Fixture* fixture;

uint32_t big_endian(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Each whole chunk's CRC made right, so that mutations of its content are
// decoded rather than refused for the CRC.
void fix_crcs(std::vector<uint8_t>& png) {
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = big_endian(&png[at]);
        if (length > png.size() - at - 12) return;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[at + 4], length + 4);
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

// Nothing proposed when refused; a proposal is the resource's size and
// keeps every bit it does not carry.
void check_read(const FormRead& read, const Resource& resource) {
    if (!read.problem.empty()) FUZZ_CHECK(!read.edited);
    if (!read.edited) return;
    const Proposal& p = read.proposal;
    FUZZ_CHECK(!p.form.empty());
    FUZZ_CHECK(p.bytes.size() == resource.original.size());
    FUZZ_CHECK(p.carried.size() == resource.original.size());
    FUZZ_CHECK(p.bytes != resource.original);
    for (size_t i = 0; i < p.bytes.size(); ++i) {
        FUZZ_CHECK((p.bytes[i] & ~p.carried[i]) == (resource.original[i] & ~p.carried[i]));
    }
}

// Within half a 5-bit step of wanted, or the top of the scale above it.
bool near(uint8_t got, uint8_t wanted) {
    return std::abs(got - wanted) <= 4 || (wanted > 248 && got == 248);
}

// The palette's colours from colours (first 128): each word the nearest to
// what was asked, bit 15 the image's; a colour shown as it was keeps its word.
void check_colours(const FormRead& read, const std::vector<Colour>& colours) {
    const Resource& pal = fixture->pal;
    check_read(read, pal);
    const std::vector<uint8_t>& bytes = read.edited ? read.proposal.bytes : pal.original;
    std::vector<int> rounded;
    for (int k = 0; k < 128 && static_cast<size_t>(k) < colours.size(); ++k) {
        const uint16_t was = read_word(&pal.original[2 * k]);
        const uint16_t now = read_word(&bytes[2 * k]);
        FUZZ_CHECK((was & 0x8000) == (now & 0x8000));
        const Colour& wanted = colours[k];
        const Colour shown = decode_colour(now);
        if (wanted == decode_colour(was)) {
            FUZZ_CHECK(now == was);
        } else if (colour_fits_15_bits(wanted)) {
            FUZZ_CHECK(shown == wanted);
        } else {
            FUZZ_CHECK(near(shown.red, wanted.red) && near(shown.green, wanted.green) &&
                       near(shown.blue, wanted.blue));
            if (now != was) rounded.push_back(k);
        }
    }
    if (read.edited) FUZZ_CHECK(read.proposal.rounded == rounded);
}

// A colour form's list as the folder reader takes it: the black padding
// of a 256-entry table dropped, then exactly 128 colours.
void propose_colours(const ColourList& list) {
    if (!list.problem.empty()) {
        FUZZ_CHECK(list.colours.empty());
        return;
    }
    std::vector<Colour> colours = list.colours;
    while (colours.size() > 128 && colours.back() == Colour{0, 0, 0}) colours.pop_back();
    if (colours.size() != 128) return;
    check_colours(colours_form(fixture->pal, "Fuzz.gpl", colours, std::vector<bool>(128, true)),
                  colours);
}

void read_bare_png(const std::vector<uint8_t>& png, uint8_t options) {
    const int width = 1 + (options & 7);
    const int height = 1 + ((options >> 3) & 7);
    const PngRead read = read_png(png, width, height);
    const PngPicture& picture = read.picture;
    if (!read.problem.empty()) {
        FUZZ_CHECK(picture.pixels.empty());
        return;
    }
    FUZZ_CHECK(picture.width == width && picture.height == height);
    FUZZ_CHECK(picture.pixels.size() ==
               static_cast<size_t>(width * height) * (picture.indexed ? 1 : 4));
    FUZZ_CHECK(picture.palette.size() <= 256 && picture.opacity.size() <= 256);
    if (!picture.indexed) FUZZ_CHECK(picture.palette.empty() && picture.opacity.empty());
}

// An edit's tiles decode to the indices the picture shows: an index, or
// 0 where transparent; a grey 17 i, or 0 where alpha is 0.
void check_tile_edit(const FormRead& read, const std::vector<uint8_t>& png) {
    const std::vector<uint8_t>& bytes = read.proposal.bytes;
    const PngRead again = read_png(png, 128, 8);
    FUZZ_CHECK(again.problem.empty());
    const PngPicture& picture = again.picture;
    for (size_t tile = 0; tile < bytes.size() / 32; ++tile) {
        for (int row = 0; row < 8; ++row) {
            uint8_t indices[8];
            decode_tile_row(&bytes[32 * tile], row, indices);
            for (int column = 0; column < 8; ++column) {
                const size_t p = static_cast<size_t>(row) * 128 + 8 * tile + column;
                int shown = 0;
                if (picture.indexed) {
                    shown = picture.transparent_index(picture.pixels[p]) ? 0 : picture.pixels[p];
                } else if (picture.pixels[4 * p + 3] != 0) {
                    shown = picture.pixels[4 * p] / 17;
                }
                FUZZ_CHECK(indices[column] == shown);
            }
        }
    }
}

void read_level_sheet(const std::vector<uint8_t>& png) {
    const Fixture& f = *fixture;
    const LevelSheetRead sheet = level_sheet_form(kLevelJob, f.gfx, f.pal, f.tis, "Fuzz.png", png);
    if (!sheet.problem.empty()) {
        FUZZ_CHECK(!sheet.palette.edited && !sheet.graphics.edited);
        return;
    }
    // The painted pixels go back to the set's tiles, the palette to its colours.
    check_read(sheet.graphics, f.gfx);
    check_read(sheet.palette, f.pal);
    if (!sheet.palette.edited) return;
    // Only an indexed sheet's palette proposes colours.
    const PngRead picture = read_png(png, 512, 32);
    FUZZ_CHECK(picture.problem.empty() && picture.picture.indexed);
    check_colours(sheet.palette, picture.picture.palette);
}

void read_raw(const std::vector<uint8_t>& file, uint8_t options) {
    const Resource* const resources[] = {&fixture->pal, &fixture->gfx, &fixture->tis};
    const Resource& resource = *resources[options % 3];
    const FormRead read = read_raw_form(resource, resource.job->path, file);
    check_read(read, resource);
    if (file.size() != resource.original.size()) {
        FUZZ_CHECK(!read.problem.empty());
        return;
    }
    FUZZ_CHECK(read.problem.empty());
    FUZZ_CHECK(read.edited == (file != resource.original));
    if (read.edited) {
        FUZZ_CHECK(read.proposal.bytes == file);
        if (resource.kind != ResourceKind::Graphics) {
            FUZZ_CHECK(read.proposal.carried == std::vector<uint8_t>(file.size(), 0xFF));
        }
        // A graphics file carries the pixels it changed: every changed bit among them.
        for (size_t i = 0; i < file.size(); ++i) {
            FUZZ_CHECK(((file[i] ^ resource.original[i]) & ~read.proposal.carried[i]) == 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fixture = new Fixture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t options = data[1];
    std::vector<uint8_t> file(data + 2, data + size);
    const std::string text(file.begin(), file.end());
    const Form form = static_cast<Form>(data[0] % kForms);
    if (form >= BarePng && form <= LevelSheet && (options & kFixCrcs) != 0) fix_crcs(file);
    switch (form) {
        case GimpPalette:
            propose_colours(read_gimp_palette(text));
            break;
        case JascPalette:
            propose_colours(read_jasc_palette(text));
            break;
        case AdobeColourTable:
            propose_colours(read_adobe_colour_table(file));
            break;
        case BarePng:
            read_bare_png(file, options);
            break;
        case TileSheet: {
            const FormRead read = tile_sheet_form(fixture->gfx, "Fuzz.png", file);
            check_read(read, fixture->gfx);
            if (read.edited) check_tile_edit(read, file);
            break;
        }
        case CompressedTileSheet: {
            // Read as a raw set's: the encoder takes the set's bytes from there.
            const FormRead read = tile_sheet_form(fixture->packed, "Fuzz Packed.png", file);
            check_read(read, fixture->packed);
            if (read.edited) check_tile_edit(read, file);
            break;
        }
        case LevelSheet:
            read_level_sheet(file);
            break;
        case RawFile:
            read_raw(file, options);
            break;
        case kForms:
            FUZZ_FAIL("no such form");
    }
    return 0;
}
