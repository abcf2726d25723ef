/*
 * Exports a tile set as a Tiled map: the map text, its tileset text and a PNG that repeats the
 * set's 8x8 tiles once per sub-palette. export_tiled_map finds the job by its image folder, reads
 * the three inputs and hands them to write_map, which makes or reuses the sheet and writes all
 * three files. A LastSheet kept between calls carries the encoded PNG to the next job, so calls
 * within one process must not overlap. tiled_maps_of afterwards turns the jobs' results into one
 * record.
 */
#include "render/map_exports.h"

#include <algorithm>
#include <cstring>

#include "base/crc32.h"
#include "base/failure_lines.h"
#include "base/path_text.h"
#include "base/regular_file.h"
#include "render/level_sheet.h"
#include "render/png_encoder.h"
#include "render/tile_set_catalogue.h"
#include "render/tile_set_inputs.h"
#include "render/tiled_tileset.h"

namespace {

// No graphics set is larger than the image it came from.
constexpr size_t kMaxMapGraphicsBytes = size_t{4} << 20;

const RenderJob* job_drawing_into(const std::string& image_folder) {
    for (const RenderJob& job : kTileSetCatalogue) {
        // The whole string has to match, trailing slash included.
        if (image_folder == job.sz_imagefolder) return &job;
    }
    return nullptr;
}

TiledMapEnd unreadable(const std::string& path, int error) {
    return {{ExportOutcome::Unreadable, not_read_line(path, error) + ", no map written.", {}}};
}

// The last coloured tile sheet made, for the next job drawn from the same set and
// map: palette variants (the three Caves, say) differ only in their PLTE, so
// their pixels are deflated once.
struct LastSheet {
    // gfx and tis are the key under which png may be reused; an empty png means nothing is kept.
    std::vector<uint8_t> gfx;
    std::vector<uint8_t> tis;
    std::vector<uint8_t> png;
    size_t palette_at = 0;  // where the PLTE chunk's data starts in png
};

uint32_t big_endian(const uint8_t* p) {
    // The first three bytes are widened before shifting, since a byte of 128 or more shifted by 24
    // would not fit an int.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Where the PLTE chunk's data starts in png, or 0.
size_t palette_data(const std::vector<uint8_t>& png) {
    // Starts after the 8-byte PNG signature. Each chunk is 4 bytes of length, 4 of type, the data
    // and a 4-byte CRC, so the 13-byte IHDR at 8 puts the next chunk at 8 + 12 + 13 = 33; if that
    // is PLTE, its data starts at 41.
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = big_endian(&png[at]);
        if (std::memcmp(&png[at + 4], "PLTE", 4) == 0) return at + 8;
        at += 12 + length;
    }
    return 0;
}

// png with sheet's palette in its PLTE chunk, which keeps its length.
void swap_palette(std::vector<uint8_t>& png, size_t palette_at, const IndexedImage& sheet) {
    // The PNG must have been encoded with as many entries as sheet has now. That holds because
    // set_sheet_palette fills up to kSheetPaletteEntries each time.
    for (size_t k = 0; k < sheet.palette.size(); ++k) {
        png[palette_at + 3 * k] = sheet.palette[k].red;
        png[palette_at + 3 * k + 1] = sheet.palette[k].green;
        png[palette_at + 3 * k + 2] = sheet.palette[k].blue;
    }
    const size_t data = 3 * sheet.palette.size();
    // A chunk's CRC covers its type as well as its data, so it starts 4 bytes earlier. With 256
    // entries it runs over 772 bytes and is stored right after the 768 bytes of colours, highest
    // byte first; a stale one would make readers reject the chunk.
    const uint32_t crc = crc32_of(&png[palette_at - 4], data + 4);
    for (int i = 0; i < 4; ++i)
        png[palette_at + data + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

// The map, its tileset and its coloured tile sheet, from a job's inputs; short
// files padded with zeros, as the level sheet was drawn from them.
TiledMapEnd write_map(const TiledMapExport& paths, std::vector<uint8_t> tis,
                      const std::vector<uint8_t>& gfx, std::vector<uint8_t> pal, LastSheet& last,
                      std::atomic<int>* files_done) {
    // Padding comes before the layout and the comparison with last.tis, so both work on the
    // full-length table.
    tis.resize(tis_bytes_needed(paths.level_tiles), 0);
    pal.resize(kPalBytes, 0);
    const MapLayout layout = map_layout(gfx.size(), tis, paths.level_tiles);
    IndexedImage sheet;
    // pal is left out of the comparison because it changes no index, only the colours the indices
    // stand for.
    const bool same_pixels = !last.png.empty() && last.gfx == gfx && last.tis == tis;
    if (same_pixels) {
        // Replacing PLTE is enough: the opacity set_sheet_palette gives does not depend on pal, so
        // the tRNS data already in the PNG still fits.
        set_sheet_palette(pal, sheet);
        swap_palette(last.png, last.palette_at, sheet);
        // No pixels are made on this path. The size is filled in by hand, as
        // make_coloured_tile_sheet would have set it, for tileset_of_sheet below.
        sheet.width = kTileSide * kSheetColumns;
        sheet.height = kTileSide * sheet_rows(kSubPalettes * layout.band_tiles);
    } else {
        // Dropped before the new sheet is made, so that an early return cannot leave the old key
        // beside a new png.
        last = LastSheet{};
        if (const std::string why_not = make_coloured_tile_sheet(gfx, pal, layout, sheet);
            !why_not.empty()) {
            return {{ExportOutcome::NotWritten,
                     "Failed: the coloured tile sheet " + in_quotes(paths.png) +
                         " could not be made (" + why_not + ")",
                     {}}};
        }
        if (const std::string why_not =
                encode_indexed_png(sheet, last.png, kSheetPngLevel, kSheetRowFilters);
            !why_not.empty()) {
            return {not_encoded(paths.png, why_not)};
        }
        last.palette_at = palette_data(last.png);
        // The key is recorded only when the palette was found, since swap_palette could not work
        // without its position.
        if (last.palette_at != 0) {
            last.gfx = gfx;
            last.tis = tis;
        }
    }
    const std::string tsx = tiled_tileset_text(
        tileset_of_sheet(paths.png, sheet, kTileSide, kSubPalettes * layout.band_tiles));
    // The map names its tileset by file name alone, which works because tiled_map_paths puts both
    // in the same folder.
    const std::string tmx = tiled_map_text(map_layers(tis, layout), layout, file_name(paths.tsx));
    TiledMapEnd end{write_export_files({{paths.png, last.png.data(), last.png.size()},
                                        {paths.tsx, tsx.data(), tsx.size()},
                                        {paths.tmx, tmx.data(), tmx.size()}},
                                       files_done),
                    layout.band_tiles};
    // Must wait until after the write, which reads from last.png.
    if (last.palette_at == 0) last = LastSheet{};
    return end;
}

}  // namespace

bool tiled_map_paths(const std::string& image_folder, TiledMapExport& paths) {
    // paths stays unchanged when no catalogue job draws into the folder.
    const RenderJob* job = job_drawing_into(image_folder);
    if (job == nullptr) return false;
    paths.name = file_name(without_trailing_slashes(job->sz_imagefolder));
    paths.tis = job->sz_tileset_filename;
    paths.gfx = job->sz_graphics_filename;
    paths.pal = job->sz_pallete_filename;
    const std::string stem = kMapFolder + paths.name;
    paths.tmx = stem + ".tmx";
    paths.tsx = stem + ".tsx";
    paths.png = stem + ".png";
    paths.level_tiles = level_tiles_of(job->tileset_numtiles);
    return true;
}

std::string make_coloured_tile_sheet(const std::vector<uint8_t>& gfx,
                                     const std::vector<uint8_t>& pal, const MapLayout& layout,
                                     IndexedImage& sheet) {
    if (std::string why_not =
            make_indexed_image(kTileSide * kSheetColumns,
                               kTileSide * sheet_rows(kSubPalettes * layout.band_tiles), 8, sheet);
        !why_not.empty()) {
        return why_not;
    }
    set_sheet_palette(pal, sheet);
    const size_t stride = static_cast<size_t>(sheet.width);
    // Cells past the set's tiles are colour 0 of their band's sub-palette.
    const size_t band_pixels = sheet.pixels.size() / kSubPalettes;
    for (int s = 0; s < kSubPalettes; ++s) {
        // Has to come before the tiles are drawn, as it overwrites the whole band; band 3 is
        // filled with 48.
        std::fill_n(sheet.pixels.begin() + static_cast<long>(s * band_pixels), band_pixels,
                    static_cast<uint8_t>(kSubPaletteColours * s));
    }
    // Keeps the loop inside both the band and the whole tiles gfx holds. With an empty gfx this is
    // 0 and no tile is read.
    const int tiles = std::min(layout.band_tiles, static_cast<int>(gfx.size() / kTileBytes));
    for (int s = 0; s < kSubPalettes; ++s) {
        for (int t = 0; t < tiles; ++t) {
            const SheetPlace at = sheet_cell_place(band_tile(layout, s, t), kTileSide);
            for (int row = 0; row < kTileSide; ++row) {
                uint8_t* line = &sheet.pixels[(at.y + row) * stride + at.x];
                // Decodes to plain indices in place first; the loop below then lifts them into the
                // band's sub-palette, so index 5 in band 3 becomes 53.
                decode_tile_row(&gfx[static_cast<size_t>(t) * kTileBytes], row, line);
                for (int c = 0; c < kTileSide; ++c) {
                    line[c] = static_cast<uint8_t>(kSubPaletteColours * s + line[c]);
                }
            }
        }
    }
    return "";
}

TiledMapEnd export_tiled_map(const std::string& image_folder, std::atomic<int>* files_done) {
    TiledMapExport paths;
    // tiled_maps_of takes a Skipped outcome without written files as not tried and leaves it out
    // of the record.
    if (!tiled_map_paths(image_folder, paths)) return {{ExportOutcome::Skipped, "", {}}};
    // One per process: workers keep their own.
    static LastSheet last;
    const FileBytes tis = read_file_prefix(paths.tis.c_str(), tis_bytes_needed(paths.level_tiles));
    if (tis.error != 0) return unreadable(paths.tis, tis.error);
    const FileBytes gfx = read_file_prefix(paths.gfx.c_str(), kMaxMapGraphicsBytes);
    if (gfx.error != 0) return unreadable(paths.gfx, gfx.error);
    const FileBytes pal = read_file_prefix(paths.pal.c_str(), kPalBytes);
    if (pal.error != 0) return unreadable(paths.pal, pal.error);
    // tis and pal are copied into write_map, which pads them. gfx goes by reference and keeps its
    // real size, from which the layout is worked out.
    return write_map(paths, tis.bytes, gfx.bytes, pal.bytes, last, files_done);
}

TiledMaps tiled_maps_of(const std::vector<TileSetResult>& jobs) {
    TiledMaps maps;
    // jobs[i] is matched with catalogue entry i, so the results must be in catalogue order.
    for (size_t i = 0; i < jobs.size() && i < kTileSetJobCount; ++i) {
        const TileSetResult& job = jobs[i];
        TiledMapExport paths;
        // A Skipped map that still has files written counts as tried, so those files are not lost
        // from the record.
        const bool tried =
            job.map.outcome != ExportOutcome::Skipped || !job.map.files_written.empty();
        if (!tried || !tiled_map_paths(kTileSetCatalogue[i].sz_imagefolder, paths)) continue;
        // Taken from the job's result, because tiled_map_paths does not set it.
        paths.band_tiles = job.map_band_tiles;
        record_export(maps, std::move(paths), job.map);
    }
    return maps;
}
