/*
 * Learns about the image's own stream by running the routine on it: where the stream ends, and the
 * machine's state each time the routine is back at its loop head. The processor, its cells, the
 * output and the ROM are globals shared by these functions, so each run starts with reset_for and
 * a cleared watch. find_stream_end takes a first end from the reads and shortens it by trial;
 * trace_stream is given an end and goes from head to head.
 */
#include "encode/stream_trace.h"

#include <algorithm>
#include <cstring>

#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/routine.h"
#include "cpu/state.h"
#include "extract/decompress_job.h"

namespace {

void reset_for(uint32_t offset, const int32_t* cells) {
    GFX_PROCESSOR_RESET(static_cast<int32_t>(offset));
    // Copied after the reset, so the job's cells stand whatever the reset leaves. cells must be as
    // large as exrammemory.
    std::memcpy(exrammemory, cells, sizeof exrammemory);
}

}  // namespace

namespace {

// The routine run whole on the image as it now is: its output, or empty
// when it did not return.
std::vector<uint8_t> run_whole(RoutineSession& session, uint32_t offset, const int32_t* cells,
                               uint32_t output_size) {
    reset_for(offset, cells);
    // Zeroed so that bytes the routine does not write compare equal between runs.
    GFX.bytes.assign(kOutputReach, 0);
    session.watch().clear();
    const StepsRun run = session.run(static_cast<uint64_t>(kMaxRoutineSteps), output_size, true);
    if (run.end != StepsEnd::Returned) return {};
    return std::vector<uint8_t>(GFX.bytes.begin(), GFX.bytes.begin() + output_size);
}

}  // namespace

uint32_t find_stream_end(RoutineSession& session, uint32_t offset, const int32_t* start_cells,
                         uint32_t output_size) {
    const std::vector<uint8_t> made = run_whole(session, offset, start_cells, output_size);
    // Taken at once, because the next run_whole clears the watch.
    uint32_t end = stream_end_from_reads(session.watch().data_reads, offset);
    if (made.empty()) return end;
    // A last byte the routine reads and then ignores (the high byte of a
    // 16-bit read, masked off) is not the set's: it may be another's.
    while (end > offset + 1) {
        // Changed in the ROM itself for the trial runs and put back before the loop goes on or
        // ends.
        uint8_t& last = ROM.bytes[end - 1];
        const uint8_t kept = last;
        bool matters = false;
        for (const int flip : {0xFF, 0x0F, 0xF0, 0x01, 0x80}) {
            last = static_cast<uint8_t>(kept ^ flip);
            // A run that no longer returns gives an empty output, which differs from made, so the
            // byte counts as needed.
            matters = run_whole(session, offset, start_cells, output_size) != made;
            if (matters) break;
        }
        last = kept;
        if (matters) break;
        --end;
    }
    return end;
}

uint32_t stream_end_from_reads(const std::vector<uint32_t>& reads, uint32_t offset) {
    // Bytes read at or after the offset, within the bank's reach of it.
    std::vector<bool> read(0x10000, false);
    for (uint32_t at : reads) {
        if (at >= offset && at - offset < read.size()) read[at - offset] = true;
    }
    // Stops at the first gap: reads at 0, 1, 2 and 5 from the offset give an end of offset + 3,
    // and none at the offset gives the offset.
    uint32_t end = 0;
    while (end < read.size() && read[end]) ++end;
    return offset + end;
}

StreamTrace trace_stream(SearchSpace& space, uint32_t stream_end) {
    StreamTrace trace;
    RoutineSession& session = space.session();
    AccessWatch& watch = session.watch();
    const uint32_t offset = space.offset();
    const uint32_t end = stream_end;
    reset_for(offset, space.start().cells);
    std::memset(GFX.bytes.data(), 0, GFX.bytes.size());
    uint32_t output = 0;
    uint32_t cursor = offset;
    const uint32_t size = static_cast<uint32_t>(space.target().size());
    uint64_t steps = 0;
    for (;;) {
        watch.clear();
        // The step limit is for the whole trace, so each stretch gets what the earlier ones left.
        const StepsRun run = session.run(static_cast<uint64_t>(kMaxRoutineSteps) - steps, size);
        steps += run.steps;
        for (uint32_t at : watch.data_reads) {
            if (at >= offset && at < end) cursor = std::max(cursor, at + 1);
        }
        output = std::max(output, watch.write_end);
        // The stretch just run belongs to the last start, so its copies are noted before the next
        // start is added. The first stretch is set-up and has none.
        if (!trace.starts.empty()) {
            TokenStart& token = trace.starts.back();
            for (uint32_t at : watch.output_reads) {
                token.copies_low = std::min(token.copies_low, at);
                token.copies_high = std::max(token.copies_high, at);
            }
        }
        if (run.end == StepsEnd::Failed) {
            trace.problem = "the routine did not return on the image's own stream";
            return trace;
        }
        if (run.end == StepsEnd::Returned) break;
        // The copy range starts with low above high, which stands for no copies until a read
        // narrows it.
        trace.starts.push_back({output, cursor, take_cpu_snapshot(), UINT32_MAX, 0});
    }
    trace.stream_end = cursor;
    trace.output.assign(GFX.bytes.begin(), GFX.bytes.begin() + std::min(output, size));
    if (trace.starts.empty()) trace.problem = "the routine never comes back to its loop head";
    return trace;
}
