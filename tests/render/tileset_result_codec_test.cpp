// A job's result survives the trip from a worker to the parent, and bytes
// that are not one whole result are refused.
#include "render/tileset_result_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

namespace {

TileSetResult result_of(TileSetOutcome outcome, int images, std::string message = "",
                        std::string sheet = "", std::string tileset = "") {
    TileSetResult result;
    result.outcome = outcome;
    result.images_written = images;
    result.message = std::move(message);
    result.sheet = std::move(sheet);
    result.tileset = std::move(tileset);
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
        ASSERT_TRUE(decode_tileset_result(encode_tileset_result(s), got));
        EXPECT_EQ(got.notes, s.notes);
    }
    for (const TileSetResult& s : sent) {
        TileSetResult got = result_of(TileSetOutcome::Skipped, -1);
        ASSERT_TRUE(decode_tileset_result(encode_tileset_result(s), got)) << s.images_written;
        EXPECT_EQ(got.outcome, s.outcome) << s.images_written;
        EXPECT_EQ(got.images_written, s.images_written);
        EXPECT_EQ(got.message, s.message);
        EXPECT_EQ(got.sheet, s.sheet);
        EXPECT_EQ(got.tileset, s.tileset);
    }
}

TEST(TileSetResultCodec, RefusesBytesThatAreNotOneWholeResult) {
    const std::string whole = encode_tileset_result(result_of(TileSetOutcome::Failed, 3));
    std::string bad_outcome = whole;
    bad_outcome[0] = 9;  // the outcome comes first
    // The count of notes, after the outcome, the images and an empty
    // message, far more than the bytes left could hold.
    std::string endless_notes = whole;
    endless_notes.replace(12, 4, std::string("\xff\xff\xff\x7f", 4));
    const std::string cases[] = {"", whole.substr(0, whole.size() - 1), whole + '\0', bad_outcome,
                                 endless_notes};
    for (const std::string& bytes : cases) {
        TileSetResult got;
        EXPECT_FALSE(decode_tileset_result(bytes, got)) << bytes.size() << " bytes";
    }
}

}  // namespace
