// GENERATE_TILES when its input files are missing or short, or when its
// images cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/image_name.h"
#include "render/render_test_support.h"
#include "render/tile_fixture.h"
#include "render/tile_renderer.h"

namespace {

enum class Input { Tis, Gfx, Pal };

std::string input_name(const testing::TestParamInfo<Input>& param_info) {
    return param_info.param == Input::Tis ? "TIS" : param_info.param == Input::Gfx ? "GFX" : "PAL";
}

const std::string& path_of(const TileSetFiles& files, Input input) {
    return input == Input::Tis ? files.tis : input == Input::Gfx ? files.gfx : files.pal;
}

struct Job {
    std::string printed;
    int not_written = -1;
};

class InputsTest : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start_allegro());
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& ch : name) {
            if (ch == '/') ch = '_';
        }
        folder = make_temp_folder(name);
        set = make_tile_set();
        files = write_tile_set(set, folder);
        out = folder + "out/";
        std::filesystem::create_directories(out);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Job render(int last, const std::string& image_folder) {
        Job job;
        job.printed = capture_stdout([&] {
            job.not_written =
                GENERATE_TILES("Fixture . . .", image_folder.c_str(), files.tis.c_str(),
                               files.gfx.c_str(), files.pal.c_str(), 32768, last);
        });
        return job;
    }

    std::string folder;
    std::string out;
    TileSet set;
    TileSetFiles files;
};

class MissingInputTest : public InputsTest, public testing::WithParamInterface<Input> {};

TEST_P(MissingInputTest, JobIsSkippedWithOneLineAndNoImage) {
    const std::string missing = path_of(files, GetParam());
    std::filesystem::remove(missing);
    const Job job = render(2, out);

    const std::vector<std::string> lines = split_lines(job.printed);
    ASSERT_EQ(lines.size(), 2u) << job.printed;
    EXPECT_EQ(lines[0], "Fixture . . .");
    EXPECT_NE(lines[1].find(missing), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Skipped"), std::string::npos) << lines[1];
    EXPECT_TRUE(list_folder(out).empty());
    EXPECT_EQ(job.not_written, 0) << "a skipped job is not a failed one";
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingInputTest,
                         testing::Values(Input::Tis, Input::Gfx, Input::Pal), input_name);

struct ShortCase {
    const char* name;
    Input input;
    size_t bytes_kept;
    void (*as_zeros)(TileSet&);  // what the lost bytes mean in the model
};

const ShortCase kShortCases[] = {
    // Level tile 1 keeps its first 8 map words; the rest, and all of level
    // tile 2, read as word 0.
    {"TIS_one_and_a_half_level_tiles", Input::Tis, 48,
     [](TileSet& s) {
         for (int w = 8; w < 16; ++w) s.level_tiles[1][w] = 0;
         s.level_tiles[2] = LevelTile{};
     }},
    // Tiles 0 and 1 whole, tile 2 keeps planes 0 and 1, tiles 3 and 1023 gone;
    // several cells of each level tile read past the end.
    {"GFX_two_and_a_half_tiles", Input::Gfx, 80,
     [](TileSet& s) {
         for (auto& row : s.pictures[2]) {
             for (uint8_t& index : row) index = static_cast<uint8_t>(index & 3);
         }
         s.pictures[3] = Picture{};
         s.pictures[1023] = Picture{};
     }},
    // Colour words 50 to 127 read as black.
    {"PAL_fifty_words", Input::Pal, 100,
     [](TileSet& s) {
         for (int k = 50; k < 128; ++k) s.colours[k] = Rgb5{0, 0, 0};
     }},
};

void PrintTo(const ShortCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortInputTest : public InputsTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortInputTest, MissingBytesReadAsZeroAndOneLineSaysSo) {
    const ShortCase& c = GetParam();
    const std::string path = path_of(files, c.input);
    std::vector<uint8_t> bytes = read_bytes(path);
    bytes.resize(c.bytes_kept);
    write_bytes(path, bytes);
    c.as_zeros(set);

    const Job job = render(2, out);
    EXPECT_EQ(job.not_written, 0);
    const std::vector<std::string> lines = split_lines(job.printed);
    ASSERT_EQ(lines.size(), 2u) << job.printed;
    EXPECT_EQ(lines[0], "Fixture . . .");
    EXPECT_NE(lines[1].find(path), std::string::npos) << lines[1];
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE("level tile " + std::to_string(t));
        EXPECT_EQ(
            first_difference(read_png_rgba(form_png_name(out.c_str(), t)), expected_image(set, t)),
            "");
    }
}

INSTANTIATE_TEST_SUITE_P(EachFile, ShortInputTest, testing::ValuesIn(kShortCases),
                         [](const testing::TestParamInfo<ShortCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST_F(InputsTest, UnwritableFolderCountsEveryImageNotWritten) {
    const std::string nowhere = folder + "no such folder/";
    const Job job = render(2, nowhere);
    EXPECT_EQ(job.not_written, 3);
    const std::vector<std::string> lines = split_lines(job.printed);
    ASSERT_EQ(lines.size(), 2u) << job.printed;
    EXPECT_EQ(lines[0], "Fixture . . .");
    EXPECT_NE(lines[1].find(nowhere), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find('3'), std::string::npos) << lines[1];
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
