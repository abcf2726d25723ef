// The lines a job prints when it did not do all it should have.
#pragma once

#include <cstdint>
#include <string>

// The text of the last failure line a job printed, without line breaks, for
// the run's record; the catalogue empties it before each job.
extern std::string job_failure_message;

// Prints message as a job's failure line, after a line break that ends the
// job's bar, and keeps its text in job_failure_message.
void report_job_failure(const std::string& message, const char* after = "\n");

// The image ended before a read of the job could get its bytes.
void report_image_ended(uint32_t offset);

// Ends the job's output file: a job that finished saves it whole (on failure
// the line names the file and the reason); one that did not leaves the file
// on disk as it was. Returns true when the file was written.
bool finish_output_and_report(bool job_finished);
