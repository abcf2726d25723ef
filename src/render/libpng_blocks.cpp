#include "render/libpng_blocks.h"

// Its poisoning macros do nothing unless AddressSanitizer is on.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// About twice what one image asks for at once. When full, the block kept
// longest goes, so that sizes no image asks for any more make way for new ones.
constexpr size_t kMaxKept = 32;

class BlockCache {
   public:
    void* take(size_t size) {
        for (size_t i = kept_.size(); i-- > 0;) {  // the newest first
            if (kept_[i].second != size) continue;
            void* block = kept_[i].first;
            kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
            ASAN_UNPOISON_MEMORY_REGION(block, size);
            lent_.emplace_back(block, size);
            return block;
        }
        void* block = std::malloc(size);
        if (block != nullptr) lent_.emplace_back(block, size);
        return block;
    }

    void give_back(void* block) {
        for (size_t i = 0; i < lent_.size(); ++i) {
            if (lent_[i].first != block) continue;
            const size_t size = lent_[i].second;
            lent_[i] = lent_.back();
            lent_.pop_back();
            if (kept_.size() == kMaxKept) {
                ASAN_UNPOISON_MEMORY_REGION(kept_.front().first, kept_.front().second);
                std::free(kept_.front().first);
                kept_.erase(kept_.begin());
            }
            ASAN_POISON_MEMORY_REGION(block, size);
            kept_.emplace_back(block, size);  // oldest first
            return;
        }
        std::free(block);
    }

   private:
    std::vector<std::pair<void*, size_t>> kept_, lent_;  // block and size
};

// Never destroyed: its blocks are still held as the process ends, and the
// leak checker finds them through it.
BlockCache& cache() {
    static BlockCache* const blocks = new BlockCache;
    return *blocks;
}

}  // namespace

png_voidp take_libpng_block(png_structp, png_alloc_size_t size) {
    return cache().take(size);
}

void give_back_libpng_block(png_structp, png_voidp block) {
    if (block != nullptr) cache().give_back(block);
}
