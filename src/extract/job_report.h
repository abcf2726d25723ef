// The lines a job prints when it did not do all it should have.
#pragma once

#include <cstdint>

// The image ended before a read of the job could get its bytes.
void report_image_ended(uint32_t offset);

// Ends the job's output file: a job that finished saves it whole (on failure
// the line names the file and the reason); one that did not leaves the file
// on disk as it was. Returns true when the file was written.
bool finish_output_and_report(bool job_finished);
