// The three inputs of one tile-set job, read only as far as the job needs
// them and padded with zeros where a file is short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TileSetInputs {
    std::vector<uint8_t> tis;  // 32 bytes per level tile drawn
    std::vector<uint8_t> gfx;  // 32 bytes per 8x8 tile, up to the highest one named
    std::vector<uint8_t> pal;  // 256 bytes: colour words 0 to 127
    int images = 0;            // level tiles to draw, 0 to images - 1
};

// Paths of a job's inputs, in the order they are read.
struct TileSetPaths {
    const char* tis;
    const char* gfx;
    const char* pal;
};

enum class LoadOutcome { Loaded, Skipped, Failed };

struct InputsLoad {
    LoadOutcome outcome = LoadOutcome::Loaded;
    std::string problem;             // why the job was skipped or failed
    std::vector<std::string> notes;  // one per input that was short
};

// TIS bytes that images level tiles take.
size_t tis_bytes_needed(int images);
// GFX bytes up to the highest 8x8 tile that the map words of the first
// images level tiles name; tis must hold those words.
size_t gfx_bytes_named(const std::vector<uint8_t>& tis, int images);

// Cuts or pads bytes (with zeros) to needed; a note names the input when it
// was short.
void fit_input(const char* name, std::vector<uint8_t>& bytes, size_t needed,
               std::vector<std::string>& notes);

// Fits inputs that came from elsewhere than files (in.images set) to what
// the job reads, as loading from files does.
void fit_tile_set_inputs(const TileSetPaths& names, TileSetInputs& in,
                         std::vector<std::string>& notes);

// Reads the inputs of a job that draws images level tiles. The job is
// skipped when an input is listed in not_extracted (its extraction failed
// in this run) or is missing, and fails when one exists but cannot be read
// (a folder in its place, no permission, an I/O error).
InputsLoad load_tile_set_inputs(const TileSetPaths& paths, int images,
                                const std::vector<std::string>* not_extracted, TileSetInputs& in);
