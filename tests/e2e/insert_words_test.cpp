// What the way back says, as a user reads it: --insert without IMAGE takes
// the image the folder's record names, and a set's line and its refusal for
// size tell the free bytes after it. The folder is a clean run's; the image
// is the stand-in, beside it as the run's record says.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "standin/catalogue.h"
#include "support/console_text.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSet[] = "GFX Files/Levels/Water Corals.GFX";
constexpr size_t kSetOffset = standin::offset_of(kSet);
static_assert(kSetOffset != 0);

std::string crc_text(const std::vector<uint8_t>& bytes) {
    char text[9];
    std::snprintf(text, sizeof text, "%08lx",
                  crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    return text;
}

class InsertWords : public ::testing::Test {
   public:
    void SetUp() override {
        // The forms --insert reads; the tile images are left out.
        fs::create_directories(run() + "/Resources");
        for (const char* part : {"manifest.json", "PAL Files", "GFX Files", "TIS Files"}) {
            fs::copy(clean_run_root() + "/" + part, run() + "/" + part,
                     fs::copy_options::recursive);
        }
        for (const char* part : {"Palettes", "Tiles", "Sheets", "Maps"}) {
            fs::copy(clean_run_root() + "/Resources/" + part, run() + "/Resources/" + part,
                     fs::copy_options::recursive);
        }
        original = read_bytes(standin_image_path());
        write_bytes(image(), original);
        // As a run from temp with -o run IMAGE records it.
        nlohmann::json record = nlohmann::json::parse(read_file(run() + "/manifest.json"));
        record["image"]["path"] = std::string("../") + kImageName;
        write_file(run() + "/manifest.json", record.dump(2));
        fs::create_directories(temp.path + "/elsewhere");
    }

    std::string run() const { return temp.path + "/run"; }
    std::string image() const { return temp.path + "/" + kImageName; }

    // gfxrip from a folder that holds no image, its lines joined again.
    ProgramRun insert(std::vector<std::string> args) {
        ProgramRun result = run_gfxrip(temp.path + "/elsewhere", args);
        result.output = joined_rows(result.output, "  ");
        return result;
    }

    // Water Corals' first 3,000 bytes as noise: far more than its stream
    // holds.
    void edit_set_as_noise() {
        std::vector<uint8_t> set = read_bytes(run() + "/" + kSet);
        uint32_t s = 99;
        for (size_t k = 0; k < 3000; ++k) {
            s = s * 1103515245u + 12345u;
            set[k] = static_cast<uint8_t>(s >> 16);
        }
        write_bytes(run() + "/" + kSet, set);
    }

    // One pixel row of Water Corals' tile 200 changed.
    void edit_one_tile() {
        std::vector<uint8_t> set = read_bytes(run() + "/" + kSet);
        set[200 * 32] ^= 0x81;
        write_bytes(run() + "/" + kSet, set);
    }

    TempFolder temp;
    std::vector<uint8_t> original;
};

TEST_F(InsertWords, WithoutImageTheImageTheRecordNamesGoesBack) {
    edit_one_tile();
    const ProgramRun result = insert({"--insert", "../run", "--dry-run"});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(result.output.find("Dry run: \"../run/Donkey Kong Country (U) (V1.0) [!] "
                                 "(edited).smc\""),
              std::string::npos)
        << result.output;
}

TEST_F(InsertWords, WithoutImageAMissingOrOtherImageIsRefusedByItsName) {
    edit_one_tile();
    const std::string named = "\"../run/../Donkey Kong Country (U) (V1.0) [!].smc\"";
    const std::string why =
        " It is the image that \"../run/manifest.json\" names; give IMAGE to use another.\n";
    fs::remove(image());
    const ProgramRun missing = insert({"--insert", "../run"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.output, "Cannot open " + named + ": No such file or directory." + why);

    std::vector<uint8_t> other = original;
    other[0x20000] ^= 0xFF;
    write_bytes(image(), other);
    const ProgramRun wrong = insert({"--insert", "../run"});
    EXPECT_EQ(wrong.exit_status, 1);
    EXPECT_EQ(wrong.output,
              "\"../run\" was written from \"../Donkey Kong Country (U) (V1.0) [!].smc\" "
              "(CRC-32 " +
                  crc_text(original) + "), not from " + named + " (CRC-32 " + crc_text(other) +
                  "): nothing written." + why);
    EXPECT_FALSE(fs::exists(run() + "/Donkey Kong Country (U) (V1.0) [!] (edited).smc"));
}

// The stand-in has no free bytes after its sets: a refusal for size says so,
// with or without the option, and the line of a set that fits says so with
// the option.
TEST_F(InsertWords, NoFreeBytesAfterASetIsTold) {
    edit_set_as_noise();
    for (const char* option : {"--dry-run", "--use-free-space"}) {
        const ProgramRun refused = insert({"--insert", "../run", option});
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_NE(refused.output.find("\"" + std::string(kSet) + "\": the edited set needs "),
                  std::string::npos)
            << refused.output;
        EXPECT_NE(refused.output.find("; no free bytes follow it.\n"), std::string::npos)
            << option << "\n"
            << refused.output;
    }
    write_bytes(run() + "/" + kSet, read_bytes(clean_run_root() + "/" + kSet));
    edit_one_tile();
    const ProgramRun fits = insert({"--insert", "../run", "--dry-run", "--use-free-space"});
    EXPECT_EQ(fits.exit_status, 0) << fits.output;
    EXPECT_NE(fits.output.find("; no free bytes follow it ("), std::string::npos) << fits.output;
}

// 4 KiB of 0xFF planted after Water Corals' stream, the record's CRC-32s
// made the new image's: without the option the refusal names it, with it
// the line says how many of the free bytes the stream took.
TEST_F(InsertWords, FreeBytesAfterASetAreToldAndTheOptionNamed) {
    edit_set_as_noise();
    const ProgramRun first = insert({"--insert", "../run", "--dry-run"});
    const size_t holds = first.output.find("its place in the image holds ");
    ASSERT_NE(holds, std::string::npos) << first.output;
    // Its own stream's size, as the line writes it ("3,784").
    std::string digits;
    for (size_t at = holds + 29; at < first.output.size(); ++at) {
        const char c = first.output[at];
        if (c == ',') continue;
        if (c < '0' || c > '9') break;
        digits += c;
    }
    ASSERT_FALSE(digits.empty()) << first.output;
    const size_t stream = std::stoul(digits);
    std::vector<uint8_t> image_with_room = original;
    std::fill_n(image_with_room.begin() + static_cast<long>(kSetOffset + stream), 4096, 0xFF);
    write_bytes(image(), image_with_room);
    std::string manifest = read_file(run() + "/manifest.json");
    for (size_t at = manifest.find(crc_text(original)); at != std::string::npos;
         at = manifest.find(crc_text(original), at)) {
        manifest.replace(at, 8, crc_text(image_with_room));
    }
    write_file(run() + "/manifest.json", manifest);

    const ProgramRun refused = insert({"--insert", "../run", "--dry-run"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.output.find(
                  "; 4,096 free bytes follow it, which --use-free-space lets the stream take.\n"),
              std::string::npos)
        << refused.output;
    const ProgramRun taken = insert({"--insert", "../run", "--dry-run", "--use-free-space"});
    EXPECT_EQ(taken.exit_status, 0) << taken.output;
    EXPECT_NE(taken.output.find(" of them from the free space after it (4,096 free bytes) ("),
              std::string::npos)
        << taken.output;
}

// Forests' stream starts inside Ship Deck.TIS: an edit of its first tile
// needs those bytes, and the refusal says which tiles lie in them and what
// can go back instead.
TEST_F(InsertWords, ARefusalForAnotherResourcesBytesNamesTheTilesInThem) {
    const std::string forests = "GFX Files/Levels/Forests.GFX";
    std::vector<uint8_t> set = read_bytes(run() + "/" + forests);
    for (size_t i = 0; i < 12; i += 2) set[i] ^= 0x81;
    write_bytes(run() + "/" + forests, set);
    const ProgramRun refused = insert({"--insert", "../run", "--dry-run"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.output.find("; the streams tried would change image bytes that \"Ship "
                                  "Deck.TIS\" holds inside it; tiles 0 to 1 of the set lie in "
                                  "those bytes: edit the set leaving them as they are, or edit "
                                  "\"Ship Deck.TIS\" alike.\n"),
              std::string::npos)
        << refused.output;
}

}  // namespace
