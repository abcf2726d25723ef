/*
 * Draws seeded 8x8 pictures as colour indices and encodes them as 4-bit planar tiles.
 * draw_pictures rolls a variant and a kind for each picture from one generator, and the drawing
 * functions write their pixels through put. to_planar works only on finished pictures, so the
 * indices stay available as an independent reference for what the bytes should show.
 */
#include "pictures.h"

#include <iterator>

#include "rng.h"

namespace {

// 3x5 digit glyphs, one row per element, bit 2 the leftmost pixel.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// x and y must lie in 0-7, as nothing here checks them. The colour is cut to four bits, so 16
// would become 0.
void put(Picture& p, int x, int y, int colour) {
    p[static_cast<size_t>(8 * y + x)] = static_cast<uint8_t>(colour & 15);
}

// Fills rows 1 to 5 and three columns from left; digit must be 0-9. A glyph row of 6 (binary 110)
// sets the left and middle pixels.
void draw_digit(Picture& p, int left, int digit, int colour) {
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 3; x++)
            if (kDigits[digit][y] & (4 >> x)) put(p, left + x, y + 1, colour);
}

// The tile's number, so a viewer can tell which tile a cell names.
Picture number(size_t index, int variant) {
    Picture p{};
    if (variant & 1) p.fill(1);
    // Only two digits fit, so picture 137 shows 37.
    int n = static_cast<int>(index % 100);
    draw_digit(p, 1, n / 10, 12 + variant % 4);
    draw_digit(p, 5, n % 10, 12 + variant % 4);
    for (int x = 0; x < 8; x++) put(p, x, 7, 3);
    return p;
}

// Columns of a ramp: every row alike.
Picture stripes(int variant) {
    Picture p{};
    // The remainder plus 1 stays in 1-15, so index 0 never appears. Variant 3 gives the columns 4,
    // 6, 8, 10, 12, 14, 1, 3.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) put(p, x, y, 1 + (2 * x + variant) % 15);
    return p;
}

// Rows of a ramp: every row one colour.
Picture bands(int variant) {
    Picture p{};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) put(p, x, y, 1 + (2 * y + variant) % 15);
    return p;
}

Picture ring(int variant) {
    Picture p{};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // Doubled coordinates put the centre between pixels 3 and 4 without fractions. Pixel
            // (3, 2) gives 1 + 9 = 10 and falls in the inner disc, (2, 2) gives 18 and falls in
            // the ring, and the corner (0, 0) gives 98 and stays 0.
            int dx = 2 * x - 7, dy = 2 * y - 7;
            int d = dx * dx + dy * dy;
            if (d <= 16)
                put(p, x, y, 5 + variant);
            else if (d <= 49)
                put(p, x, y, 9 + variant % 6);
        }
    return p;
}

// Points right: lopsided on purpose, so every mirroring shows.
Picture arrow(int variant) {
    Picture p{};
    if (variant & 1) p.fill(2);
    for (int x = 0; x < 4; x++) {
        put(p, x, 3, 14 - variant);
        put(p, x, 4, 14 - variant);
    }
    // The head narrows by a pixel at each end per column: rows 0-7 at x = 4, rows 3-4 at x = 7.
    for (int x = 4; x < 8; x++)
        for (int y = x - 4; y <= 11 - x; y++) put(p, x, y, 15);
    // Shaft and head are the same upside down, so only this corner pixel reveals a vertical flip.
    put(p, 0, 0, 7);
    return p;
}

Picture bricks(int variant) {
    Picture p{};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // The lower course is shifted by two, which puts its upright joints at columns 1 and 5
            // instead of 3 and 7.
            int shift = (y / 4) % 2 ? 2 : 0;
            bool mortar = y % 4 == 3 || (x + shift) % 4 == 3;
            put(p, x, y, mortar ? 1 : 6 + variant + (y % 4));
        }
    return p;
}

Picture framed(int variant) {
    Picture p{};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            bool edge = x == 0 || y == 0 || x == 7 || y == 7;
            if (edge)
                put(p, x, y, 15);
            else if (x == y)
                put(p, x, y, 10 + variant % 5);
            else
                put(p, x, y, 1 + (x + y) / 2);
        }
    return p;
}

Picture checker(int variant) {
    Picture p{};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            if (((x / 2) + (y / 2)) % 2 == 0) put(p, x, y, 4 + variant);
    return p;
}

// Scattered dots, the one kind with no structure for the compressor to find.
Picture speckle(Rng& rng) {
    Picture p{};
    for (auto& v : p) v = next_below(rng, 3) == 0 ? static_cast<uint8_t>(next_below(rng, 16)) : 0;
    return p;
}

}  // namespace

std::vector<Picture> draw_pictures(uint64_t seed, size_t count) {
    using Drawer = Picture (*)(int variant);
    // Numbers come up most often, speckle (nothing for the packer to find) least.
    constexpr Drawer kDrawers[] = {stripes, stripes, bands,  bands,  ring,   ring,   arrow,
                                   arrow,   bricks,  bricks, framed, framed, checker};
    constexpr uint32_t kNumberRolls = 3;
    constexpr uint32_t kRolls = kNumberRolls + std::size(kDrawers) + 1;
    Rng rng{seed};
    std::vector<Picture> pictures;
    pictures.reserve(count);
    for (size_t i = 0; i < count; i++) {
        // Few variants per kind, so that tiles repeat as they do in real sets.
        int variant = static_cast<int>(next_below(rng, 6));
        // There are 17 rolls: 0-2 give a number, 3-15 pick from the 13 table entries and 16 gives
        // speckle. Listing a function twice in the table doubles its chance.
        uint32_t roll = next_below(rng, kRolls);
        if (roll < kNumberRolls)
            pictures.push_back(number(i, variant));
        else if (roll < kRolls - 1)
            pictures.push_back(kDrawers[roll - kNumberRolls](variant));
        else
            pictures.push_back(speckle(rng));
    }
    return pictures;
}

std::vector<uint8_t> to_planar(const std::vector<Picture>& pictures, size_t length) {
    std::vector<uint8_t> bytes(pictures.size() * 32, 0);
    for (size_t t = 0; t < pictures.size(); t++)
        for (size_t row = 0; row < 8; row++)
            for (size_t col = 0; col < 8; col++) {
                uint8_t index = pictures[t][8 * row + col];
                uint8_t bit = static_cast<uint8_t>(0x80 >> col);
                // Each row has two bytes for index bits 0 and 1, and two more 16 bytes later for
                // bits 2 and 3. Index 5 at row 2, column 3 of picture 1 sets bit 0x10 in bytes 36
                // and 52.
                size_t base = 32 * t + 2 * row;
                if (index & 1) bytes[base] |= bit;
                if (index & 2) bytes[base + 1] |= bit;
                if (index & 4) bytes[base + 16] |= bit;
                if (index & 8) bytes[base + 17] |= bit;
            }
    // A length that is no multiple of 32 cuts the last picture short: two pictures and a length of
    // 40 drop the final 24 bytes.
    bytes.resize(length);
    return bytes;
}
