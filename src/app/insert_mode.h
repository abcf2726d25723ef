// gfxrip --insert: the edits in a folder a run wrote, back into a new image.
#pragma once

#include <string>

#include "app/command_line.h"

// "<the image's name without its extension> (edited).smc": the new image's
// name in FOLDER when -o names none.
std::string edited_image_name(const std::string& image_path);

// Checks the image and that the folder was written from it, then hands both
// to the way back and prints what it did. Returns the exit status: 0 when
// the new image was written or nothing was edited, 1 otherwise.
int run_insert_mode(const Options& options);
