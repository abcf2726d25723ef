/*
 * Builds a level tile's image path by plain joining, so sz_imagefolder must end in its slash.
 */
#include "render/image_name.h"

#include <cstdio>

std::string form_png_name(const char* sz_imagefolder, int curtile) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", curtile);
    return std::string(sz_imagefolder) + digits + ".PNG";
}
