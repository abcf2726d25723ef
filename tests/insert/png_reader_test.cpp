// PNGs of every colour type, written here with libpng as an editor would
// save them, read back: indexed ones as indices with their palette and
// tRNS, the rest as 8-bit RGBA; and the files that must be refused.
#include "insert/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PngSpec {
    uint32_t width;
    uint32_t height;
    int colour_type;
    int bit_depth;
    std::vector<std::vector<uint8_t>> rows;  // as stored: packed, 16-bit samples big-endian
    std::vector<std::array<uint8_t, 3>> plte;
    std::vector<uint8_t> trns;  // a palette's alphas, or a grey/RGB key as 16-bit samples
    bool interlaced = false;
};

void append(png_structp writer, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
    out->insert(out->end(), data, data + length);
}

// The PNG file of spec; header_only stops at the first IDAT's length and
// type, claiming 64 KiB that never come.
std::vector<uint8_t> png_of(const PngSpec& spec, bool header_only = false) {
    std::vector<uint8_t> out;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        ADD_FAILURE() << "libpng could not write the test's PNG";
        return {};
    }
    png_set_write_fn(writer, &out, append, nullptr);
    png_set_IHDR(writer, info, spec.width, spec.height, spec.bit_depth, spec.colour_type,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    for (const auto& c : spec.plte) plte.push_back({c[0], c[1], c[2]});
    if (!plte.empty()) png_set_PLTE(writer, info, plte.data(), static_cast<int>(plte.size()));
    if (!spec.trns.empty()) {
        if (spec.colour_type == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(writer, info, spec.trns.data(), static_cast<int>(spec.trns.size()),
                         nullptr);
        } else {
            const auto sample = [&](size_t i) {
                return static_cast<png_uint_16>(spec.trns[2 * i] << 8 | spec.trns[2 * i + 1]);
            };
            png_color_16 key{};
            if (spec.colour_type == PNG_COLOR_TYPE_GRAY) {
                key.gray = sample(0);
            } else {
                key.red = sample(0);
                key.green = sample(1);
                key.blue = sample(2);
            }
            png_set_tRNS(writer, info, nullptr, 0, &key);
        }
    }
    png_write_info(writer, info);
    if (!header_only) {
        std::vector<png_bytep> rows;
        for (const auto& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
        png_write_image(writer, rows.data());
        png_write_end(writer, nullptr);
    } else {
        out.insert(out.end(), {0x00, 0x01, 0x00, 0x00, 'I', 'D', 'A', 'T'});
    }
    png_destroy_write_struct(&writer, &info);
    return out;
}

const std::vector<std::array<uint8_t, 3>> kThree = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};

struct ReadCase {
    const char* name;
    PngSpec spec;
    std::vector<uint8_t> pixels;  // indices, or RGBA
    bool indexed;
};

