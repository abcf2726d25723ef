// What the stand-in image must be: its file name, where the decompression
// routine starts, the jobs whose data it holds and the render jobs whose
// pictures it predicts. Kept here rather than taken from src/ so that the
// image is built from its own statement of the layout, and tests check the
// program against this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace standin {

// The spaces, parentheses, brackets and exclamation mark are part of the name, so a shell command
// has to quote it as one word, as shell_quoted does.
inline constexpr char kImageName[] = "Donkey Kong Country (U) (V1.0) [!].smc";

// File offset of the routine's first instruction.
inline constexpr uint32_t kRoutineOffset = 0x389707;

// The kind decides how a job's size is read. A size of 255 means 255 bytes for Decompress, but
// bytes 0 to 255, 256 in all, for Copy. Take a file's length from output_length rather than from
// size, so that the difference stays in one place.
enum class JobKind { Decompress, Copy };

// The tables below fill this by position, so a change in the order of the members has to be made
// in the rows as well. The path points at a string literal, which lives as long as the program, so
// extract_job can return a copy of a job without anyone owning the text.
struct ExtractJob {
    JobKind kind;
    // extract_job compares this exactly, so case, spaces and apostrophes all count.
    const char* path;  // output file, "/"-separated, relative to the run folder
    int32_t size;      // decompressed length, or index of the last byte copied
    // Ranges of different jobs may overlap. Both ice cave palettes start at 0x39C723, and the 256
    // bytes of Kremkrock Industries Inc 2.PAL run from 0x39CC83 to 0x39CD82, 32 bytes into
    // Kremkrock Industries Inc 1.PAL at 0x39CD63. Bytes edited there for one file change the other
    // too.
    uint32_t offset;   // where the data lies in the image
};

// One TIS, one GFX and one PAL file drawn into a folder of its own. Jobs may share the first two
// and differ only in the palette, as the three Caves jobs do, so the folder is what tells jobs
// apart.
struct RenderJob {
    const char* folder;  // under Resources/Tilesets/
    // This and the two paths after it are spelled as in the extraction tables, so they can be
    // handed to extract_job or offset_of as they stand.
    const char* tis;
    const char* gfx;
    const char* pal;
    // An index and not a count: tiles are numbered from 0, so 585 for Jungles stands for 586
    // tiles.
    int32_t last_tile;
};

// Bytes a job's output file ends up with: a copy takes one more than its size.
constexpr size_t output_length(const ExtractJob& job) {
    // Jungles.GFX is decompressed, so its 27968 is the length itself; Jungles.TIS is copied, so
    // its 18752 gives 18753 bytes.
    return job.kind == JobKind::Decompress ? static_cast<size_t>(job.size)
                                           : static_cast<size_t>(job.size) + 1;
}

// These two shorten the table rows. They belong to namespace standin, so code that opens the whole
// namespace gets both one-letter names.
constexpr JobKind D = JobKind::Decompress;
constexpr JobKind C = JobKind::Copy;

// Levels are mostly compressed, but Ship Deck is copied as it lies, so the kind has to be looked
// up and not guessed from the folder. A Decompress row gives only where its data starts: the
// length of the compressed data is not stated, and the stream ends at its own zero byte, which
// compress() writes.
inline constexpr ExtractJob kGraphicsJobs[] = {
    {D, "GFX Files/Levels/Jungles.GFX", 27968, 0x158FC0},
    {D, "GFX Files/Levels/Caves.GFX", 28064, 0x1C0000},
    {D, "GFX Files/Levels/Mine Shafts.GFX", 23392, 0x2417F0},
    {D, "GFX Files/Levels/Mines.GFX", 24704, 0x250000},
    {D, "GFX Files/Levels/Factories.GFX", 29056, 0x2B0000},
    {D, "GFX Files/Levels/Water Corals.GFX", 17120, 0x3A842F},
    {D, "GFX Files/Levels/Temples.GFX", 20000, 0x273BDE},
    {D, "GFX Files/Levels/Snow Glaciers.GFX", 27296, 0x3A219E},
    {D, "GFX Files/Levels/Ice Caves.GFX", 32320, 0x180000},
    {D, "GFX Files/Levels/Mine Carts.GFX", 25216, 0x1D9CCE},
    {D, "GFX Files/Levels/Tree Towns.GFX", 19136, 0x310000},
    {D, "GFX Files/Levels/Forests.GFX", 32480, 0x231180},
    {C, "GFX Files/Levels/Ship Deck.GFX", 33951, 0xF0000},
    {D, "GFX Files/Levels/Boss Lairs.GFX", 22624, 0x88864},
    {C, "GFX Files/Map/Map Icons.GFX", 7167, 0x20000},
    {C, "GFX Files/Backgrounds/Temple BG.GFX", 5293, 0x14EB52},
    {C, "GFX Files/Backgrounds/Banana Hoard.GFX", 7967, 0xC64DE},
    {C, "GFX Files/Enemies/Millstones.GFX", 8895, 0x1BCCD2},
};

