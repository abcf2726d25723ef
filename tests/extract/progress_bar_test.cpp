// The progress line's rules, step by step.
#include "extract/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The block is chosen once, from the locale, when the first one is drawn:
// the suite fixes the C locale before that, where the block is this byte.
constexpr char kBlock[] = "#";

class CLocale : public ::testing::Environment {
   public:
    void SetUp() override { setenv("LC_ALL", "C", 1); }
};
::testing::Environment* const kCLocale = ::testing::AddGlobalTestEnvironment(new CLocale);

struct BarCase {
    const char* name;
    int32_t size_figure;           // the job's size figure; the quota is a 64th of it
    std::vector<int32_t> counts;   // bytes handled at each step
    std::vector<int> block_steps;  // 1-based steps after which a block appears
    bool newline;                  // the line ends with "\n"
};

std::vector<int> every(int stride, int first, int count) {
    std::vector<int> steps;
    for (int k = 0; k < count; k++) steps.push_back(first + k * stride);
    return steps;
}

void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBar, DrawsBlocksByTheQuota) {
    const BarCase& c = GetParam();
    const int32_t quota = progress_quota(c.size_figure);

    ::testing::internal::CaptureStdout();
    progress_start("Label:        ");
    std::vector<int> seen;
    for (size_t i = 0; i < c.counts.size(); i++) {
        number_of_bytes_writen += c.counts[i];
        const int32_t before = progress_bars;
        progress_step(quota);
        if (progress_bars != before) seen.push_back(static_cast<int>(i) + 1);
    }
    progress_end();
    const std::string line = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(seen, c.block_steps);
    std::string expected = "Label:          ";
    for (size_t i = 0; i < c.block_steps.size(); i++) expected += kBlock;
    if (c.newline) expected += "\n";
    EXPECT_EQ(line, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ProgressBar,
    ::testing::Values(
        // A palette: 256 bytes with a quota of 3; bytes 193-256 print nothing.
        BarCase{"Palette", 255, std::vector<int32_t>(256, 1), every(3, 3, 64), false},
        // Below 64 the quota is 0: a block per byte until there are 64.
        BarCase{"TenBytes", 9, std::vector<int32_t>(10, 1), every(1, 1, 10), true},
        BarCase{"SixtyFourBytes", 63, std::vector<int32_t>(64, 1), every(1, 1, 64), false},
        BarCase{"SeventyBytesQuotaOne", 69, std::vector<int32_t>(70, 1), every(1, 1, 64), false},
        // 16-bit stores outrun a quota of 1: one block per step, never more than 64.
        BarCase{"StoresOutrunQuota", 64, std::vector<int32_t>(100, 2), every(1, 1, 64), false},
        // A burst is shown by the steps after it, one block each.
        BarCase{"BurstCaughtUpLater", 128, {0, 0, 6, 0, 0, 0, 0}, {3, 4, 5}, true},
        // A routine that stores less than 64 quotas ends short with a newline.
        BarCase{"ShortOfFull", 640, std::vector<int32_t>(300, 1), every(10, 10, 30), true}),
    [](const auto& row) { return row.param.name; });

TEST(ProgressBar, StartClearsWhatTheLastJobLeft) {
    number_of_bytes_writen = 999;
    progress_bars = 64;
    ::testing::internal::CaptureStdout();
    progress_start("Label:        ");
    (void)::testing::internal::GetCapturedStdout();
    EXPECT_EQ(number_of_bytes_writen, 0);
    EXPECT_EQ(progress_bars, 0);
}

}  // namespace
