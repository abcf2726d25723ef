#include "render/libpng_blocks.h"

#include <gtest/gtest.h>

#include <cstring>

#if defined(GFXRIP_SANITIZED)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A size no image asks for, so that no block of the encoder's is in the way.
constexpr png_alloc_size_t kOddSize = 12345;

// A block handed back is the one the next request of its size gets, and is
// whole again; one of another size is a block of its own. The kept blocks of
// many sizes first (as after images of many sizes) must not stop a new size
// from being kept.
TEST(LibpngBlocks, AGivenBackBlockServesTheNextRequestOfItsSize) {
    for (png_alloc_size_t size = 1000; size < 1100; ++size) {
        give_back_libpng_block(nullptr, take_libpng_block(nullptr, size));
    }
    void* first = take_libpng_block(nullptr, kOddSize);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0xAB, kOddSize);
    give_back_libpng_block(nullptr, first);
#if defined(GFXRIP_SANITIZED)
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "a use after its free would go unseen";
#endif
    void* again = take_libpng_block(nullptr, kOddSize);
    EXPECT_EQ(again, first);
    void* other = take_libpng_block(nullptr, kOddSize + 1);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    std::memset(again, 0, kOddSize);
    std::memset(other, 0, kOddSize + 1);
    give_back_libpng_block(nullptr, other);
    give_back_libpng_block(nullptr, again);
}

}  // namespace
