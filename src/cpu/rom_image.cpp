/*
 * Holds the program-wide image; loading replaces it by a move.
 */
#include "cpu/rom_image.h"

#include <utility>

RomImage ROM;

void rom_close() {
    ROM.bytes.clear();
    ROM.bytes.shrink_to_fit();
}

void rom_load(std::vector<uint8_t> bytes) {
    ROM.bytes = std::move(bytes);
}