// The two introduction-screen palettes are written under names of their own,
// so that Kong's Cabin keeps its bytes.
inline constexpr ExtractJob kPaletteJobs[] = {
    {C, "PAL Files/Introduction Screens/Orv Splash.PAL", 255, 0x39B4A3},
    {C, "PAL Files/Introduction Screens/File Select.PAL", 255, 0x39D563},
    {C, "PAL Files/Levels/Jungles.PAL", 255, 0x39A1DC},
    {C, "PAL Files/Levels/Kong's Cabin.PAL", 255, 0x39D683},
    {C, "PAL Files/Levels/Caves - Brown.PAL", 255, 0x39A01C},
    {C, "PAL Files/Levels/Caves - Green.PAL", 255, 0x39AE65},
    {C, "PAL Files/Levels/Caves - Purple.PAL", 255, 0x39AF65},
    {C, "PAL Files/Levels/Mine Shafts.PAL", 255, 0x39A2DC},
    {C, "PAL Files/Levels/Mines - Normal.PAL", 255, 0x399A14},
    {C, "PAL Files/Levels/Mines - Misty.PAL", 255, 0x39A3DC},
    {C, "PAL Files/Levels/Factories.PAL", 255, 0x39B0A3},
    {C, "PAL Files/Levels/Water Corals - Normal.PAL", 255, 0x399C1C},
    {C, "PAL Files/Levels/Water Corals - Blue.PAL", 255, 0x399D1C},
    {C, "PAL Files/Levels/Water Corals - Red.PAL", 255, 0x399E1C},
    {C, "PAL Files/Levels/Water Corals - Foggy.PAL", 255, 0x399F1C},
    {C, "PAL Files/Levels/Temples.PAL", 255, 0x39B3A3},
    {C, "PAL Files/Levels/Snow Glaciers.PAL", 255, 0x399B1C},
    {C, "PAL Files/Levels/Ice Caves.PAL", 255, 0x39C723},
    {C, "PAL Files/Levels/Ice Cave Gradient Data.PAL", 255, 0x39C723},
    {C, "PAL Files/Levels/Tree Towns - Brown.PAL", 255, 0x39B2A3},
    {C, "PAL Files/Levels/Tree Towns - Purple.PAL", 255, 0x39B1A3},
    {C, "PAL Files/Levels/Forests.PAL", 255, 0x39C623},
    {C, "PAL Files/Levels/Ship Deck.PAL", 255, 0x39D363},
    {C, "PAL Files/Levels/Boss Lairs.PAL", 255, 0x39CE63},
    {C, "PAL Files/Service Stops/Cranky's Cabin.PAL", 255, 0x39BCA3},
    {C, "PAL Files/Service Stops/Candy's Save Point.PAL", 255, 0x39BAC7},
    {C, "PAL Files/Service Stops/Funky's Flights.PAL", 255, 0x39B987},
    {C, "PAL Files/Map Screen/DK Isle.PAL", 255, 0x39BE03},
    {C, "PAL Files/Map Screen/Map Objects.PAL", 255, 0x39BF03},
    {C, "PAL Files/Map Screen/Kongo Jungle 1.PAL", 255, 0x39C103},
    {C, "PAL Files/Map Screen/Kongo Jungle 2.PAL", 255, 0x39C003},
    {C, "PAL Files/Map Screen/Monkey Mines 1.PAL", 255, 0x39C523},
    {C, "PAL Files/Map Screen/Monkey Mines 2.PAL", 255, 0x39C423},
    {C, "PAL Files/Map Screen/Vine Valley 1.PAL", 255, 0x39D043},
    {C, "PAL Files/Map Screen/Vine Valley 2.PAL", 255, 0x39CF43},
    {C, "PAL Files/Map Screen/Gorilla Glacier 1.PAL", 255, 0x39C323},
    {C, "PAL Files/Map Screen/Gorilla Glacier 2.PAL", 255, 0x39C223},
    {C, "PAL Files/Map Screen/Kremkrock Industries Inc 1.PAL", 255, 0x39CD63},
    {C, "PAL Files/Map Screen/Kremkrock Industries Inc 2.PAL", 255, 0x39CC83},
    {C, "PAL Files/Map Screen/Chimp Caverns 1.PAL", 255, 0x39D243},
    {C, "PAL Files/Map Screen/Chimp Caverns 2.PAL", 255, 0x39D143},
};

