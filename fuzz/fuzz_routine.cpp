// One decompression job on code and data the input supplies, through the job
// the program runs, with a step bound small enough for many runs a second.
//
// Input: byte 0 picks the job (among the catalogue's decompression jobs),
// bytes 1-2 give the code length L, low byte first; the next L bytes are laid
// at the routine's entry and the rest at the job's data offset, over a zeroed
// 4 MiB image. Data laid last wins where the two meet.
//
// Each input runs twice, after different leftovers of an earlier job, and
// both runs must agree with each other and with what the job printed. A run
// that returns writes its file whole; one that does not leaves the file
// that was there before it untouched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "extract/catalogue.h"
#include "extract/decompress_job.h"
#include "extract/job_result.h"
#include "extract/progress_bar.h"
#include "standin/catalogue.h"
#include "support/captured_stdout.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"
#include "support/whole_file.h"

namespace {

constexpr size_t kImageSize = 4u << 20;
constexpr size_t kRoutineEntry = standin::kRoutineOffset;
constexpr int64_t kStepBound = 200'000;
// A store at X = 0xFFFF of two bytes ends here; no store reaches further.
constexpr size_t kFarthestStoreEnd = 0x10001;

std::vector<const CatalogueItem*> decompress_jobs;
std::string out_path;
// What the output file holds before each run: an older run's file.
const std::vector<uint8_t> kOlderFile = {'o', 'l', 'd', 0};

struct Span {
    size_t offset;
    size_t length;
};

Span lay(const uint8_t* bytes, size_t size, size_t at) {
    const size_t length = std::min(size, kImageSize - at);
    std::copy(bytes, bytes + length, ROM.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return {at, length};
}

void clear(Span span) {
    const auto begin = ROM.bytes.begin() + static_cast<std::ptrdiff_t>(span.offset);
    std::fill(begin, begin + static_cast<std::ptrdiff_t>(span.length), 0);
}

struct JobRun {
    DecompressOutcome outcome;
    std::string printed;
    std::vector<uint8_t> file;
    int32_t bars;
    int64_t bytes_stored;  // what the stores asked for, drawn-down part included
};

// What an earlier job may have left behind: the job must set all of it up
// again, so two runs after different leftovers agree.
void leave_behind(uint32_t value, uint8_t flag) {
    Accumulator = XRegister = YRegister = DirectPageRegister = value;
    DataBankRegister = ProgramCounter = value;
    PN = PV = PM = PX = PD = PI = PZ = PC = flag;
    number_of_bytes_writen = static_cast<int32_t>(value);
    progress_bars = static_cast<int32_t>(value);
    rom_read_short = flag != 0;
    rom_short_offset = value;
}

JobRun run_job(const CatalogueItem& job, uint32_t leftover) {
    leave_behind(leftover, leftover != 0 ? 1 : 0);
    // Cells and save cells do carry over between jobs; each run starts them
    // from the zeros a run of the program starts with.
    std::fill(std::begin(exrammemory), std::end(exrammemory), 0);
    XStack = 0;
    YStack = 0;
    write_whole_file(out_path, kOlderFile.data(), kOlderFile.size());
    JobRun run;
    run.outcome =
        decompress_with_bound(job.text, out_path.c_str(), job.size, job.offset, kStepBound);
    // The job draws its bar; the catalogue prints the rest from its result.
    run.printed = take_stdout() + job_failure_text(run.outcome.result);
    run.file = read_whole_file(out_path);
    run.bars = progress_bars;
    FUZZ_CHECK(run.outcome.result.bars == progress_bars);
    run.bytes_stored = static_cast<int64_t>(number_of_bytes_writen) +
                       static_cast<int64_t>(progress_bars) * progress_quota(job.size);
    FUZZ_CHECK(number_of_bytes_writen >= 0);
    return run;
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The message a failed run printed after its bar must name what ended it,
// and what it names must be true of the image.
void check_ending(const JobRun& run, const std::string& ending) {
    const std::string line_end = run.bars < 64 ? "\n" : "";
    switch (run.outcome.last_result) {
        case STEP_RETURNED:
            FUZZ_CHECK(ending == line_end);
            break;
        case STEP_EXECUTED:
            FUZZ_CHECK(run.outcome.result.instructions == kStepBound);
            FUZZ_CHECK(ending ==
                       "\nThe routine ran 200000 steps without returning. The operation failed!\n" +
                           line_end);
            break;
        case STEP_UNEMULATED: {
            unsigned opcode = 0, address = 0;
            char tail[64] = {};
            FUZZ_CHECK(std::sscanf(ending.c_str(), "\nOpcode 0x%2X found at $%X is %63[^\n]",
                                   &opcode, &address, tail) == 3);
            char expected[128];
            std::snprintf(expected, sizeof expected,
                          "\nOpcode 0x%02X found at $%X is unemulated. The operation failed!\n\n",
                          opcode, address);
            FUZZ_CHECK(ending == expected + line_end);
            // The opcode named lies at the address named, and its whole fetch was inside the image.
            FUZZ_CHECK(address + 4 <= kImageSize);
            FUZZ_CHECK(ROM.bytes[address] == opcode);
            break;
        }
        case STEP_IMAGE_ENDED: {
            unsigned offset = 0;
            char expected[96];
            FUZZ_CHECK(
                std::sscanf(ending.c_str(), "\nThe image ends before offset $%X.", &offset) == 1);
            std::snprintf(expected, sizeof expected,
                          "\nThe image ends before offset $%X. The operation failed!\n", offset);
            FUZZ_CHECK(ending == expected + line_end);
            // No read is longer than a fetch's four bytes.
            FUZZ_CHECK(static_cast<uint64_t>(offset) + 4 > kImageSize);
            break;
        }
        default:
            FUZZ_FAIL("a step gave a result code outside the four");
    }
}

void check_run(const CatalogueItem& job, const JobRun& run) {
    FUZZ_CHECK(run.outcome.result.instructions >= 0 &&
               run.outcome.result.instructions <= kStepBound);

    // The bar: the label, two blanks, one block per bar counted, then the ending.
    FUZZ_CHECK(run.bars >= 0 && run.bars <= 64);
    FUZZ_CHECK(run.bars <= run.outcome.result.instructions);
    std::string bar = std::string(job.text) + "  ";
    for (int32_t i = 0; i < run.bars; i++) bar += progress_block_text();
    FUZZ_CHECK(starts_with(run.printed, bar));
    check_ending(run, run.printed.substr(bar.size()));

    // Half-decoded bytes never reach the disk.
    const bool returned = run.outcome.last_result == STEP_RETURNED;
    FUZZ_CHECK(run.outcome.result.written() == returned);
    FUZZ_CHECK(run.outcome.result.message.empty() == run.outcome.result.written());
    if (!returned) {
        FUZZ_CHECK(run.file == kOlderFile);
        return;
    }
    // The file: pre-sized, grown only by stores, holding only what was stored.
    const size_t presized = static_cast<size_t>(job.size);
    FUZZ_CHECK(run.file.size() >= presized);
    FUZZ_CHECK(run.file.size() <= std::max(presized, kFarthestStoreEnd));
    const auto nonzero =
        std::count_if(run.file.begin(), run.file.end(), [](uint8_t b) { return b != 0; });
    FUZZ_CHECK(nonzero <= run.bytes_stored);
    FUZZ_CHECK(run.file.size() == presized || run.bytes_stored > 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    capture_stdout();
    out_path = scratch_folder() + "/out.GFX";
    ROM.bytes.assign(kImageSize, 0);
    for (size_t i = 0; i < kExtractionCatalogueSize; i++) {
        if (kExtractionCatalogue[i].kind == JobKind::Decompress)
            decompress_jobs.push_back(&kExtractionCatalogue[i]);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const CatalogueItem& job = *decompress_jobs[data[0] % decompress_jobs.size()];
    const size_t code_length = std::min<size_t>(data[1] | data[2] << 8, size - 3);
    const uint8_t* code = data + 3;
    const uint8_t* packed = code + code_length;
    const size_t packed_length = size - 3 - code_length;

    const Span laid_code = lay(code, code_length, kRoutineEntry);
    const Span laid_data = lay(packed, packed_length, static_cast<size_t>(job.offset));

    const JobRun first = run_job(job, 0);
    check_run(job, first);
    const JobRun second = run_job(job, 0xFFFFFFFFu);
    FUZZ_CHECK(second.outcome.last_result == first.outcome.last_result);
    FUZZ_CHECK(second.outcome.result.instructions == first.outcome.result.instructions);
    FUZZ_CHECK(second.printed == first.printed);
    FUZZ_CHECK(second.file == first.file);
    FUZZ_CHECK(second.bytes_stored == first.bytes_stored);

    clear(laid_code);
    clear(laid_data);
    return 0;
}
