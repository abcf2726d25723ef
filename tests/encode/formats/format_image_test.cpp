// The image builder, on the stand-in's own format: recompressing every set
// with the stand-in's compressor and putting its routine back must give the
// stand-in image byte for byte, checksum included, so the builder moves
// nothing but the routine, the streams and the checksum.
#include "encode/formats/format_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/catalogue.h"
#include "support/file_bytes.h"

namespace {

TEST(FormatImage, OfTheStandinsOwnFormatIsTheStandinImage) {
    const TestFormat* standin = test_format("standin");
    ASSERT_NE(standin, nullptr);
    const FormatImage made = format_image(*standin);
    EXPECT_EQ(made.problem, "");
    const std::vector<uint8_t> image =
        read_bytes(std::string(GFXRIP_STANDIN_DIR) + "/" + standin::kImageName);
    ASSERT_EQ(image.size(), 0x400000u);
    EXPECT_TRUE(made.image == image);
}

}  // namespace
