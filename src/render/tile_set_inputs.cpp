/*
 * Brings the TIS, GFX and palette bytes of a job to exactly the lengths the job reads. The order
 * is fixed: the map words in the TIS bytes decide how many GFX bytes are needed, so the TIS buffer
 * has to be at full length before it is scanned. Loading from files and fitting bytes from
 * elsewhere use the same size functions and both end in fit_input, so they leave the same padding
 * and the same notes.
 */
#include "render/tile_set_inputs.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "base/failure_lines.h"
#include "base/number_text.h"
#include "base/regular_file.h"
#include "render/formats.h"

// The test comes before the cast, since a negative count turned into size_t would become a huge
// size.
size_t tis_bytes_needed(int images) {
    return images > 0 ? static_cast<size_t>(images) * kLevelTileBytes : 0;
}

size_t gfx_bytes_named(const std::vector<uint8_t>& tis, int images) {
    size_t needed = 0;
    // A map word is two bytes. The words are read without a check against the size of tis, so tis
    // must already be fitted to the same images.
    const size_t words = tis_bytes_needed(images) / 2;
    for (size_t w = 0; w < words; ++w) {
        const MapWord cell = decode_map_word(read_word(&tis[2 * w]));
        // Tile numbers count from 0, hence the + 1: a highest tile of 99 needs 100 * 32 = 3200
        // bytes.
        needed = std::max(needed, static_cast<size_t>(cell.tilenumber + 1) * kTileBytes);
    }
    return needed;
}

void fit_input(const char* name, std::vector<uint8_t>& bytes, size_t needed,
               std::vector<std::string>& notes) {
    if (bytes.size() < needed) {
        // The note has to be made before the resize, while size() is still the length that was
        // supplied.
        notes.push_back(in_quotes(name) + " is short (" + with_thousands(bytes.size()) + " of " +
                        with_thousands(needed) + " bytes); the rest reads as zeros.");
    }
    bytes.resize(needed, 0);
}

void fit_tile_set_inputs(const TileSetPaths& names, TileSetInputs& in,
                         std::vector<std::string>& notes) {
    fit_input(names.tis, in.tis, tis_bytes_needed(in.images), notes);
    fit_input(names.gfx, in.gfx, gfx_bytes_named(in.tis, in.images), notes);
    fit_input(names.pal, in.pal, kPalBytes, notes);
}

namespace {

std::string not_extracted_line(const char* path) {
    return "Skipped: " + in_quotes(path) + " was not extracted in this run, no images written.";
}

std::string missing_line(const char* path) {
    return "Skipped: " + in_quotes(path) + " is missing, no images written.";
}

bool listed(const std::vector<std::string>* paths, const char* path) {
    // A null list counts as empty. Paths match only when spelled exactly alike.
    return paths != nullptr && std::find(paths->begin(), paths->end(), path) != paths->end();
}

}  // namespace

InputsLoad load_tile_set_inputs(const TileSetPaths& paths, int images,
                                const std::vector<std::string>* not_extracted, TileSetInputs& in) {
    InputsLoad load;
    const char* const order[] = {paths.tis, paths.gfx, paths.pal};
    // A file this run failed to write may be an older run's: drawing from it
    // would pass stale images off as new ones.
    for (const char* path : order) {
        if (listed(not_extracted, path)) {
            load.outcome = LoadOutcome::Skipped;
            load.problem = not_extracted_line(path);
            return load;
        }
    }
    in.images = images;
    std::vector<uint8_t>* const files[] = {&in.tis, &in.gfx, &in.pal};
    for (int i = 0; i < 3; ++i) {
        // The GFX bytes needed are known only once the map words are in.
        const size_t needed = i == 0   ? tis_bytes_needed(images)
                              : i == 1 ? gfx_bytes_named(in.tis, images)
                                       : static_cast<size_t>(kPalBytes);
        FileBytes read = read_file_prefix(order[i], needed);
        const int error = read.error;
        *files[i] = std::move(read.bytes);
        // No such file: nothing by that name, or a plain file where a
        // folder on its path should be.
        if (error == ENOENT || error == ENOTDIR) {
            load.outcome = LoadOutcome::Skipped;
            load.problem = missing_line(order[i]);
            return load;
        }
        // The file is there but could not be read, which counts as a failure and not a skip.
        if (error != 0) {
            load.outcome = LoadOutcome::Failed;
            load.problem = not_read_line(order[i], error) + ", no images written.";
            return load;
        }
        // This pads the TIS buffer before the next pass scans it for the GFX size. An empty file
        // gets here too and becomes all zeros, with a note.
        fit_input(order[i], *files[i], needed, load.notes);
    }
    return load;
}
