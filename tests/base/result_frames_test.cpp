// A worker's result reaches the parent in a frame that may arrive in
// pieces, and bytes that are not one whole frame are refused.
#include "base/result_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// However the bytes arrive, a frame is incomplete until its last byte, and
// then whole, with its job and result; a result may hold any byte.
TEST(ResultFrame, IsWholeOnlyOnceItsLastByteIsIn) {
    const std::string sent("a result\0with a zero byte", 25);
    const std::string frame = result_frame(7, sent);
    ASSERT_EQ(frame.size(), 4u + 4u + 25u);
    for (size_t got = 0; got < frame.size(); ++got) {
        int32_t job = -1;
        std::string result;
        ASSERT_EQ(read_result_frame(frame.substr(0, got), job, result), FrameRead::Incomplete)
            << got << " bytes";
    }
    int32_t job = -1;
    std::string result;
    ASSERT_EQ(read_result_frame(frame, job, result), FrameRead::Whole);
    EXPECT_EQ(job, 7);
    EXPECT_EQ(result, sent);
    ASSERT_EQ(read_result_frame(result_frame(0, ""), job, result), FrameRead::Whole);
    EXPECT_EQ(job, 0);
    EXPECT_EQ(result, "");
}

// What no worker sends: a length too short for a job number or past any
// result, a byte after the frame.
TEST(ResultFrame, RefusesWhatNoWorkerSends) {
    const std::string frame = result_frame(2, "five!");
    const auto with_length = [&frame](uint32_t length) {
        std::string bytes = frame;
        bytes.replace(0, 4, reinterpret_cast<const char*>(&length), 4);
        return bytes;
    };
    const std::string cases[] = {with_length(3), with_length(2u << 20), frame + '\0'};
    for (const std::string& bytes : cases) {
        int32_t job = -1;
        std::string result;
        EXPECT_EQ(read_result_frame(bytes, job, result), FrameRead::Bad)
            << bytes.size() << " bytes";
    }
}

}  // namespace
