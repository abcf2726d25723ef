// A job's result survives the trip from a worker to the parent as bytes,
// and bytes that are not one whole result are refused.
#include "render/tile_set_result_bytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

TileSetResult result_of(TileSetOutcome outcome, int images, std::string message = "",
                        std::string sheet = "", std::string tsx = "") {
    TileSetResult result;
    result.outcome = outcome;
    result.images_written = images;
    result.message = std::move(message);
    result.sheet = std::move(sheet);
    result.tsx = std::move(tsx);
    return result;
}

TEST(TileSetResultCodec, EveryOutcomeAndCountComesBackAsSent) {
    const TileSetResult sent[] = {
        result_of(TileSetOutcome::Rendered, 586, "", "Resources/Sheets/Jungles.png",
                  "Resources/Sheets/Jungles.tsx"),
        result_of(TileSetOutcome::Failed, 122, "Failed: the tileset", "Resources/Sheets/B.png"),
        result_of(TileSetOutcome::Skipped, 0,
                  "Skipped: \"TIS Files/Water Corals.TIS\" is missing, no images written."),
        result_of(TileSetOutcome::Failed, 17, std::string("with\0a zero byte", 16)),
        result_of(TileSetOutcome::Failed, 0),
        result_of(TileSetOutcome::Rendered, INT_MAX),
    };
    // Short inputs' notes, none to several, come back in their order.
    TileSetResult noted = result_of(TileSetOutcome::Rendered, 3);
    noted.notes = {"\"a.TIS\" is short (2 of 96 bytes); the rest reads as zeros.", "", "third"};
    for (const TileSetResult& s : {sent[0], noted}) {
        TileSetResult got;
        got.notes = {"left over"};
        ASSERT_TRUE(decode_tile_set_result(encode_tile_set_result(s), got));
        EXPECT_EQ(got.notes, s.notes);
    }
    // The set's map, made in the worker: how it ended, its files, its bands.
    TileSetResult mapped = result_of(TileSetOutcome::Rendered, 436);
    mapped.map = {ExportOutcome::NoRoom,
                  "Failed: \"Resources/Maps/Caves - Green.tmx\" could not be written",
                  {"Resources/Maps/Caves - Green.png", "Resources/Maps/Caves - Green.tsx"}};
    mapped.map_band_tiles = 880;
    TileSetResult from_worker;
    from_worker.map.files_written = {"left over"};
    ASSERT_TRUE(decode_tile_set_result(encode_tile_set_result(mapped), from_worker));
    EXPECT_EQ(from_worker.map.outcome, ExportOutcome::NoRoom);
    EXPECT_EQ(from_worker.map.message, mapped.map.message);
    EXPECT_EQ(from_worker.map.files_written, mapped.map.files_written);
    EXPECT_EQ(from_worker.map_band_tiles, 880);
    ASSERT_TRUE(decode_tile_set_result(encode_tile_set_result(sent[2]), from_worker));
    EXPECT_EQ(from_worker.map.outcome, ExportOutcome::Skipped) << "a set not drawn has no map";
    EXPECT_TRUE(from_worker.map.files_written.empty());
    for (const TileSetResult& s : sent) {
        TileSetResult got = result_of(TileSetOutcome::Skipped, -1);
        ASSERT_TRUE(decode_tile_set_result(encode_tile_set_result(s), got)) << s.images_written;
        EXPECT_EQ(got.outcome, s.outcome) << s.images_written;
        EXPECT_EQ(got.images_written, s.images_written);
        EXPECT_EQ(got.message, s.message);
        EXPECT_EQ(got.sheet, s.sheet);
        EXPECT_EQ(got.tsx, s.tsx);
    }
}

TEST(TileSetResultCodec, RefusesBytesThatAreNotOneWholeResult) {
    const std::string whole = encode_tile_set_result(result_of(TileSetOutcome::Failed, 3));
    std::string bad_outcome = whole;
    bad_outcome[0] = 9;  // the outcome comes first
    // The count of notes, after the outcome, the images and an empty
    // message, far more than the bytes left could hold.
    std::string endless_notes = whole;
    endless_notes.replace(12, 4, std::string("\xff\xff\xff\x7f", 4));
    // The map's outcome follows the sheet's and the tileset's empty paths.
    std::string bad_map_outcome = whole;
    bad_map_outcome[24] = 7;
    const std::string cases[] = {"",
                                 whole.substr(0, whole.size() - 1),
                                 whole + '\0',
                                 bad_outcome,
                                 endless_notes,
                                 bad_map_outcome};
    for (const std::string& bytes : cases) {
        TileSetResult got;
        EXPECT_FALSE(decode_tile_set_result(bytes, got)) << bytes.size() << " bytes";
    }
}

}  // namespace