// Each size is 32 times the number of level tiles, and the number is the last_tile of the matching
// render job plus one: for Jungles, 586 * 32 = 18752. As these are copies, the file ends up one
// byte longer than its tiles need. Change a size here and last_tile there together.
inline constexpr ExtractJob kMapJobs[] = {
    {C, "TIS Files/Jungles.TIS", 18752, 0x19A3C0},
    {C, "TIS Files/Caves.TIS", 13952, 0x1ABF00},
    {C, "TIS Files/Mine Shafts.TIS", 8096, 0xBE040},
    {C, "TIS Files/Mines.TIS", 11168, 0x1BA0CC},
    {C, "TIS Files/Mine Carts.TIS", 7392, 0x26A188},
    {C, "TIS Files/Factories.TIS", 6848, 0x226200},
    {C, "TIS Files/Temples.TIS", 9344, 0x2C7E28},
    {C, "TIS Files/Snow Glaciers.TIS", 12384, 0x20AAD6},
    {C, "TIS Files/Ice Caves.TIS", 12576, 0x213BE5},
    {C, "TIS Files/Tree Towns.TIS", 4128, 0x35200},
    {C, "TIS Files/Forests.TIS", 12480, 0x3BD00},
    {C, "TIS Files/Ship Deck.TIS", 4000, 0x230200},
    {C, "TIS Files/Boss Lairs.TIS", 3904, 0x3EFA0},
};

