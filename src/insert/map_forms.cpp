/*
 * Reads a map saved by Tiled back into the map words of a tile set, and refuses a file it cannot
 * match cell for cell. The size, the XML, the map's shape and its tileset are checked first, then
 * the back and front layers are decoded into one global id per cell. Both lists are walked
 * together: a cell must be filled in exactly one, and that layer gives its priority. Words are
 * rewritten in a copy of the TIS bytes, beside a mask of the words covered, and a proposal comes
 * out only when the copy differs from the original.
 */
#include "insert/map_forms.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <pugixml.hpp>

#include "base/failure_lines.h"
#include "base/number_text.h"
#include "base/path_text.h"
#include "base/printable_text.h"
#include "render/map_exports.h"
#include "render/tile_set_inputs.h"
#include "render/tiled_map.h"

namespace {

// A map that changes nothing also comes back without a proposal, so the problem text is what tells
// a refusal from an unchanged map.
FormRead map_refused(std::string problem) {
    FormRead read;
    read.problem = std::move(problem);
    return read;
}

// The -1 also covers '=' and white space, which from_base64 deals with before it asks.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Each character adds six bits at the low end, and a byte is taken off as soon as eight are
// waiting. "TW" gives 19 and 22, so bits is 1238 with 12 waiting; 1238 >> 4 is 77, the first byte,
// and four bits stay for the next. The cast drops bits already used, and bits left over at the end
// make no byte.
bool from_base64(const char* text, std::vector<uint8_t>& bytes) {
    uint32_t bits = 0;
    int count = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') continue;
        // Padding ends the data: what follows the first '=' is not looked at.
        if (*p == '=') break;
        const int value = base64_value(*p);
        if (value < 0) return false;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return true;
}

// zlib or gzip data inflated to exactly size bytes.
bool inflated(const std::vector<uint8_t>& packed, size_t size, std::vector<uint8_t>& bytes) {
    bytes.assign(size, 0);
    z_stream stream{};
    // 15 is zlib's largest window, and adding 32 makes it tell a zlib header from a gzip one by
    // itself, so both compressions share this path.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    // Both tests are needed: data too short for the map ends with room left in the output, and
    // data too long fills the output before the stream's end is reached.
    const bool whole = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return whole;
}

// A layer's global ids, row by row; empty, with problem set, when they
// cannot be read.
std::vector<uint32_t> layer_ids(const pugi::xml_node& layer, size_t cells, std::string& problem) {
    std::vector<uint32_t> ids;
    const pugi::xml_node data = layer.child("data");
    if (!data) {
        problem = "has no data";
        return ids;
    }
    // Chunks carry their own positions and sizes, so their cells would not line up with the
    // row-by-row list built below.
    if (data.child("chunk")) {
        problem = "is an infinite map's chunks; save the map with a fixed size";
        return ids;
    }
    const std::string encoding = data.attribute("encoding").value();
    const std::string compression = data.attribute("compression").value();
    if (encoding == "csv") {
        const char* p = data.child_value();
        // A run of commas and white space counts as one separator, so "5,,7" gives two ids and the
        // missing cell shows up in the count at the end.
        while (*p != '\0') {
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ',') ++p;
            if (*p == '\0') break;
            if (*p < '0' || *p > '9') {
                problem = "holds something other than numbers in its CSV";
                return {};
            }
            // The loop stops at the first value above 32 bits; in 64 bits it can reach no more
            // than ten times 0xFFFFFFFF plus 9, so it does not wrap.
            uint64_t id = 0;
            while (*p >= '0' && *p <= '9' && id <= 0xFFFFFFFFu) id = id * 10 + (*p++ - '0');
            // Tested before the id is added, so a long list is refused at the first cell too many
            // instead of being read to its end.
            if (id > 0xFFFFFFFFu || ids.size() == cells) {
                problem = id > 0xFFFFFFFFu ? "holds a tile id too large for Tiled"
                                           : "holds more cells than the map";
                return {};
            }
            ids.push_back(static_cast<uint32_t>(id));
        }
    } else if (encoding == "base64") {
        std::vector<uint8_t> packed, bytes;
        if (!from_base64(data.child_value(), packed)) {
            problem = "holds base64 that cannot be decoded";
            return ids;
        }
        if (compression.empty()) {
            bytes = std::move(packed);
        } else if (compression == "zlib" || compression == "gzip") {
            if (!inflated(packed, cells * 4, bytes)) {
                problem = "holds " + compression + " data that does not inflate to the map's cells";
                return ids;
            }
        } else {
            problem = "is compressed with " + compression +
                      ", which gfxrip does not read; save it with CSV, zlib or gzip layers";
            return ids;
        }
        // Ids are stored low byte first whatever the host's order: 02 00 00 80 becomes 0x80000002,
        // with the flags in the high byte. A tail of fewer than four bytes makes no id.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            ids.push_back(uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8 |
                          uint32_t{bytes[i + 2]} << 16 | uint32_t{bytes[i + 3]} << 24);
        }
    } else if (encoding.empty()) {
        // pugixml gives 0 for a tile without a gid, which is also Tiled's id for an empty cell.
        for (const pugi::xml_node& tile : data.children("tile")) {
            ids.push_back(static_cast<uint32_t>(tile.attribute("gid").as_ullong()));
        }
    } else {
        problem = "has an encoding gfxrip does not read (" + in_quotes(encoding) + ")";
        return ids;
    }
    // Uncompressed base64 and XML tiles can give any number of ids up to here. The caller indexes
    // both layers by cell without a bounds check, so the count must match exactly.
    if (ids.size() != cells) {
        problem = "holds " + with_thousands(ids.size()) + " cells, not the map's " +
                  with_thousands(cells);
        ids.clear();
    }
    return ids;
}

