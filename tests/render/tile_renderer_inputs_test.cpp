// GENERATE_TILES when its input files are missing, unreadable, short, not
// files (a pipe, a device, a socket) or not extracted in this run, or when its images cannot be
// written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "render/image_name.h"
#include "render/render_test_support.h"
#include "render/tile_fixture.h"
#include "render/tile_renderer.h"
#include "render/tile_set_lines.h"

namespace fs = std::filesystem;

namespace {

enum class Input { Tis, Gfx, Pal };

const std::string& path_of(const TileSetFiles& files, Input input) {
    return input == Input::Tis ? files.tis : input == Input::Gfx ? files.gfx : files.pal;
}

struct Job {
    std::string printed;
    TileSetResult result;
};

class InputsTest : public OnTileSet {
   protected:
    Job render(int last, const std::string& image_folder,
               const std::vector<std::string>* not_extracted = nullptr) {
        Job job;
        job.result.images_written = -1;
        // The label, then what the catalogue prints from the result.
        job.printed = checked_rows(capture_stdout([&] {
            job.result =
                GENERATE_TILES("Fixture . . .", image_folder.c_str(), files.tis.c_str(),
                               files.gfx.c_str(), files.pal.c_str(), 32768, last, not_extracted);
            std::fputs(tile_set_result_text(job.result).c_str(), stdout);
        }));
        return job;
    }

    // Every image of level tiles 0 to 2 against the model.
    void expect_images_as_modelled() {
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE("level tile " + std::to_string(t));
            EXPECT_EQ(first_difference(read_png_rgba(form_png_name(out.c_str(), t)),
                                       expected_image(set, t)),
                      "");
        }
    }
};

// An input that cannot be drawn from: the label line, one line saying why,
// and no image.
struct ProblemCase {
    const char* name;
    Input input;
    void (*arrange)(const std::string& path);
    bool not_extracted;  // the input is listed as failed in this run
    TileSetOutcome outcome;
    const char* line;  // %s stands for the input's path
};

void PrintTo(const ProblemCase& c, std::ostream* os) {
    *os << c.name;
}

