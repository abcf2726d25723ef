// make_format_image FORMAT OUT.smc: writes the stand-in image remade for a
// test format (format_image.h), so that gfxrip and gfxrip --insert can be run
// on it. Prints each set's raw and stream sizes.
#include <cstdio>
#include <string>

#include "format_image.h"
#include "support/file_bytes.h"

int main(int argc, char** argv) {
    const TestFormat* format = argc == 3 ? test_format(argv[1]) : nullptr;
    if (format == nullptr) {
        std::fprintf(stderr, "usage: make_format_image FORMAT OUT.smc\nformats:");
        for (size_t k = 0; k < kTestFormatCount; k++)
            std::fprintf(stderr, " %s", kTestFormats[k].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const FormatImage made = format_image(*format);
    if (made.image.empty()) {
        std::fprintf(stderr, "%s\n", made.problem.c_str());
        return 1;
    }
    for (const FormatSetStream& set : made.sets)
        std::printf("%-36s %6zu %6zu\n", set.path, set.raw_size, set.stream_size);
    write_bytes(argv[2], made.image);
    if (!made.problem.empty()) {
        std::fprintf(stderr, "written, but %s\n", made.problem.c_str());
        return 1;
    }
    return 0;
}