const ReadCase kReadCases[] = {
    {"indexed_4bit_trns",
     {3, 2, PNG_COLOR_TYPE_PALETTE, 4, {{0x01, 0x20}, {0x21, 0x00}}, kThree, {0}},
     {0, 1, 2, 2, 1, 0},
     true},
    {"indexed_8bit_partial_trns",
     {2, 2, PNG_COLOR_TYPE_PALETTE, 8, {{2, 0}, {1, 2}}, kThree, {255, 0}},
     {2, 0, 1, 2},
     true},
    {"indexed_2bit_no_trns",
     {5, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0b00011010, 0b01000000}}, kThree, {}},
     {0, 1, 2, 2, 1},
     true},
    {"grey_8bit",
     {2, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 200}}, {}, {}},
     {0, 0, 0, 255, 200, 200, 200, 255},
     false},
    {"grey_4bit_scaled",
     {2, 1, PNG_COLOR_TYPE_GRAY, 4, {{0x1F}}, {}, {}},
     {17, 17, 17, 255, 255, 255, 255, 255},
     false},
    {"grey_8bit_trns_key",
     {2, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 200}}, {}, {0, 200}},
     {0, 0, 0, 255, 200, 200, 200, 0},
     false},
    {"grey_alpha_8bit",
     {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{10, 20, 30, 0}}, {}, {}},
     {10, 10, 10, 20, 30, 30, 30, 0},
     false},
    {"rgb_8bit",
     {2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}, {}, {}},
     {1, 2, 3, 255, 4, 5, 6, 255},
     false},
    {"rgb_8bit_trns_key",
     {2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}, {}, {0, 4, 0, 5, 0, 6}},
     {1, 2, 3, 255, 4, 5, 6, 0},
     false},
    {"rgba_8bit",
     {2, 1, PNG_COLOR_TYPE_RGBA, 8, {{1, 2, 3, 4, 5, 6, 7, 8}}, {}, {}},
     {1, 2, 3, 4, 5, 6, 7, 8},
     false},
    {"rgb_16bit",
     {2,
      1,
      PNG_COLOR_TYPE_RGB,
      16,
      {{0xFF, 0xFF, 0x01, 0x01, 0x00, 0x00, 0x80, 0x80, 0xFE, 0xFE, 0x12, 0x12}},
      {},
      {}},
     {255, 1, 0, 255, 128, 254, 0x12, 255},
     false},
    {"rgba_16bit",
     {1, 1, PNG_COLOR_TYPE_RGBA, 16, {{0x02, 0x02, 0x03, 0x03, 0x04, 0x04, 0x00, 0x00}}, {}, {}},
     {2, 3, 4, 0},
     false},
    {"grey_alpha_16bit",
     {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {{0x40, 0x40, 0xFF, 0xFF}}, {}, {}},
     {0x40, 0x40, 0x40, 255},
     false},
    {"rgb_interlaced",
     {3,
      3,
      PNG_COLOR_TYPE_RGB,
      8,
      {{1, 1, 1, 2, 2, 2, 3, 3, 3}, {4, 4, 4, 5, 5, 5, 6, 6, 6}, {7, 7, 7, 8, 8, 8, 9, 9, 9}},
      {},
      {},
      true},
     {1, 1,   1, 255, 2, 2,   2, 255, 3, 3,   3, 255, 4, 4,   4, 255, 5, 5,
      5, 255, 6, 6,   6, 255, 7, 7,   7, 255, 8, 8,   8, 255, 9, 9,   9, 255},
     false},
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class PngReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(PngReadTest, GivesPixelsAndPalette) {
    const ReadCase& c = GetParam();
    const PngRead read =
        read_png(png_of(c.spec), static_cast<int>(c.spec.width), static_cast<int>(c.spec.height));
    ASSERT_EQ(read.problem, "");
    const PngPicture& picture = read.picture;
    EXPECT_EQ(picture.width, static_cast<int>(c.spec.width));
    EXPECT_EQ(picture.height, static_cast<int>(c.spec.height));
    EXPECT_EQ(picture.indexed, c.indexed);
    EXPECT_EQ(picture.pixels, c.pixels);
    std::vector<std::array<uint8_t, 3>> palette;
    for (const Colour& e : picture.palette) palette.push_back({e.red, e.green, e.blue});
    EXPECT_EQ(palette, (c.indexed ? kThree : std::vector<std::array<uint8_t, 3>>{}));
    EXPECT_EQ(picture.opacity, c.indexed ? c.spec.trns : std::vector<uint8_t>{});
}

INSTANTIATE_TEST_SUITE_P(PngReader, PngReadTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(PngReader, TransparentIndexIsAnEntryWithAlphaZero) {
    PngPicture picture;
    picture.opacity = {255, 0, 128};
    EXPECT_FALSE(picture.transparent_index(0));
    EXPECT_TRUE(picture.transparent_index(1));
    EXPECT_FALSE(picture.transparent_index(2));
    EXPECT_FALSE(picture.transparent_index(3));  // past the tRNS: opaque
}

const PngSpec kTwoByOne = {2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}, {}, {}};

// The file cut after a few bytes of its first IDAT's data.
std::vector<uint8_t> cut_in_image_data(std::vector<uint8_t> png) {
    for (size_t at = 8; at + 8 <= png.size();) {
        const size_t length =
            static_cast<size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
            png.resize(at + 8 + 3);
            return png;
        }
        at += 12 + length;
    }
    ADD_FAILURE() << "no IDAT";
    return png;
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> file;
    int width;
    int height;
    std::string problem;  // whole, or its start when it ends in "("
};

const RefusedCase kRefusedCases[] = {
    {"empty", {}, 2, 1, "not a PNG image"},
    {"gif", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0, 0}, 2, 1, "not a PNG image"},
    {"seven_signature_bytes", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, 2, 1, "not a PNG image"},
    {"signature_only",
     {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
     2,
     1,
     "not a readable PNG image (the file ends early)"},
    {"wider_than_asked", png_of(kTwoByOne), 1, 1, "2x1 pixels, not 1x1"},
    {"taller_than_asked", png_of(kTwoByOne), 2, 2, "2x1 pixels, not 2x2"},
    // No image data follows the header: the size is refused before any is read.
    {"size_refused_before_data", png_of(kTwoByOne, true), 3, 1, "2x1 pixels, not 3x1"},
    {"ends_after_header", png_of(kTwoByOne, true), 2, 1,
     "not a readable PNG image (the file ends early)"},
    {"ends_in_image_data", cut_in_image_data(png_of(kTwoByOne)), 2, 1,
     "not a readable PNG image (the file ends early)"},
    {"claims_10000_square", png_of({10000, 10000, PNG_COLOR_TYPE_RGBA, 16, {}, {}, {}}, true), 16,
     16, "10000x10000 pixels, not 16x16"},
    {"claims_100000_square", png_of({100000, 100000, PNG_COLOR_TYPE_RGBA, 16, {}, {}, {}}, true),
     100000, 100000, "not a readable PNG image ("},
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class PngRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(PngRefusedTest, SaysWhyAndGivesNoPicture) {
    const RefusedCase& c = GetParam();
    const PngRead read = read_png(c.file, c.width, c.height);
    if (c.problem.back() == '(') {
        EXPECT_EQ(read.problem.rfind(c.problem, 0), 0u) << read.problem;
    } else {
        EXPECT_EQ(read.problem, c.problem);
    }
    EXPECT_TRUE(read.picture.pixels.empty());
    EXPECT_EQ(read.picture.width, 0);
}

INSTANTIATE_TEST_SUITE_P(PngReader, PngRefusedTest, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// The end of a PNG's last IDAT chunk, its CRC included.
size_t image_data_end(const std::vector<uint8_t>& png) {
    size_t end = 0;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length =
            static_cast<size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) end = at + 12 + length;
        at += 12 + length;
    }
    return end;
}

