// Start-up steps of a run: the graphics library, the banner, the folder
// tree and the image check.
#pragma once

// File name of the cartridge image, looked up in the current folder.
extern const char ROM_FILE_NAME[];

// Starts Allegro without a display; false when it cannot start at all.
bool start_graphics_library();

// Shows the banner in green and waits for ENTER.
void SHOW_DISCLAIMER_TEXT();

// Creates the output folder tree under the current folder; folders that
// exist already are left as they are.
void create_output_folders();

// True when the image is open; otherwise shows the failure text in light
// red, waits for ENTER and returns false.
bool LOAD_ROM_IMAGE();
