// The lines a job prints when it did not do all it should have.
#pragma once

#include <cstdint>

// The image ended before a read of the job could get its bytes.
void report_image_ended(uint32_t offset);

// Closes the job's output file; on failure names the file and the reason.
// Returns true when the file is on disk as the job left it.
bool close_output_and_report();