// A truncated copy of every good case is refused, whatever byte it ends at
// past the header, up to the end of its image data; what follows that
// (IEND) is never read, so a cut there reads as the whole picture.
TEST(PngReader, EveryCutOfAGoodFileIsRefused) {
    for (const ReadCase& c : kReadCases) {
        const std::vector<uint8_t> whole = png_of(c.spec);
        const size_t data_end = image_data_end(whole);
        ASSERT_GT(data_end, 0u) << c.name;
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::vector<uint8_t> cut(whole.begin(),
                                           whole.begin() + static_cast<long>(length));
            const PngRead read =
                read_png(cut, static_cast<int>(c.spec.width), static_cast<int>(c.spec.height));
            if (length < data_end) {
                EXPECT_NE(read.problem, "") << c.name << " cut to " << length;
                EXPECT_TRUE(read.picture.pixels.empty()) << c.name << " cut to " << length;
            } else {
                EXPECT_EQ(read.problem, "") << c.name << " cut to " << length;
            }
        }
    }
}

// Hostile files, as an attacker would hand them over in place of a sheet:
// each is refused, or read as the picture it holds, within a second of
// processor time and without inflating what lies past the image's rows.
// Built chunk by chunk here, CRCs right, so that libpng reads each as far
// as its content takes it.

void put_u32(std::vector<uint8_t>& out, uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(n >> shift));
}

void put_chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    put_u32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put_u32(png,
            static_cast<uint32_t>(crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    packed.resize(size);
    return packed;
}

constexpr uint32_t kSide = 16;

// A 16x16 8-bit grey image's rows, unfiltered, pixel x,y = x + y; then
// extra bytes of zeros in the same stream when asked.
std::vector<uint8_t> grey_rows(size_t extra = 0) {
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < kSide; ++y) {
        raw.push_back(0);
        for (uint32_t x = 0; x < kSide; ++x) raw.push_back(static_cast<uint8_t>(x + y));
    }
    raw.resize(raw.size() + extra, 0);
    return raw;
}

// Signature, the 16x16 grey header, then the chunks given, then IEND.
std::vector<uint8_t> grey_png(
    const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32(header, kSide);
    put_u32(header, kSide);
    header.insert(header.end(), {8, PNG_COLOR_TYPE_GRAY, 0, 0, 0});
    put_chunk(png, "IHDR", header);
    for (const auto& [type, data] : chunks) put_chunk(png, type, data);
    put_chunk(png, "IEND", {});
    return png;
}

// A compressed text or profile chunk: a keyword, its zero, the method
// (and a flag for iTXt), then the packed bytes.
std::vector<uint8_t> packed_text(const std::vector<uint8_t>& packed, bool international = false) {
    std::vector<uint8_t> data = {'b', 'o', 'm', 'b', 0, 0};
    if (international) data = {'b', 'o', 'm', 'b', 0, 1, 0, 0, 0};
    data.insert(data.end(), packed.begin(), packed.end());
    return data;
}

struct HostileCase {
    const char* name;
    std::vector<uint8_t> file;
    bool read_whole;  // read as the picture it holds; otherwise refused
};

