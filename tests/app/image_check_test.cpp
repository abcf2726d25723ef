// The image check as a function of bytes alone: size verdicts, the copier
// header, and the internal header's title, version and checksum.
#include "app/image_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr size_t k4MiB = 4194304;
constexpr size_t kSpare = 0x300000;

// A 4 MiB image of made-up bytes with a header whose checksum pair holds.
std::vector<uint8_t> good_image(const std::string& title = "GOOD TITLE", uint8_t version = 0) {
    std::vector<uint8_t> image(k4MiB);
    for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    image[kSpare] = 0x80;  // room to move the sum either way without a carry
    std::string field = title;
    field.resize(21, ' ');
    for (size_t i = 0; i < 21; i++) image[0xFFC0 + i] = static_cast<uint8_t>(field[i]);
    image[0xFFDB] = version;
    image[0xFFDC] = 0xFF;
    image[0xFFDD] = 0xFF;
    image[0xFFDE] = 0x00;
    image[0xFFDF] = 0x00;
    uint32_t sum = 0;
    for (uint8_t b : image) sum += b;
    const uint16_t checksum = static_cast<uint16_t>(sum),
                   complement = static_cast<uint16_t>(~checksum);
    image[0xFFDC] = static_cast<uint8_t>(complement);
    image[0xFFDD] = static_cast<uint8_t>(complement >> 8);
    image[0xFFDE] = static_cast<uint8_t>(checksum);
    image[0xFFDF] = static_cast<uint8_t>(checksum >> 8);
    return image;
}

ImageCheck check(const std::vector<uint8_t>& bytes) {
    return check_image(bytes.data(), bytes.size());
}

struct SizeCase {
    const char* name;
    size_t size;
    std::string error;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageSize, OnlyTheTwoImageSizesPass) {
    const SizeCase& c = GetParam();
    const std::vector<uint8_t> bytes(c.size, 0);
    const ImageCheck result = check(bytes);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.bytes, c.size);
    if (!c.error.empty()) {
        EXPECT_EQ(result.size, SizeVerdict::Wrong);
        EXPECT_EQ(result.note, "");
        EXPECT_EQ(result.warning, "");
    }
}

const std::string kExpected = "; expected 4,194,304 (+512 for a copier header).";

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageSize,
    ::testing::Values(
        SizeCase{"Empty", 0, "The image has 0 bytes" + kExpected},
        SizeCase{"OneByte", 1, "The image has 1 byte" + kExpected},
        SizeCase{"ThreeMebibytes", 3 << 20, "The image has 3,145,728 bytes" + kExpected},
        SizeCase{"OneShort", k4MiB - 1, "The image has 4,194,303 bytes" + kExpected},
        SizeCase{"OneOver", k4MiB + 1, "The image has 4,194,305 bytes" + kExpected},
        SizeCase{"HeaderPlusOne", k4MiB + 513, "The image has 4,194,817 bytes" + kExpected},
        SizeCase{"Plain", k4MiB, ""}, SizeCase{"WithCopierHeader", k4MiB + 512, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ImageCheck, GoodImageSaysNothing) {
    const ImageCheck result = check(good_image());
    EXPECT_EQ(result.size, SizeVerdict::Plain);
    EXPECT_FALSE(result.copier_header);
    EXPECT_EQ(result.title, "GOOD TITLE");
    EXPECT_EQ(result.version, 0);
    EXPECT_TRUE(result.checksum_ok);
    EXPECT_EQ(result.checksum + result.complement, 0xFFFF);
    EXPECT_EQ(result.sum, result.checksum);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.note, "");
    EXPECT_EQ(result.warning, "");
}

