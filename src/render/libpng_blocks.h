// Memory for libpng and zlib, kept between images. Both ask for the same
// blocks for every image (zlib's state at level 9 is about 270 KB); freed,
// they would go back to the heap, whose top then shrinks and grows by a
// system call for each image (about 3,000 of them a run), and under
// AddressSanitizer every image would touch fresh pages. Handed back here, the
// next image takes them again.
#pragma once

#include <png.h>

// libpng's malloc_fn and free_fn (png_create_write_struct_2). A kept block is
// poisoned under AddressSanitizer, so that a use after its free is still
// caught. One process's blocks serve one image at a time.
png_voidp take_libpng_block(png_structp, png_alloc_size_t size);
void give_back_libpng_block(png_structp, png_voidp block);
