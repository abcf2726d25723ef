// The console lines of a tile-set job after its label, made from its result
// wherever the job ran, so that every job reads alike.
#pragma once

#include <string>

#include "render/tile_renderer.h"

// A line about a job, under its label: two blanks in, and rows after the
// first four blanks in, each row ended.
std::string job_message_rows(const std::string& message);

// What follows a job's label: " 586 images" ending its row, or the end of
// the label's row and the skip or failure line under it; then the note of
// each short input.
std::string tile_set_result_text(const TileSetResult& result);