// Folders are unique, which last_tile_of relies on, while input paths repeat: Caves, Mines, Water
// Corals and Tree Towns each appear once per palette with the same last_tile. The four Water
// Corals jobs name a TIS file that no extraction job writes, so extract_job gives its fallback for
// that path.
inline constexpr RenderJob kRenderJobs[] = {
    {"Jungles", "TIS Files/Jungles.TIS", "GFX Files/Levels/Jungles.GFX",
     "PAL Files/Levels/Jungles.PAL", 585},
    {"Caves - Brown", "TIS Files/Caves.TIS", "GFX Files/Levels/Caves.GFX",
     "PAL Files/Levels/Caves - Brown.PAL", 435},
    {"Caves - Purple", "TIS Files/Caves.TIS", "GFX Files/Levels/Caves.GFX",
     "PAL Files/Levels/Caves - Purple.PAL", 435},
    {"Caves - Green", "TIS Files/Caves.TIS", "GFX Files/Levels/Caves.GFX",
     "PAL Files/Levels/Caves - Green.PAL", 435},
    {"Mine Shafts", "TIS Files/Mine Shafts.TIS", "GFX Files/Levels/Mine Shafts.GFX",
     "PAL Files/Levels/Mine Shafts.PAL", 252},
    {"Mines - Normal", "TIS Files/Mines.TIS", "GFX Files/Levels/Mines.GFX",
     "PAL Files/Levels/Mines - Normal.PAL", 348},
    {"Mines - Misty", "TIS Files/Mines.TIS", "GFX Files/Levels/Mines.GFX",
     "PAL Files/Levels/Mines - Misty.PAL", 348},
    {"Mine Carts", "TIS Files/Mine Carts.TIS", "GFX Files/Levels/Mine Carts.GFX",
     "PAL Files/Levels/Mine Carts.PAL", 230},
    {"Factories", "TIS Files/Factories.TIS", "GFX Files/Levels/Factories.GFX",
     "PAL Files/Levels/Factories.PAL", 213},
    {"Water Corals - Normal", "TIS Files/Water Corals.TIS", "GFX Files/Levels/Water Corals.GFX",
     "PAL Files/Levels/Water Corals - Normal.PAL", 571},
    {"Water Corals - Blue", "TIS Files/Water Corals.TIS", "GFX Files/Levels/Water Corals.GFX",
     "PAL Files/Levels/Water Corals - Blue.PAL", 571},
    {"Water Corals - Red", "TIS Files/Water Corals.TIS", "GFX Files/Levels/Water Corals.GFX",
     "PAL Files/Levels/Water Corals - Red.PAL", 571},
    {"Water Corals - Foggy", "TIS Files/Water Corals.TIS", "GFX Files/Levels/Water Corals.GFX",
     "PAL Files/Levels/Water Corals - Foggy.PAL", 571},
    {"Temples", "TIS Files/Temples.TIS", "GFX Files/Levels/Temples.GFX",
     "PAL Files/Levels/Temples.PAL", 291},
    {"Snow Glaciers", "TIS Files/Snow Glaciers.TIS", "GFX Files/Levels/Snow Glaciers.GFX",
     "PAL Files/Levels/Snow Glaciers.PAL", 386},
    {"Ice Caves", "TIS Files/Ice Caves.TIS", "GFX Files/Levels/Ice Caves.GFX",
     "PAL Files/Levels/Ice Caves.PAL", 392},
    {"Tree Towns - Brown", "TIS Files/Tree Towns.TIS", "GFX Files/Levels/Tree Towns.GFX",
     "PAL Files/Levels/Tree Towns - Brown.PAL", 128},
    {"Tree Towns - Purple", "TIS Files/Tree Towns.TIS", "GFX Files/Levels/Tree Towns.GFX",
     "PAL Files/Levels/Tree Towns - Purple.PAL", 128},
    {"Forests", "TIS Files/Forests.TIS", "GFX Files/Levels/Forests.GFX",
     "PAL Files/Levels/Forests.PAL", 389},
    {"Ship Deck", "TIS Files/Ship Deck.TIS", "GFX Files/Levels/Ship Deck.GFX",
     "PAL Files/Levels/Ship Deck.PAL", 124},
    {"Boss Lairs", "TIS Files/Boss Lairs.TIS", "GFX Files/Levels/Boss Lairs.GFX",
     "PAL Files/Levels/Boss Lairs.PAL", 121},
};

// The extraction job that writes path, for a test that edits the image's
// bytes there; one of size and offset 0 (never a job of the catalogue) when
// none does.
constexpr ExtractJob extract_job(std::string_view path) {
    // No path occurs twice in the three tables, so the order of the searches does not affect the
    // result. If one did, the first row found would hide the later one.
    for (const ExtractJob& job : kGraphicsJobs)
        if (path == job.path) return job;
    for (const ExtractJob& job : kPaletteJobs)
        if (path == job.path) return job;
    for (const ExtractJob& job : kMapJobs)
        if (path == job.path) return job;
    // The kind is Copy, so output_length of this job is 1 and not 0; check size or offset to learn
    // that nothing matched.
    return {JobKind::Copy, "", 0, 0};
}

// An unknown path gives 0, which no job in the tables has as its offset, so a caller can tell the
// two apart.
constexpr uint32_t offset_of(std::string_view path) {
    return extract_job(path).offset;
}

// The index of a tile set's last level tile; -1 when no render job draws
// into that folder.
constexpr int32_t last_tile_of(std::string_view folder) {
    // The argument is the folder's name alone, as in "Caves - Brown", which gives 435, and not a
    // path under Resources/Tilesets/.
    for (const RenderJob& job : kRenderJobs)
        if (folder == job.folder) return job.last_tile;
    // With -1, the usual sum of last tile plus one comes to 0 tiles.
    return -1;
}

}  // namespace standin