struct HeaderCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;  // made after the pair was set
    std::string title;
    bool checksum_ok;
    std::string warning;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class InternalHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(InternalHeader, WarnsAboutAnythingButAnIntactVersionOneZero) {
    const HeaderCase& c = GetParam();
    std::vector<uint8_t> image = good_image();
    c.change(image);
    const ImageCheck result = check(image);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.title, c.title);
    EXPECT_EQ(result.checksum_ok, c.checksum_ok);
    EXPECT_EQ(result.warning, c.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, InternalHeader,
    ::testing::Values(
        HeaderCase{"VersionTwoWithItsChecksum",
                   [](std::vector<uint8_t>& i) { i = good_image("GOOD TITLE", 2); }, "GOOD TITLE",
                   true,
                   "Expected 1.0, found \"GOOD TITLE\" 1.2, checksum ok: files may be wrong."},
        HeaderCase{"VersionByteAloneChanged", [](std::vector<uint8_t>& i) { i[0xFFDB] = 1; },
                   "GOOD TITLE", false,
                   "Expected 1.0, found \"GOOD TITLE\" 1.1, checksum bad: files may be wrong."},
        // The pair still adds up to 0xFFFF, but the bytes no longer sum to it.
        HeaderCase{"DataByteChanged", [](std::vector<uint8_t>& i) { i[0x200000]++; }, "GOOD TITLE",
                   false,
                   "Expected 1.0, found \"GOOD TITLE\" 1.0, checksum bad: files may be wrong."},
        // The checksum is the sum, but the complement does not match it.
        HeaderCase{"ComplementOff",
                   [](std::vector<uint8_t>& i) {
                       const int before = i[0xFFDC];
                       i[0xFFDC] ^= 1;
                       i[kSpare] = static_cast<uint8_t>(i[kSpare] - (i[0xFFDC] - before));
                   },
                   "GOOD TITLE", false,
                   "Expected 1.0, found \"GOOD TITLE\" 1.0, checksum bad: files may be wrong."},
        // Two changes that cancel in the sum leave the checksum holding.
        HeaderCase{"ChangesThatCancel",
                   [](std::vector<uint8_t>& i) {
                       i[0x10]++;
                       i[0x20]--;
                   },
                   "GOOD TITLE", true, ""},
        HeaderCase{"UnprintableTitleBytes",
                   [](std::vector<uint8_t>& i) {
                       i = good_image(std::string("A\x01"
                                                  "B\xFF",
                                                  4) +
                                          "   C",
                                      0);
                   },
                   "A?B?   C", true, ""},
        HeaderCase{"BlankTitle", [](std::vector<uint8_t>& i) { i = good_image("", 0); }, "", true,
                   ""},
        HeaderCase{"HighVersionAndFullTitle",
                   [](std::vector<uint8_t>& i) { i = good_image("ABCDEFGHIJKLMNOPQRSTU", 255); },
                   "ABCDEFGHIJKLMNOPQRSTU", true,
                   "Expected 1.0, found \"ABCDEFGHIJKLMNOPQRSTU\" 1.255, checksum ok: files may "
                   "be wrong."}),
    [](const auto& row) { return std::string(row.param.name); });

// The sum takes every byte once, wherever it lies in its eight-byte load,
// and does not overflow on the largest bytes: 4 MiB of 0xFF add up to
// 0x3FC00000, which is 0 modulo 0x10000.
TEST(ImageCheck, SumsEveryByteModulo0x10000) {
    struct SumCase {
        size_t offset;  // the one byte that is not 0xFF
        uint8_t value;
        uint16_t sum;
    };
    const SumCase cases[] = {
        {0, 0xFF, 0x0000},        {0, 0x00, 0xFF01},         {7, 0x01, 0xFF02},
        {0x3FFFFC, 0x7F, 0xFF80}, {k4MiB - 1, 0x00, 0xFF01}, {k4MiB - 8, 0xFE, 0xFFFF},
    };
    std::vector<uint8_t> image(k4MiB, 0xFF);
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.offset);
        image[c.offset] = c.value;
        EXPECT_EQ(check(image).sum, c.sum);
        image[c.offset] = 0xFF;
    }
}

// Behind a copier header every offset counts from the byte after it: the
// internal header and the sum are those of the image alone.
TEST(ImageCheck, CopierHeaderIsSkipped) {
    std::vector<uint8_t> image = good_image("BEHIND A HEADER", 0);
    image.insert(image.begin(), 512, 0xA5);
    const ImageCheck result = check(image);
    EXPECT_EQ(result.size, SizeVerdict::CopierHeader);
    EXPECT_TRUE(result.copier_header);
    EXPECT_EQ(result.title, "BEHIND A HEADER");
    EXPECT_TRUE(result.checksum_ok);
    EXPECT_EQ(result.note, "The image starts with a 512-byte copier header; it is skipped.");
    EXPECT_EQ(result.warning, "");
    EXPECT_EQ(result.error, "");
}

}  // namespace
