/*
 * Builds a complete cartridge image from seeded data together with the files that extraction and
 * rendering should yield from it. The build steps share one Build: each adds regions for the image
 * and expected files, and keeps the pictures, colours or maps that later steps look up by path.
 * Graphics must come before maps, which need picture counts and may have to adopt bytes of regions
 * already made. Renders come last, once the layout has passed. Each step that can fail returns a
 * message, and an empty string means success.
 */
#include "standin.h"

#include <map>

#include "catalogue.h"
#include "compress.h"
#include "image_layout.h"
#include "internal_header.h"
#include "palettes.h"
#include "pictures.h"
#include "render_expected.h"
#include "rng.h"
#include "tile_maps.h"

using namespace standin;

namespace {

// Pictures, palettes, maps and noise all derive from this value. Changing it also changes how well
// the graphics pack, so the layout and content checks have to pass again.
constexpr uint64_t kSeed = 0x6766787269700001ull;

// Where the catalogue's own regions overlap.
const std::vector<SharedSpan> kSharedSpans = {
    {0x39C723, 0x39C723, 256},  // Ice Caves and its gradient palette: one palette
    {0x39CC83, 0x39CD63, 32},   // Kremkrock Industries 2 ends inside 1
    {0x39CE63, 0x39CF43, 32},   // Boss Lairs ends inside Vine Valley 2
    {0x230200, 0x231180, 33},   // Ship Deck map ends inside the Forests data
};

// The shift keeps the low byte free for the salt, so graphics (1), palettes (2) and maps (3) draw
// from separately seeded generators.
uint64_t seed_for(uint32_t offset, uint64_t salt) {
    return kSeed ^ (uint64_t{offset} << 8) ^ salt;
}

// Working state of one build_standin call. The maps keep the unencoded form of each piece, from
// which build_renders predicts its output. out points to the caller's object and is not owned.
struct Build {
    std::vector<Region> regions;
    std::map<std::string, std::vector<Picture>> pictures;  // by GFX path
    std::map<std::string, Colours> colours;                // by PAL path
    std::map<std::string, std::vector<LevelTile>> maps;    // by TIS path
    TokenCounts tokens;
    Standin* out;
};

void add_expected(Build& b, const std::string& path, std::vector<uint8_t> bytes) {
    b.out->expected.push_back({path, std::move(bytes)});
}

std::string build_graphics(Build& b) {
    for (const ExtractJob& job : kGraphicsJobs) {
        size_t length = output_length(job);
        // Rounds up, so a partial tile at the end still has a picture for to_planar to cut.
        std::vector<Picture> pictures = draw_pictures(seed_for(job.offset, 1), (length + 31) / 32);
        std::vector<uint8_t> raw = to_planar(pictures, length);
        std::vector<uint8_t> stored = raw;
        if (job.kind == JobKind::Decompress) {
            stored = compress(raw, b.tokens);
            // INY wraps at 16 bits: the whole stream must be reachable from Y.
            size_t last_y = (job.offset & 0xFFFF) + stored.size();
            // last_y is the position just after the stream, so data that fills the bank to its
            // last byte is refused too: 0xF000 + 0x1000 = 0x10000.
            if (last_y > 0xFFFF)
                return std::string(job.path) + ": compressed data runs Y past 0xFFFF";
            b.out->summary.push_back(std::string(job.path) + ": " + std::to_string(raw.size()) +
                                     " bytes packed into " + std::to_string(stored.size()));
        }
        b.regions.push_back({job.path, job.offset, stored});
        b.pictures[job.path] = std::move(pictures);
        add_expected(b, job.path, std::move(raw));
    }
    const TokenCounts& t = b.tokens;
    // The counts run over all graphics jobs together, so each kind need only occur once somewhere.
    if (t.literal == 0 || t.byte_run == 0 || t.word_run == 0 || t.copy == 0)
        return "some token kind never occurs, so part of the routine would go untried";
    return "";
}

std::string build_palettes(Build& b) {
    std::vector<std::pair<uint32_t, const Colours*>> placed;
    bool marked = false;
    for (const ExtractJob& job : kPaletteJobs) {
        Colours colours = choose_colours(seed_for(job.offset, 2));
        // Words that an earlier palette already holds are taken from it.
        for (const auto& [offset, other] : placed)
            for (uint32_t k = 0; k < 128; k++) {
                // Suppose this palette lies at 0x39CD63 and an earlier one at 0x39CC83. The
                // distance is 0xE0 bytes, so word 0 here takes word 112 there, and 16 words (32
                // bytes) are shared. Words at an odd distance are left alone, and check_layout
                // would then report any bytes that differ.
                uint32_t at = job.offset + 2 * k;
                if (at >= offset && at + 2 <= offset + 256 && (at - offset) % 2 == 0)
                    colours[k] = (*other)[(at - offset) / 2];
            }
        for (uint16_t word : colours) marked = marked || (word & 0x8000) != 0;
        b.colours[job.path] = colours;
        // The pointer stays valid while further palettes are added, because inserting into a
        // std::map does not move its elements.
        placed.emplace_back(job.offset, &b.colours[job.path]);
        b.regions.push_back({job.path, job.offset, to_pal_bytes(colours)});
        add_expected(b, job.path, to_pal_bytes(colours));
    }
    return marked ? "" : "no colour word has bit 15 set";
}

const RenderJob* render_job_for_map(const char* tis) {
    // The first render job that names the map decides which graphics it is designed for.
    for (const RenderJob& r : kRenderJobs)
        if (std::string(r.tis) == tis) return &r;
    return nullptr;
}

// The map's bytes from first_dictated on belong to another region as well;
// those bytes stay, and the cells of the words they touch follow from them.
void take_dictated_tail(std::vector<uint8_t>& bytes, std::vector<LevelTile>& map,
                        size_t first_dictated, const std::vector<uint8_t>& other) {
    for (size_t i = first_dictated; i < bytes.size() && i - first_dictated < other.size(); i++)
        bytes[i] = other[i - first_dictated];
    // Rounding down includes a word whose high byte alone was replaced. The limit leaves out the
    // extra byte after the map, which belongs to no cell. For the Ship Deck map, 0xF80 / 2 = 1984
    // is the first cell of level tile 124, so its whole last level tile follows the Forests data.
    for (size_t w = first_dictated / 2; w < map.size() * 16; w++) {
        uint16_t word = static_cast<uint16_t>(bytes[2 * w] | bytes[2 * w + 1] << 8);
        map[w / 16][w % 16] = cell_of_word(word);
    }
}

std::string check_map(const std::string& path, const std::vector<LevelTile>& map,
                      size_t gfx_length) {
    bool palette[8] = {}, flip[4] = {}, priority = false;
    for (const auto& lt : map)
        for (const auto& cell : lt) {
            // The tile must lie wholly inside the graphics: 80 bytes allow tiles 0 and 1, but tile
            // 2 would need 96. The picture count alone would not show this, as it includes a
            // partial last tile, and dictated cells can name any tile up to 1023.
            if (size_t{cell.tile} * 32 + 32 > gfx_length)
                return path + ": a cell names a tile beyond its graphics";
            palette[cell.palette] = flip[cell.flip] = true;
            priority = priority || cell.priority;
        }
    for (bool used : palette)
        if (!used) return path + ": not every sub-palette is used";
    for (bool used : flip)
        if (!used) return path + ": not every flip is used";
    return priority ? "" : path + ": no cell has the priority bit";
}

std::string build_maps(Build& b) {
    for (const ExtractJob& job : kMapJobs) {
        const RenderJob* render = render_job_for_map(job.path);
        if (render == nullptr) return std::string(job.path) + ": no render job uses it";
        // at throws if no graphics job wrote this path, so build_graphics must have run before.
        const auto& pictures = b.pictures.at(render->gfx);
        Rng rng{seed_for(job.offset, 3)};
        std::vector<LevelTile> map =
            design_map(next_u64(rng), static_cast<size_t>(job.size) / 32, pictures.size());
        std::vector<uint8_t> bytes = to_tis_bytes(map);
        bytes.push_back(next_byte(rng));  // a copy takes one byte past the last level tile
        // Handles regions that start inside this map, including maps built earlier. One that
        // starts at or before the map's own offset is not adopted here and is left for
        // check_layout to judge.
        for (const Region& other : b.regions)
            if (other.offset > job.offset && other.offset < job.offset + bytes.size())
                take_dictated_tail(bytes, map, other.offset - job.offset, other.bytes);
        size_t gfx_length = 0;
        for (const ExtractJob& g : kGraphicsJobs)
            if (std::string(g.path) == render->gfx) gfx_length = output_length(g);
        // Checked only now, because adopted bytes can change cells that design_map chose.
        std::string problem = check_map(job.path, map, gfx_length);
        if (!problem.empty()) return problem;
        b.maps[job.path] = std::move(map);
        b.regions.push_back({job.path, job.offset, bytes});
        add_expected(b, job.path, std::move(bytes));
    }
    return "";
}

// Only jobs whose three inputs some extraction job writes get a prediction.
void build_renders(Build& b) {
    for (const RenderJob& r : kRenderJobs) {
        auto map = b.maps.find(r.tis);
        auto pictures = b.pictures.find(r.gfx);
        auto colours = b.colours.find(r.pal);
        if (map == b.maps.end() || pictures == b.pictures.end() || colours == b.colours.end())
            continue;
        add_expected(b, std::string("Resources/Tilesets/") + r.folder + ".rgba",
                     render_level_tiles(map->second, static_cast<size_t>(r.last_tile),
                                        pictures->second, colours->second));
        add_expected(
            b, std::string("Resources/Sheets/") + r.folder + ".indices",
            sheet_indices(map->second, static_cast<size_t>(r.last_tile), pictures->second));
    }
    // Every graphics set gets a tile sheet, under its folder in GFX Files.
    const std::string gfx_folder = "GFX Files/";
    for (const ExtractJob& job : kGraphicsJobs) {
        const std::string path = job.path;
        // Cuts the folder in front and four characters at the end, so "GFX Files/Set.bin" gives
        // "Set". Each graphics path must have that form.
        const std::string set = path.substr(gfx_folder.size(), path.size() - gfx_folder.size() - 4);
        add_expected(b, "Resources/Tiles/" + set + ".indices",
                     tile_sheet_indices(b.pictures.at(path), output_length(job)));
    }
}

}  // namespace

// Clears out first. After a failure it may still hold expected files and summary lines from the
// steps that succeeded, but its image is empty.
std::string build_standin(const std::vector<uint8_t>& routine, Standin& out) {
    out = Standin{};
    Build b;
    b.out = &out;
    // The routine and the header are regions like the rest, so check_layout also catches data that
    // would run into them.
    b.regions.push_back({"decompression routine", kRoutineOffset, routine});
    b.regions.push_back({"internal header", kHeaderOffset, header_bytes()});
    std::string problem = build_graphics(b);
    if (problem.empty()) problem = build_palettes(b);
    if (problem.empty()) problem = build_maps(b);
    if (problem.empty()) problem = check_layout(b.regions, kSharedSpans, kImageSize);
    if (!problem.empty()) return problem;
    build_renders(b);

    // Everything between the regions is noise, as unrelated game data would be.
    Rng noise{kSeed};
    out.image.resize(kImageSize);
    // The noise covers the whole image, so it has to come before place_regions. The order of the
    // regions themselves does not matter, since check_layout has found their shared bytes equal.
    for (auto& byte : out.image) byte = next_byte(noise);
    place_regions(out.image, b.regions);
    // Last, once every other byte is in place.
    seal_checksum(out.image);
    return "";
}
