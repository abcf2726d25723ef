// Console transcripts split into lines, for checks of whole lines.
#pragma once

#include <string>
#include <vector>

#include "support/console_text.h"

// The text split at each "\n"; a final "\n" gives no empty last line.
std::vector<std::string> lines_of(const std::string& text);

// The banner as a run prints it, up to and including the line break after
// the prompt that a skipped wait prints.
extern const char kBanner[];

// The banner of a run whose command line named an image: image_line, the
// row about that image, in place of the request for the default one.
std::string banner_naming(const std::string& image_line);
