// The banner a run starts with: what the program does, and which image it
// reads.
#pragma once

#include <string>

// The banner's line about an image the command line named: the path with
// its control characters escaped, its start cut to fit 80 columns.
std::string image_banner_line(const std::string& path);

// Shows the banner in green and waits for ENTER. Its line about the image
// names given_image, or asks for the default one in the current folder.
void SHOW_DISCLAIMER_TEXT(const std::string& given_image = "");
