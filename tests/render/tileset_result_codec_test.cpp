// A job's result survives the trip from a worker to the parent, and bytes
// that are not one whole result are refused.
#include "render/tileset_result_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TileSetResult result_of(TileSetOutcome outcome, int images) {
    TileSetResult result;
    result.outcome = outcome;
    result.images_written = images;
    return result;
}

TEST(TileSetResultCodec, EveryOutcomeAndCountComesBackAsSent) {
    const TileSetResult sent[] = {
        result_of(TileSetOutcome::Rendered, 586),     result_of(TileSetOutcome::Skipped, 0),
        result_of(TileSetOutcome::Failed, 17),        result_of(TileSetOutcome::Failed, 0),
        result_of(TileSetOutcome::Rendered, INT_MAX),
    };
    for (const TileSetResult& s : sent) {
        TileSetResult got = result_of(TileSetOutcome::Skipped, -1);
        ASSERT_TRUE(decode_tileset_result(encode_tileset_result(s), got)) << s.images_written;
        EXPECT_EQ(got.outcome, s.outcome) << s.images_written;
        EXPECT_EQ(got.images_written, s.images_written);
    }
}

TEST(TileSetResultCodec, RefusesBytesThatAreNotOneWholeResult) {
    const std::string whole = encode_tileset_result(result_of(TileSetOutcome::Failed, 3));
    std::string bad_outcome = whole;
    bad_outcome[0] = 9;  // the outcome comes first
    const std::string cases[] = {"", whole.substr(0, whole.size() - 1), whole + '\0', bad_outcome};
    for (const std::string& bytes : cases) {
        TileSetResult got;
        EXPECT_FALSE(decode_tileset_result(bytes, got)) << bytes.size() << " bytes";
    }
}

}  // namespace
