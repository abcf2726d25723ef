// Sizes in the reasons the way back gives are written as every other line
// writes them: grouped by threes ("65,535 bytes").
#include <gtest/gtest.h>

#include <string>

#include "insert/palette_forms.h"

namespace {

TEST(SizeLines, APaletteTooLargeIsRefusedWithItsBoundGrouped) {
    const std::string text(70000, ' ');
    EXPECT_EQ(read_gimp_palette(text).problem,
              "more than 65,535 bytes, far more than a palette takes");
    EXPECT_EQ(read_jasc_palette(text).problem,
              "more than 65,535 bytes, far more than a palette takes");
}

}  // namespace
