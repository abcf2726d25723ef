/*
 * Copies a run of the image byte by byte into an output held in memory, moving the bar with each
 * byte and stopping at the first one the image lacks. finish_output then saves or drops the whole.
 */
#include "extract/copy_job.h"

#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "extract/progress_bar.h"

JobResult EXTRACTGFXDIRECT(const char* gfx_name, const char* gfx__id, int32_t gfx_filesize,
                           int32_t ext_offset) {
    gfx_id = gfx__id;
    const int32_t bytes_writen_per_bar = progress_quota(gfx_filesize);
    uint8_t transfer[2] = {0, 0};
    gfx_memblock = transfer;

    // Sized to gfx_filesize zero bytes in memory; the copy adds the last byte.
    gfx_create(gfx_id, gfx_filesize > 0 ? static_cast<size_t>(gfx_filesize) : 0);
    progress_start(gfx_name);

    JobResult copied;
    const size_t length = copy_length(gfx_filesize);
    for (size_t i = 0; i < length; i++) {
        // Added in 64 bits so the sum cannot wrap to the image's start: 0xFFFFFFFF + 1 gives
        // 0x100000000.
        const uint64_t offset = static_cast<uint64_t>(static_cast<uint32_t>(ext_offset)) + i;
        if (rom_read(offset, gfx_memblock, 1) != 1) {
            copied = image_ended(static_cast<uint32_t>(offset));
            break;
        }
        gfx_write(static_cast<uint32_t>(i), gfx_memblock, 1);
        number_of_bytes_writen++;
        progress_step(bytes_writen_per_bar);
    }
    const int32_t bars = progress_end();

    const JobResult result = finish_output(copied, bars);
    // transfer ends with this call, so the global pointer to it is cleared.
    gfx_memblock = nullptr;
    return result;
}
