// The stream format of programs/rle_decoder.s, and sample data for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes bytes greedily and makes repeatable sample data to feed the encoder. A run of three or
// more becomes 0x80 plus its length, then the byte; anything else is gathered into a block led by
// its plain length, and 0x00 ends the stream. Thus 5 5 5 5 1 2 becomes 84 05 02 01 02 00 in hex.
// Lengths stop at 0x7F because bit 7 marks a run.
inline std::vector<uint8_t> rle_encode(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    size_t i = 0;
    auto run_at = [&](size_t p) {
        size_t r = 1;
        while (p + r < data.size() && data[p + r] == data[p] && r < 0x7F) ++r;
        return r;
    };
    while (i < data.size()) {
        size_t r = run_at(i);
        if (r >= 3) {
            out.push_back(static_cast<uint8_t>(0x80 | r));
            out.push_back(data[i]);
            i += r;
            continue;
        }
        // No run of three starts here, so the block takes at least one byte and its length is
        // never the 0x00 that ends the stream.
        size_t start = i;
        while (i < data.size() && i - start < 0x7F && run_at(i) < 3) ++i;
        out.push_back(static_cast<uint8_t>(i - start));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                   data.begin() + static_cast<std::ptrdiff_t>(i));
    }
    out.push_back(0x00);
    return out;
}

// Graphics-like data: stretches of varied bytes between runs of one byte.
inline std::vector<uint8_t> rle_sample(size_t size, uint32_t seed) {
    std::vector<uint8_t> data;
    uint32_t s = seed;
    auto next = [&s]() {
        s = s * 1103515245u + 12345u;
        return (s >> 16) & 0x7FFFu;
    };
    while (data.size() < size) {
        size_t literals = next() % 24;
        for (size_t k = 0; k < literals && data.size() < size; ++k) {
            data.push_back(static_cast<uint8_t>(next()));
        }
        // Runs reach 199 bytes, past the 127 one code can hold, so some need splitting.
        size_t run = next() % 200;
        uint8_t value = static_cast<uint8_t>(next());
        for (size_t k = 0; k < run && data.size() < size; ++k) data.push_back(value);
    }
    return data;
}
