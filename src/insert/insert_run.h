// The way back: the edited forms in a folder a run wrote, written into a new
// image with a BPS patch beside it, or refused whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InsertRequest {
    std::string folder;                  // the folder a run wrote
    std::string new_image;               // where the new image goes
    std::string patch;                   // where its patch goes
    bool dry_run = false;                // say what would be written, write nothing
    bool use_free_space = false;         // a compressed set may run on into free bytes after it
    int workers = 1;                     // compressed sets re-encoded side by side
    std::vector<uint8_t> image;          // the image, without a copier header
    std::vector<uint8_t> copier_header;  // kept in front of the new image
};

struct InsertReport {
    std::vector<std::string> lines;  // to print in order, each a paragraph
    bool failed = false;             // an edit could not go back, or a file not be written
    bool written = false;            // the new image and its patch are on disk
};

// Reads every form, plans the edits, makes the new image and reads it back,
// then writes the image and the patch whole. Nothing is written when any
// edit is refused, when there is no edit, or on a dry run.
InsertReport run_insert(const InsertRequest& request);
