// The stand-in image and the expected files beside it: its size, that a
// rebuild gives the same bytes, and that every copied region lies in the
// image where the stand-in's catalogue says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "standin/catalogue.h"
#include "standin_files.h"

namespace fs = std::filesystem;

namespace {

fs::path run_make_standin(const std::string& folder, const std::string& extra) {
    fs::path out = fs::path(GFXRIP_TEST_DATA_DIR) / folder;
    fs::remove_all(out);
    std::string command = std::string("\"") + MAKE_STANDIN + "\" \"" + GFXRIP_ROUTINE_BIN +
                          "\" \"" + out.string() + "\" " + extra + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

TEST(StandinImage, IsFourMebibytes) {
    EXPECT_EQ(fs::file_size(standin_path(kImageName)), 4u * 1024 * 1024);
}

// What a good dump of version 1.0 carries at 0xFFC0 (HiROM): a title, the
// version byte 0, and a checksum that is the sum of every byte, with its
// complement beside it.
TEST(StandinImage, CarriesAnInternalHeaderThatHolds) {
    const std::vector<uint8_t> image = read_bytes(standin_path(kImageName));
    ASSERT_EQ(image.size(), 4u * 1024 * 1024);
    EXPECT_EQ(std::string(image.begin() + 0xFFC0, image.begin() + 0xFFC0 + 21),
              "GFXRIP STAND-IN      ");
    EXPECT_EQ(image[0xFFD5], 0x31);  // HiROM
    EXPECT_EQ(image[0xFFDB], 0x00);
    const unsigned complement = image[0xFFDC] | image[0xFFDD] << 8;
    const unsigned checksum = image[0xFFDE] | image[0xFFDF] << 8;
    unsigned sum = 0;
    for (uint8_t b : image) sum += b;
    EXPECT_EQ(checksum + complement, 0xFFFFu);
    EXPECT_EQ(checksum, sum & 0xFFFF);
}

TEST(StandinImage, RebuildGivesTheSameFiles) {
    fs::path again = run_make_standin("rebuild", "");
    auto built = files_below(GFXRIP_STANDIN_DIR);
    auto rebuilt = files_below(again.string());
    ASSERT_GT(built.size(), 70u);
    ASSERT_EQ(built.size(), rebuilt.size());
    for (const auto& [path, bytes] : built) {
        auto other = rebuilt.find(path);
        ASSERT_NE(other, rebuilt.end()) << path << " missing from the rebuild";
        EXPECT_TRUE(other->second == bytes) << path << " differs in the rebuild";
    }
    fs::remove_all(again);
}

TEST(StandinImage, ImageOnlyWritesJustTheImage) {
    fs::path out = run_make_standin("image_only", "--image-only");
    auto files = files_below(out.string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.begin()->second == read_file(standin_path(kImageName)));
    fs::remove_all(out);
}

// Every copied region: the graphics stored as they are, the palettes and
// the tile-set maps.
std::vector<standin::ExtractJob> copy_jobs() {
    std::vector<standin::ExtractJob> jobs;
    for (const auto& job : standin::kGraphicsJobs)
        if (job.kind == standin::JobKind::Copy) jobs.push_back(job);
    jobs.insert(jobs.end(), std::begin(standin::kPaletteJobs), std::end(standin::kPaletteJobs));
    jobs.insert(jobs.end(), std::begin(standin::kMapJobs), std::end(standin::kMapJobs));
    return jobs;
}

// What a copy job reads from the image is what the expected file holds.
TEST(StandinImage, ExpectedCopiesAreTheImageBytesAtTheirOffsets) {
    std::vector<uint8_t> image = read_bytes(standin_path(kImageName));
    ASSERT_EQ(image.size(), 4u * 1024 * 1024);
    const std::vector<standin::ExtractJob> jobs = copy_jobs();
    ASSERT_EQ(jobs.size(), 5u + 41u + 13u);
    for (const standin::ExtractJob& job : jobs) {
        // The size is the index of the last byte, as the copy job takes it.
        const size_t length = static_cast<size_t>(job.size) + 1;
        std::vector<uint8_t> expected = read_bytes(expected_path(job.path));
        ASSERT_EQ(expected.size(), length) << job.path;
        std::vector<uint8_t> in_image(image.begin() + job.offset,
                                      image.begin() + job.offset + length);
        EXPECT_TRUE(in_image == expected) << job.path;
    }
}

}  // namespace
