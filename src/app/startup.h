// Start-up steps of a run: the banner, the image check, the output folder
// and the folder tree.
#pragma once

#include <string>

#include "app/image_identity.h"

// File name of the cartridge image read when the command line names none,
// looked up in the current folder.
extern const char ROM_FILE_NAME[];

// The banner's line about an image the command line named: the path with
// its control characters escaped, its start cut to fit 80 columns.
std::string image_banner_line(const std::string& path);

// Shows the banner in green and waits for ENTER. Its line about the image
// names given_image, or asks for the default one in the current folder.
void SHOW_DISCLAIMER_TEXT(const std::string& given_image = "");

// Creates the output folder tree under the current folder; folders that
// exist already are left as they are. At the first folder that cannot be
// made, says which and why (report_failure) and returns false.
bool create_output_folders();

// Prints line in the error colour, then the closing prompt, and waits.
void report_failure(const std::string& line);

// Reads the image at path into ROM and checks it: true when the run can go
// on (after a note about a copier header, or a warning about the internal
// header); otherwise the failure line has been shown and nothing was created.
// identity, when given, receives what the run's record says of the image.
bool LOAD_ROM_IMAGE(const std::string& path, gfxrip::ImageIdentity* identity = nullptr);

// Creates dir with its parents and makes it the current folder, so that
// every output path lands below it (an empty dir is the current folder),
// then takes the folder's lock. False, with the line said, when the folder
// cannot be used or another run holds its lock.
bool enter_output_folder(const std::string& dir);
