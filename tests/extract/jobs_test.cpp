// The two kinds of extraction job, in process, on small made-up images.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "extract/copy_job.h"
#include "extract/decompress_job.h"
#include "extract/job_result.h"
#include "extract/progress_bar.h"
#include "standin/catalogue.h"
#include "support/file_bytes.h"
#include "support/run_program.h"

namespace {

constexpr uint32_t kEntry = standin::kRoutineOffset;

std::string blocks(int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += progress_block_text();
    return text;
}

// An image of the given size, zero but for code placed at the routine's entry.
void load_image(size_t size, const std::vector<uint8_t>& routine = {}) {
    ROM.bytes.assign(size, 0);
    for (size_t i = 0; i < routine.size() && kEntry + i < size; i++)
        ROM.bytes[kEntry + i] = routine[i];
}

// A job's result, and the console text of the job as the catalogue shows
// it: the bar it draws, then what the catalogue prints from its result.
struct JobRun {
    bool ok;
    std::string printed;
    JobResult result;
};

template <typename Job>
JobRun run(Job job) {
    ::testing::internal::CaptureStdout();
    const JobResult result = job();
    const std::string bar = ::testing::internal::GetCapturedStdout();
    return {result.written(), bar + job_failure_text(result), result};
}

JobRun decompress(const std::string& path, int32_t size, int32_t offset = 0x158FC0) {
    return run([&] { return EXTRACT_GRAPHICS("Jungles:      ", path.c_str(), size, offset); });
}

JobRun copy(const std::string& path, int32_t size, int32_t offset) {
    return run([&] { return EXTRACTGFXDIRECT("Ice Caves:    ", path.c_str(), size, offset); });
}

// Names of the entries of a folder, sorted.
std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Jobs : public ::testing::Test {
   protected:
    void TearDown() override { rom_close(); }
    TempFolder dir;
    std::string out = dir.path + "/out.GFX";
};

struct RoutineCase {
    const char* name;
    std::vector<uint8_t> routine;  // placed at the entry
    size_t image_size;
    int32_t data_offset;  // where the job says the compressed data lies
    bool ok;
    std::string message;  // printed after the label and its two blanks
};

void PrintTo(const RoutineCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineEnd : public Jobs, public ::testing::WithParamInterface<RoutineCase> {};

// Whatever way the routine ends, the line is finished; only a routine that
// returned replaces the previous run's file, and no temporary file is left.
TEST_P(RoutineEnd, EndsTheLineAndWritesOnlyAFinishedFile) {
    const RoutineCase& c = GetParam();
    load_image(c.image_size, c.routine);
    write_file(out, "previous run");
    const JobRun run = decompress(out, 640, c.data_offset);
    EXPECT_EQ(run.ok, c.ok);
    EXPECT_EQ(run.printed, "Jungles:        " + c.message);
    EXPECT_EQ(read_file(out), c.ok ? std::string(640, '\0') : "previous run");
    EXPECT_EQ(files_in(dir.path), std::vector<std::string>{"out.GFX"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineEnd,
    ::testing::Values(
        RoutineCase{"ReturnsAtOnce", {0x60}, 4u << 20, 0x158FC0, true, "\n"},
        RoutineCase{"UnemulatedOnTheFirstStep", {0x0F}, 4u << 20, 0x158FC0, false,
                    "\nOpcode 0x0F found at $389707 is unemulated. The operation failed!\n\n\n"},
        // JMP lands at the main loop, seven bytes on, whatever its operand.
        RoutineCase{"UnemulatedAfterAJump", {0x4C, 0x34, 0x12, 0, 0, 0, 0, 0xEA}, 4u << 20,
                    0x158FC0, false,
                    "\nOpcode 0xEA found at $38970E is unemulated. The operation failed!\n\n\n"},
        RoutineCase{"ImageEndsBeforeTheRoutine", {}, 1u << 20, 0x158FC0, false,
                    "\nThe image ends before offset $389707. The operation failed!\n\n"},
        // LDA $0000,Y with the data in bank 0x3F, beyond the image's end.
        RoutineCase{"DataReadPastTheEnd", {0xB9, 0x00, 0x00}, kEntry + 8, 0x3F0010, false,
                    "\nThe image ends before offset $3F0010. The operation failed!\n\n"},
        // BRA to itself: stopped at the step bound.
        RoutineCase{"NeverReturns", {0x80, 0xFE}, 4u << 20, 0x158FC0, false,
                    "\nThe routine ran 50000000 steps without returning. The operation failed!\n\n"}),
    [](const auto& row) { return row.param.name; });
// clang-format on

// The bound given by the caller, not the program's own, ends the run; the
// outcome counts every step, the one that ended the run included.
struct OutcomeCase {
    const char* name;
    std::vector<uint8_t> routine;
    int32_t data_offset;
    int64_t bound;
    int32_t last_result;
    int64_t steps;
    std::string message;  // printed after the label and its two blanks
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class Outcome : public Jobs, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcome, NamesHowAndWhenTheRunEnded) {
    const OutcomeCase& c = GetParam();
    load_image(4u << 20, c.routine);
    DecompressOutcome outcome;
    const JobRun job = run([&] {
        outcome = decompress_with_bound("Jungles:      ", out.c_str(), 640, c.data_offset, c.bound);
        return outcome.result;
    });
    EXPECT_EQ(job.printed, "Jungles:        " + c.message);
    EXPECT_EQ(outcome.last_result, c.last_result);
    EXPECT_EQ(outcome.result.instructions, c.steps);
    // Only a run that returned leaves a file.
    EXPECT_EQ(outcome.result.written(), c.last_result == STEP_RETURNED);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, Outcome,
    ::testing::Values(
        // BRA to itself.
        OutcomeCase{"LoopStoppedAtASmallBound",
                    {0x80, 0xFE},
                    0x158FC0,
                    1000,
                    1,
                    1000,
                    "\nThe routine ran 1000 steps without returning. The operation failed!\n\n"},
        OutcomeCase{"ZeroBoundTakesNoStep",
                    {0x60},
                    0x158FC0,
                    0,
                    1,
                    0,
                    "\nThe routine ran 0 steps without returning. The operation failed!\n\n"},
        // PLB, PLB, RTS: the return on the last step the bound allows.
        OutcomeCase{"ReturnOnTheLastAllowedStep", {0xAB, 0xAB, 0x60}, 0x158FC0, 3, 2, 3, "\n"},
        OutcomeCase{"UnemulatedOpcodeCounted",
                    {0xAB, 0xEA},
                    0x158FC0,
                    3,
                    0,
                    2,
                    "\nOpcode 0xEA found at $389708 is unemulated. The operation failed!\n\n\n"},
        // LDA $0010,Y with the data 16 bytes before the image's end.
        OutcomeCase{"ImageEndCounted",
                    {0xB9, 0x10, 0x00},
                    0x3FFFF0,
                    10,
                    3,
                    1,
                    "\nThe image ends before offset $400000. The operation failed!\n\n"}),
    [](const auto& row) { return row.param.name; });

TEST_F(Jobs, DecompressionStoresGoIntoTheFileAndDriveTheBar) {
    // 64 stores of 0x15, counted down in Y (seeded through a cell, as there
    // is no LDY immediate).
    std::vector<uint8_t> routine = {
        0xA9, 0x40,              // LDA #$40
        0x85, 0x00,              // STA $00
        0xA4, 0x00,              // LDY $00      Y = 64
        0xA9, 0x15,              // LDA #$15
        0x9F, 0x00, 0x00, 0x7F,  // loop: STA $7F0000,X
        0xE8,                    // INX
        0x88,                    // DEY
        0xD0, 0xF8,              // BNE loop
        0x60,                    // RTS
    };
    load_image(4u << 20, routine);
    const JobRun run = decompress(out, 64);
    EXPECT_TRUE(run.ok);
    // A quota of 1: one block per store, and the line fills all 80 columns.
    EXPECT_EQ(run.printed, "Jungles:        " + blocks(64));
    EXPECT_EQ(run.result.bars, 64);
    EXPECT_EQ(read_file(out), std::string(64, '\x15'));
}

TEST_F(Jobs, CopyTakesOneByteMoreThanItsSizeFigure) {
    load_image(1u << 16);
    for (size_t i = 0; i < 300; i++) ROM.bytes[0x100 + i] = static_cast<uint8_t>(i * 7);
    write_file(out, std::string(1000, 'x'));  // longer than the job's file
    const JobRun run = copy(out, 255, 0x100);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.printed, "Ice Caves:      " + blocks(64));
    EXPECT_EQ(read_file(out), std::string(ROM.bytes.begin() + 0x100, ROM.bytes.begin() + 0x200));

    // The same path again: the later job replaces the file whole.
    const JobRun again = copy(out, 9, 0x180);
    EXPECT_EQ(again.printed, "Ice Caves:      " + blocks(10) + "\n");
    EXPECT_EQ(again.result.bars, 10);
    EXPECT_EQ(read_file(out), std::string(ROM.bytes.begin() + 0x180, ROM.bytes.begin() + 0x18A));
}

// What the record takes from a job: the size and CRC-32 of the file it
// wrote (zlib's check value of the bytes, worked out apart), or its line.
TEST_F(Jobs, TheResultDescribesTheFileOrSaysWhyThereIsNone) {
    load_image(1u << 16);
    for (size_t i = 0; i < 9; i++) ROM.bytes[0x100 + i] = static_cast<uint8_t>('1' + i);
    const JobRun written = copy(out, 8, 0x100);
    EXPECT_EQ(written.result.end, JobEnd::Written);
    EXPECT_EQ(written.result.bytes, 9u);
    EXPECT_EQ(written.result.crc32, 0xCBF43926u);  // CRC-32 of "123456789"
    EXPECT_EQ(written.result.message, "");

    const JobRun ended = copy(out, 8, 0xFFFC);
    EXPECT_EQ(ended.result.end, JobEnd::ImageEnded);
    EXPECT_EQ(ended.result.message, "The image ends before offset $10000. The operation failed!");
    EXPECT_EQ(ended.result.bytes, 0u);
}

TEST_F(Jobs, CopyPastTheEndOfTheImageWritesNothing) {
    load_image(0x110);
    for (size_t i = 0x100; i < 0x110; i++) ROM.bytes[i] = 0xAB;
    const JobRun run = copy(out, 31, 0x100);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.printed, "Ice Caves:      " + blocks(16) +
                               "\nThe image ends before offset $110. The operation failed!\n\n");
    EXPECT_EQ(files_in(dir.path), std::vector<std::string>{});
}

TEST_F(Jobs, FileThatCannotBeCreatedIsNamedAfterTheBar) {
    load_image(1u << 16);
    // Short enough that the line naming it fits one row.
    const std::string blocked = dir.path + "/n/o.PAL";
    const JobRun run = copy(blocked, 255, 0);
    EXPECT_FALSE(run.ok);
    // The full bar's row ends before the message, which wraps with a margin
    // (how far depends on the temporary folder's name).
    const auto unwrapped = [](std::string text) {
        for (size_t at; (at = text.find("\n    ")) != std::string::npos;) text.replace(at, 5, " ");
        return text;
    };
    const std::string line =
        "Failed: \"" + blocked + "\" could not be written (No such file or directory).\n";
    EXPECT_EQ(unwrapped(run.printed), "Ice Caves:      " + blocks(64) + "\n" + line);

    load_image(4u << 20, {0x60});
    const JobRun routine = decompress(blocked, 640);
    EXPECT_FALSE(routine.ok);
    EXPECT_EQ(unwrapped(routine.printed), "Jungles:        \n" + line);
    EXPECT_EQ(files_in(dir.path), std::vector<std::string>{});
}

}  // namespace
