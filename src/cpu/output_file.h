// The current job's output file, held in memory while the job runs and
// written to disk when the job closes it. Reads and writes are positioned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct OutputFile {
    std::string path;
    std::vector<uint8_t> bytes;
    FILE* file = nullptr;
    int error = 0;  // first errno met while creating or writing; 0 when all went well
};

extern OutputFile GFX;
// Path of the current job's output file; it keeps naming it after the job.
extern const char* gfx_id;

// Creates (or empties) the file at path and starts it as size zero bytes.
// A file that cannot be created is remembered in GFX.error; stores still go
// to memory so the job runs on.
void gfx_create(const char* path, size_t size);
// Copies up to count bytes at pos into dst; returns how many (0 past the end).
size_t gfx_read(uint32_t pos, uint8_t* dst, size_t count);
// Stores count bytes at pos, growing the file when pos runs past its end.
void gfx_write(uint32_t pos, const uint8_t* src, size_t count);
// Writes the bytes to disk and closes the file; false (GFX.error set) on failure.
bool gfx_close();
