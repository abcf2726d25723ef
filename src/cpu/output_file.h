// The current job's output file, held in memory while the job runs. Reads
// and writes are positioned. Nothing reaches the disk until the job saves
// it, and then only as a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct OutputFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

extern OutputFile GFX;
// Path of the current job's output file; it keeps naming it after the job.
extern const char* gfx_id;

// Starts the job's file in memory as size zero bytes; the file on disk is
// not touched.
void gfx_create(const char* path, size_t size);
// Copies up to count bytes at pos into dst; returns how many (0 past the end).
size_t gfx_read(uint32_t pos, uint8_t* dst, size_t count);
// Stores count bytes at pos, growing the file when pos runs past its end.
void gfx_write(uint32_t pos, const uint8_t* src, size_t count);
// Writes the bytes as a whole file at the path. Returns 0, or the errno of
// the step that failed, in which case the file on disk is as it was.
int gfx_save();
// Drops the bytes of a job that did not finish: the file on disk keeps what
// it held before the run (or stays absent).
void gfx_discard();
