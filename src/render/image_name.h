// Where the image of one level tile goes.
#pragma once

#include <string>

// sz_imagefolder, the index with leading zeros to four digits, ".PNG".
// Indices above 9999 keep all their digits.
std::string form_png_name(const char* sz_imagefolder, int curtile);
