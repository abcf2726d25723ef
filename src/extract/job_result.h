// What an extraction job did, as a value: the catalogue prints its failure
// line from it and keeps it for the run's record.
#pragma once

#include <cstdint>
#include <string>

enum class JobEnd {
    Written,     // the file is on disk, whole
    ImageEnded,  // a read ran past the end of the image
    StepBound,   // the routine did not return within its bound of steps
    Unemulated,  // the routine reached an opcode the interpreter lacks
    NotWritten,  // the job ran to its end, but its file could not be written
};

struct JobResult {
    JobEnd end = JobEnd::Written;
    std::string message;       // the failure line; empty when written
    uint64_t bytes = 0;        // size of the file written
    uint32_t crc32 = 0;        // zlib's CRC-32 of the file written
    int64_t instructions = 0;  // instructions the routine ran (decompression only)
    int32_t bars = 0;          // blocks of the bar it drew, 0 to kBarBlocks

    bool written() const { return end == JobEnd::Written; }
};

// The ends of a job that stopped before its file was complete.
JobResult image_ended(uint32_t offset);
JobResult step_bound_reached(int64_t step_bound);
JobResult unemulated_opcode(uint8_t opcode, uint32_t address);

// Ends the job's output file. A job that ran to its end (ended.written())
// saves it whole, and the result gives its size and CRC-32, or the line
// naming the file and the reason it could not be written; one that stopped
// drops it, leaving the file on disk as it was. Keeps ended's instructions;
// bars is how many blocks the job's bar drew (progress_end's count).
JobResult finish_output(JobResult ended, int32_t bars);

// What follows a job's bar on the console: nothing for a job that wrote its
// file; otherwise the end of the bar's row (a full bar leaves it open), the
// failure line, and the blank lines that have always followed it (one after
// an unemulated opcode, and one more after a line the routine or the copy
// ended with when its bar was cut short).
std::string job_failure_text(const JobResult& result);