// A name from the file, shown no longer than a few words: a layer named
// with a page of text is not echoed whole.
std::string short_name(const std::string& name) {
    constexpr size_t kShown = 40;
    if (name.size() <= kShown) return name;
    // Steps back while the cut falls on a UTF-8 continuation byte, so that no character is split:
    // with a two-byte character at bytes 39 and 40, the cut moves from 40 to 39.
    size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end) + "...";
}

// The one tileset gfxrip wrote: the .tsx beside the map, from id 1. An
// embedded tileset, or another file, would be read against the wrong tiles.
std::string tileset_problem(const RenderJob& job, const pugi::xml_node& tileset) {
    TiledMapExport paths;
    const std::string source = tileset.attribute("source").value();
    // The source is compared as text with the bare file name. A tileset element with children is
    // refused even when its source matches, since it carries content of its own.
    if (!tiled_map_paths(job.sz_imagefolder, paths) || source != file_name(paths.tsx) ||
        tileset.first_child()) {
        return "does not use the tileset gfxrip wrote beside it (" +
               in_quotes(file_name(paths.tsx)) + "); its cells can only be read against that one";
    }
    if (tileset.attribute("firstgid").as_uint() != kMapFirstGid) {
        return "gives its tileset the first id " +
               printable(short_name(tileset.attribute("firstgid").value())) + ", not " +
               std::to_string(kMapFirstGid) + " as gfxrip wrote it";
    }
    return "";
}

// Turns map coordinates into the level tile and the cell inside it, the terms in which
// tiled_map_form reports a cell.
std::string cell_text(int x, int y) {
    const LevelTileCell cell = level_tile_cell(x, y);
    return "level tile " + std::to_string(cell.level_tile) + ", cell " +
           std::to_string(cell.cell_x) + "," + std::to_string(cell.cell_y);
}

}  // namespace