std::vector<HostileCase> hostile_cases() {
    const std::vector<uint8_t> image = deflated(grey_rows());
    const size_t kBomb = size_t{16} << 20;  // 16 MiB of zeros, 16 KiB packed
    const std::vector<uint8_t> bomb = deflated(std::vector<uint8_t>(kBomb, 0));
    std::vector<HostileCase> cases;
    cases.push_back({"good", grey_png({{"IDAT", image}}), true});
    // A 12-byte chunk header that claims 2 GiB.
    std::vector<uint8_t> claim = grey_png({{"IDAT", image}});
    claim.resize(claim.size() - 12);
    claim.insert(claim.end(), {0x7F, 0xFF, 0xFF, 0xF0, 'z', 'z', 'Z', 'z'});
    cases.push_back({"chunk_claims_2_gib_after_image", claim, true});
    std::vector<uint8_t> claim_first = grey_png({});
    claim_first.resize(claim_first.size() - 12);
    claim_first.insert(claim_first.end(), {0x7F, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T'});
    cases.push_back({"idat_claims_2_gib", claim_first, false});
    cases.push_back(
        {"ztxt_bomb_before_image", grey_png({{"zTXt", packed_text(bomb)}, {"IDAT", image}}), true});
    cases.push_back({"itxt_bomb_before_image",
                     grey_png({{"iTXt", packed_text(bomb, true)}, {"IDAT", image}}), true});
    cases.push_back(
        {"iccp_bomb_before_image", grey_png({{"iCCP", packed_text(bomb)}, {"IDAT", image}}), true});
    // The image's rows and then a bomb of zeros in the same stream: libpng
    // would warn of too much data; it is refused after the rows, not
    // inflated to its end.
    cases.push_back(
        {"rows_then_bomb_in_one_stream", grey_png({{"IDAT", deflated(grey_rows(kBomb))}}), false});
    // A second stream after the image's own, in IDATs of their own.
    cases.push_back(
        {"bomb_in_idat_after_the_image", grey_png({{"IDAT", image}, {"IDAT", bomb}}), true});
    std::vector<std::pair<const char*, std::vector<uint8_t>>> texts(20000, {"tEXt", {'a', 0, 'b'}});
    texts.push_back({"IDAT", image});
    cases.push_back({"twenty_thousand_text_chunks", grey_png(texts), true});
    // Larger than any 16x16 file can be: refused before libpng sees it.
    std::vector<uint8_t> huge = grey_png({{"IDAT", image}});
    huge.resize(max_png_bytes(kSide, kSide) + 1, 0);
    cases.push_back({"larger_than_the_bound", huge, false});
    return cases;
}

double processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(PngReader, HostileFilesAreRefusedOrReadWithinASecond) {
    for (const HostileCase& c : hostile_cases()) {
        const double before = processor_seconds();
        const PngRead read = read_png(c.file, kSide, kSide);
        const double spent = processor_seconds() - before;
        EXPECT_LT(spent, 1.0) << c.name;
        if (c.read_whole) {
            EXPECT_EQ(read.problem, "") << c.name;
            std::vector<uint8_t> want;
            for (uint32_t y = 0; y < kSide; ++y) {
                for (uint32_t x = 0; x < kSide; ++x) {
                    const uint8_t grey = static_cast<uint8_t>(x + y);
                    want.insert(want.end(), {grey, grey, grey, 0xFF});
                }
            }
            EXPECT_TRUE(read.picture.pixels == want) << c.name;
        } else {
            EXPECT_NE(read.problem, "") << c.name;
            EXPECT_TRUE(read.picture.pixels.empty()) << c.name;
        }
    }
}

}  // namespace

namespace {

// The stream split where an editor may split it: its last bytes (the end
// block and the checksum) in an IDAT of their own after the rows.
std::vector<std::pair<const char*, std::vector<uint8_t>>> split_idat(
    const std::vector<uint8_t>& stream, size_t tail) {
    return {{"IDAT", std::vector<uint8_t>(stream.begin(), stream.end() - static_cast<long>(tail))},
            {"IDAT", std::vector<uint8_t>(stream.end() - static_cast<long>(tail), stream.end())}};
}

// Reading stops once the rows are complete: data that runs on past them
// is refused as such, not inflated to its end (libpng's own "Too much
// image data" comes only there), while the end of a stream the rows fill
// exactly, in one more chunk, is read as ever.
TEST(PngReader, ImageDataIsReadNoFurtherThanTheRows) {
    const size_t kZeros = size_t{64} << 20;
    const PngRead bomb = read_png(grey_png({{"IDAT", deflated(grey_rows(kZeros))}}), kSide, kSide);
    EXPECT_EQ(bomb.problem,
              "not a readable PNG image (image data runs on past the picture's rows)");
    const std::vector<uint8_t> exact = deflated(grey_rows());
    for (const size_t tail : {size_t{1}, size_t{4}, size_t{6}}) {
        const PngRead read = read_png(grey_png(split_idat(exact, tail)), kSide, kSide);
        EXPECT_EQ(read.problem, "") << tail;
        ASSERT_EQ(read.picture.pixels.size(), kSide * kSide * 4) << tail;
        EXPECT_EQ(read.picture.pixels[4 * (3 * kSide + 5)], 8) << tail;
    }
}

}  // namespace
