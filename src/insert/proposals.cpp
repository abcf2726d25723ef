/*
 * Compares an edited form with its resource's original bytes and answers with a FormRead:
 * unedited, a proposal or a problem. A proposal pairs the full new bytes with a mask of equal
 * length that says which bits the form speaks for. Raw graphics get that mask from
 * changed_pixel_bits, other raw files carry every bit, and colour forms carry the colour bits of
 * each word. CellRefusals works apart from these: add gathers reasons, and fill hands them out in
 * the shape FormRead keeps them.
 */
#include "insert/proposals.h"

#include "base/failure_lines.h"
#include "base/number_text.h"

// original must be at least as long as bytes; read_raw_form compares the sizes before it calls
// this.
std::vector<uint8_t> changed_pixel_bits(const std::vector<uint8_t>& original,
                                        const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> carried(bytes.size(), 0);
    const size_t whole = bytes.size() / kTileBytes * kTileBytes;
    for (size_t tile = 0; tile < whole; tile += kTileBytes) {
        for (size_t row = 0; row < kTileSide; ++row) {
            const size_t low = tile + 2 * row;
            const size_t high = low + kTileBytes / 2;
            // A bit position stands for one pixel across the four bytes, so their differences are
            // joined. If one byte differs by 0x80 and another by 0x01, all four masks become 0x81:
            // the two pixels are carried whole, including plane bits that kept their value.
            const uint8_t changed = static_cast<uint8_t>(
                (bytes[low] ^ original[low]) | (bytes[low + 1] ^ original[low + 1]) |
                (bytes[high] ^ original[high]) | (bytes[high + 1] ^ original[high + 1]));
            carried[low] = carried[low + 1] = carried[high] = carried[high + 1] = changed;
        }
    }
    for (size_t i = whole; i < bytes.size(); ++i) {
        carried[i] = bytes[i] == original[i] ? 0 : 0xFF;
    }
    return carried;
}

FormRead read_raw_form(const Resource& resource, const std::string& form,
                       const std::vector<uint8_t>& bytes) {
    FormRead read;
    if (bytes.size() != resource.original.size()) {
        // The reader stops a byte past the size: a larger file's own size
        // is not known here.
        const bool larger = bytes.size() > resource.original.size();
        read.problem = (larger ? "more than " + with_thousands(resource.original.size())
                               : with_thousands(bytes.size())) +
                       " bytes, where " + in_quotes(resource_name(resource)) + " takes " +
                       with_thousands(resource.original.size());
        return read;
    }
    // Equal bytes leave edited false and the proposal empty.
    if (bytes == resource.original) return read;
    read.edited = true;
    const bool pixels = resource.kind == ResourceKind::Graphics ||
                        resource.kind == ResourceKind::CompressedGraphics;
    read.proposal = {form,
                     bytes,
                     pixels ? changed_pixel_bits(resource.original, bytes)
                            : std::vector<uint8_t>(bytes.size(), 0xFF),
                     {},
                     {}};
    return read;
}

FormRead colours_form(const Resource& palette, const std::string& form,
                      const std::vector<Colour>& colours, const std::vector<bool>& given) {
    FormRead read;
    std::vector<uint8_t> bytes = palette.original;
    std::vector<int> rounded;
    for (int k = 0; k < kPaletteColours && static_cast<size_t>(k) < colours.size(); ++k) {
        // A colour the form does not hold keeps its original word. given needs an entry for each
        // colour visited.
        if (!given[k]) continue;
        const uint16_t word = read_word(&bytes[2 * k]);
        const Colour now = decode_colour(word);
        const Colour& wanted = colours[k];
        // The comparison is between decoded colours, so an untouched colour never passes through
        // encode_colour and its word stays exact.
        if (wanted == now) continue;
        // With bit 15 outside the colour, a word of 0x8000 and an encoded colour of 0x001F give
        // 0x801F.
        const uint16_t edited =
            static_cast<uint16_t>((word & ~kColourBits) | encode_colour(wanted));
        // A change that rounds back to the word it was is no change.
        if (edited == word) continue;
        if (!colour_fits_15_bits(wanted)) rounded.push_back(k);
        write_word(&bytes[2 * k], edited);
    }
    if (bytes == palette.original) return read;
    // The bits outside each word's colour and any byte past the colours are
    // the image's.
    std::vector<uint8_t> carried(bytes.size(), 0);
    // The mask covers all the colour words, also those left unchanged or not given. Testing i + 1
    // keeps an odd last byte out.
    for (size_t i = 0; i + 1 < bytes.size() && i < 2 * static_cast<size_t>(kPaletteColours);
         i += 2) {
        write_word(&carried[i], kColourBits);
    }
    read.edited = true;
    read.proposal = {form, std::move(bytes), std::move(carried), std::move(rounded), {}};
    return read;
}

void CellRefusals::add(size_t cell, std::string problem) {
    // insert reports false for a cell already known, so its first reason stands and later pixels
    // of it are ignored.
    if (!cells_.insert(cell).second) return;
    // One past the bound: a count never stands for a single cell.
    if (named_.size() <= kCellsNamed) named_.push_back(std::move(problem));
}

void CellRefusals::fill(std::string& problem, std::vector<std::string>& more) const {
    if (named_.empty()) return;
    // named_ holds up to 21 reasons. With 21 cells all are named; with 22, 20 are named and the
    // last line counts 2 more.
    const bool counted = cells_.size() > kCellsNamed + 1;
    const size_t shown = counted ? kCellsNamed : named_.size();
    problem = named_.front();
    // The first reason is already in problem, so more starts at the second. Whatever more held
    // before is replaced.
    more.assign(named_.begin() + 1, named_.begin() + static_cast<long>(shown));
    if (counted) {
        more.push_back(with_thousands(cells_.size() - kCellsNamed) +
                       " more cells hold pixels that cannot go back");
    }
}