// Every refusal returns at once and words is a local copy, so a map that fails at its last cell
// leaves no half-applied edit behind.
FormRead tiled_map_form(const RenderJob& job, const Resource& tis, const Resource& gfx,
                        const std::string& form, const std::vector<uint8_t>& tmx) {
    const int level_tiles = level_tiles_of(job.tileset_numtiles);
    // Padded with zeros to cover every level tile, so that a short file still has a word to write
    // for each cell that cell_word gives. The max keeps a longer file from being cut.
    std::vector<uint8_t> words = tis.original;
    words.resize(std::max(words.size(), tis_bytes_needed(level_tiles)), 0);
    const MapLayout layout = map_layout(gfx.original.size(), words, level_tiles);

    // Each cell of both layers as Tiled's most verbose form (an XML element
    // with a flipped id), and room for the rest of the file.
    const size_t max_bytes = 2 * static_cast<size_t>(layout.cells()) * 40 + (size_t{1} << 16);
    // Checked before parsing, so an oversized file is never built into a document. A layout of 100
    // cells allows 2 * 100 * 40 + 65,536 = 73,536 bytes.
    if (tmx.size() > max_bytes) {
        return map_refused("is larger than any map of " + std::to_string(layout.width()) + "x" +
                           std::to_string(layout.height()) + " cells (over " +
                           with_thousands(max_bytes) + " bytes)");
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(tmx.data(), tmx.size());
    if (!parsed)
        return map_refused(std::string("is not a readable map (") + parsed.description() + ")");
    const pugi::xml_node map = document.child("map");
    if (!map) return map_refused("is not a Tiled map");
    if (std::strcmp(map.attribute("orientation").value(), "orthogonal") != 0 ||
        map.attribute("width").as_int() != layout.width() ||
        map.attribute("height").as_int() != layout.height() ||
        map.attribute("tilewidth").as_int() != kTileSide ||
        map.attribute("tileheight").as_int() != kTileSide) {
        return map_refused("is no longer an orthogonal map of " + std::to_string(layout.width()) +
                           "x" + std::to_string(layout.height()) +
                           " cells of 8x8: its size cannot change");
    }
    const auto tilesets = map.children("tileset");
    // None is refused as well as two: a global id has a meaning only against a known first id.
    if (std::distance(tilesets.begin(), tilesets.end()) != 1) {
        return map_refused("uses more than the one tileset its cells are read from");
    }
    if (std::string problem = tileset_problem(job, map.child("tileset")); !problem.empty()) {
        return map_refused(std::move(problem));
    }

    const size_t cells = static_cast<size_t>(layout.cells());
    std::vector<uint32_t> back, front;
    for (const pugi::xml_node& node : map.children()) {
        const std::string kind = node.name();
        if (kind == "tileset" || kind == "objectgroup" || kind == "imagelayer" ||
            kind == "properties" || kind == "editorsettings") {
            continue;
        }
        const std::string name = node.attribute("name").value();
        // Anything not skipped above must be one of the two layers. A group is refused here too,
        // because the loop sees the map's direct children and would miss layers nested in it.
        if (kind != "layer" || (name != kBackLayer && name != kFrontLayer)) {
            return map_refused("holds a " + printable(short_name(kind)) + " " +
                               in_quotes(short_name(name)) +
                               "; its cells are read from the layers \"back\" and \"front\" only");
        }
        std::vector<uint32_t>& ids = name == kBackLayer ? back : front;
        // A layer read earlier has left its ids in the list, so a filled list marks the name as
        // already seen. The layers may come in either order.
        if (!ids.empty()) return map_refused("holds two layers named " + in_quotes(name));
        std::string problem;
        ids = layer_ids(node, cells, problem);
        if (!problem.empty()) return map_refused("layer " + in_quotes(name) + " " + problem);
    }
    if (back.empty() || front.empty()) {
        return map_refused(std::string("has no layer \"") +
                           (back.empty() ? kBackLayer : kFrontLayer) + "\"");
    }

    // Set bits mark the words this map speaks for; a word that no cell reaches keeps 0.
    std::vector<uint8_t> carried(words.size(), 0);
    for (int y = 0; y < layout.height(); ++y) {
        for (int x = 0; x < layout.width(); ++x) {
            const size_t at = static_cast<size_t>(y) * layout.width() + x;
            // The grid can have more cells than the level tiles fill. Those have no word to hold a
            // tile, so they must stay empty in both layers.
            const long word = cell_word(layout, x, y);
            if (word < 0) {
                if (back[at] != 0 || front[at] != 0) {
                    return map_refused("cell " + std::to_string(x) + "," + std::to_string(y) +
                                       " lies after the last level tile");
                }
                continue;
            }
            // Equal answers mean both filled or both empty. Neither can be written, as a map word
            // names one tile with one priority.
            if ((back[at] != 0) == (front[at] != 0)) {
                return map_refused(cell_text(x, y) +
                                   (back[at] != 0 ? " is in both layers" : " is in neither layer"));
            }
            const bool priority = front[at] != 0;
            const uint32_t gid = priority ? front[at] : back[at];
            // The high bits of a global id are flags. A gid holding nothing but flags is not 0, so
            // it passes the test above and is stopped below, its id being 0.
            const uint32_t id = gid & kTiledIdBits;
            if (id < kMapFirstGid) {
                return map_refused(cell_text(x, y) + " names tile id " + std::to_string(id) +
                                   ", before the tileset's first");
            }
            if (gid & kTiledRotateHexagonal) {
                return map_refused(cell_text(x, y) +
                                   " carries Tiled's flag for a hexagonal map's rotation, which "
                                   "the console cannot draw");
            }
            const CellRead cell = read_cell_gid(gid, priority, layout);
            if (!cell.problem.empty()) return map_refused(cell_text(x, y) + " " + cell.problem);
            // Map words are two bytes each: word 5 lies at bytes 10 and 11.
            const size_t byte = 2 * static_cast<size_t>(word);
            write_word(&words[byte], encode_map_word(cell.cell));
            write_word(&carried[byte], 0xFFFF);
        }
    }
    // Words the map shows past the file's end were drawn as zeros.
    words.resize(tis.original.size());
    carried.resize(tis.original.size());
    // The words are compared, not the file, so a map saved again in another encoding with the same
    // cells is no edit.
    if (words == tis.original) return {};
    FormRead read;
    read.edited = true;
    read.proposal = {form, std::move(words), std::move(carried), {}, {}};
    return read;
}