void remove_file(const std::string& path) {
    fs::remove(path);
}
void folder_in_place(const std::string& path) {
    fs::remove(path);
    fs::create_directory(path);
}
void leave_as_is(const std::string&) {}
// What is never read, however long it would give bytes or keep a reader
// waiting: a named pipe with no writer, an endless device, a socket.
void named_pipe_in_place(const std::string& path) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}
void device_in_place(const std::string& path) {
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
}
void socket_in_place(const std::string& path) {
    fs::remove(path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

constexpr char kMissing[] = "  Skipped: \"%s\" is missing, no images written.";
constexpr char kFolder[] =
    "  Failed: \"%s\" could not be read (Is a directory), no images written.";
constexpr char kNotExtracted[] =
    "  Skipped: \"%s\" was not extracted in this run, no images written.";

const ProblemCase kProblemCases[] = {
    {"TIS_missing", Input::Tis, remove_file, false, TileSetOutcome::Skipped, kMissing},
    {"GFX_missing", Input::Gfx, remove_file, false, TileSetOutcome::Skipped, kMissing},
    {"PAL_missing", Input::Pal, remove_file, false, TileSetOutcome::Skipped, kMissing},
    {"TIS_folder", Input::Tis, folder_in_place, false, TileSetOutcome::Failed, kFolder},
    {"GFX_folder", Input::Gfx, folder_in_place, false, TileSetOutcome::Failed, kFolder},
    {"PAL_folder", Input::Pal, folder_in_place, false, TileSetOutcome::Failed, kFolder},
    {"TIS_named_pipe", Input::Tis, named_pipe_in_place, false, TileSetOutcome::Failed,
     "  Failed: \"%s\" could not be read (it is a named pipe, not a file), no images written."},
    {"GFX_endless_device", Input::Gfx, device_in_place, false, TileSetOutcome::Failed,
     "  Failed: \"%s\" could not be read (it is a character device, not a file), no images "
     "written."},
    {"PAL_socket", Input::Pal, socket_in_place, false, TileSetOutcome::Failed,
     "  Failed: \"%s\" could not be read (it is a socket, not a file), no images written."},
    // A file this run failed to write may hold an older run's bytes.
    {"GFX_not_extracted_but_present", Input::Gfx, leave_as_is, true, TileSetOutcome::Skipped,
     kNotExtracted},
    {"PAL_not_extracted_but_present", Input::Pal, leave_as_is, true, TileSetOutcome::Skipped,
     kNotExtracted},
};

class InputProblemTest : public InputsTest, public testing::WithParamInterface<ProblemCase> {};

TEST_P(InputProblemTest, LabelLineThenOneLineAndNoImage) {
    const ProblemCase& c = GetParam();
    const std::string path = path_of(files, c.input);
    c.arrange(path);
    const std::vector<std::string> failed_here = {"elsewhere.GFX", path};
    const Job job = render(2, out, c.not_extracted ? &failed_here : nullptr);

    char line[600];
    std::snprintf(line, sizeof line, c.line, path.c_str());
    EXPECT_EQ(job.printed, "Fixture . . .\n" + std::string(line) + "\n");
    EXPECT_EQ(job.result.outcome, c.outcome);
    EXPECT_EQ(job.result.images_written, 0);
    EXPECT_TRUE(list_folder(out).empty());
}

INSTANTIATE_TEST_SUITE_P(EachFile, InputProblemTest, testing::ValuesIn(kProblemCases),
                         [](const testing::TestParamInfo<ProblemCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST_F(InputsTest, NotExtractedIsSaidBeforeAnotherInputIsFoundMissing) {
    fs::remove(files.tis);
    const std::vector<std::string> failed_here = {files.pal};
    const Job job = render(2, out, &failed_here);
    EXPECT_EQ(job.printed, "Fixture . . .\n  Skipped: \"" + files.pal +
                               "\" was not extracted in this run, no images written.\n");
}

struct ShortCase {
    const char* name;
    Input input;
    size_t bytes_kept;
    size_t bytes_needed;
    void (*as_zeros)(TileSet&);  // what the lost bytes mean in the model
};

const ShortCase kShortCases[] = {
    // Level tile 1 keeps its first 8 map words; the rest, and all of level
    // tile 2, read as word 0.
    {"TIS_one_and_a_half_level_tiles", Input::Tis, 48, 96,
     [](TileSet& s) {
         for (int w = 8; w < 16; ++w) s.level_tiles[1][w] = 0;
         s.level_tiles[2] = LevelTile{};
     }},
    // Tiles 0 and 1 whole, tile 2 keeps planes 0 and 1, tiles 3 and 1023 gone;
    // several cells of each level tile read past the end. Tile 1023 is the
    // highest named, so all 1024 tiles are needed.
    {"GFX_two_and_a_half_tiles", Input::Gfx, 80, 32768,
     [](TileSet& s) {
         for (auto& row : s.pictures[2]) {
             for (uint8_t& index : row) index = static_cast<uint8_t>(index & 3);
         }
         s.pictures[3] = Picture{};
         s.pictures[1023] = Picture{};
     }},
    // Colour words 50 to 127 read as black.
    {"PAL_fifty_words", Input::Pal, 100, 256,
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
    EXPECT_EQ(job.result.outcome, TileSetOutcome::Rendered);
    EXPECT_EQ(job.result.images_written, 3);
    // Sizes grouped by threes, as every line writes them ("32,768").
    const auto grouped = [](size_t n) {
        std::string digits = std::to_string(n);
        for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
        return digits;
    };
    EXPECT_EQ(job.printed, "Fixture . . . 3 images\n  \"" + path + "\" is short (" +
                               grouped(c.bytes_kept) + " of " + grouped(c.bytes_needed) +
                               " bytes); the rest reads as zeros.\n");
    expect_images_as_modelled();
}

INSTANTIATE_TEST_SUITE_P(EachFile, ShortInputTest, testing::ValuesIn(kShortCases),
                         [](const testing::TestParamInfo<ShortCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST_F(InputsTest, UnwritableFolderStopsAtTheFirstImage) {
    const std::string nowhere = folder + "no such folder/";
    const Job job = render(2, nowhere);
    EXPECT_EQ(job.result.outcome, TileSetOutcome::Failed);
    EXPECT_EQ(job.result.images_written, 0);
    EXPECT_EQ(job.printed, "Fixture . . .\n  Failed: \"" + nowhere +
                               "0000.PNG\" could not be written (No such file or directory); 0 "
                               "of 3 images written.\n");
    EXPECT_FALSE(fs::exists(nowhere));
}

// An image that cannot be written stops the job there; the images before it
// are complete, and the old file in the way is left as it was.
TEST_F(InputsTest, ImageInTheWayStopsTheJobAfterTheImagesBeforeIt) {
    fs::create_directory(out + "0002.PNG");
    const Job job = render(2, out);
    EXPECT_EQ(job.result.outcome, TileSetOutcome::Failed);
    EXPECT_EQ(job.result.images_written, 2);
    EXPECT_EQ(job.printed, "Fixture . . .\n  Failed: \"" + out +
                               "0002.PNG\" could not be written (Is a directory); 2 of 3 images "
                               "written.\n");
    EXPECT_EQ(list_folder(out), (std::vector<std::string>{"0000.PNG", "0001.PNG", "0002.PNG"}));
    EXPECT_TRUE(fs::is_directory(out + "0002.PNG"));
    EXPECT_EQ(
        first_difference(read_png_rgba(form_png_name(out.c_str(), 1)), expected_image(set, 1)), "");
}

}  // namespace
