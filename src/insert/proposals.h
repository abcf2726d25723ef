// What one edited form asks of its resource, and why a form cannot go back.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "insert/resources.h"
#include "render/formats.h"

// A form whose content differs from what gfxrip writes for its resource.
struct Proposal {
    std::string form;                // its path under the folder
    std::vector<uint8_t> bytes;      // the resource's bytes as this form has them
    std::vector<uint8_t> carried;    // per byte, the bits this form carries
    std::vector<int> rounded;        // colours that lost bits on the way to 15
    std::vector<std::string> notes;  // what its line says besides the count
};

// An edit that cannot go back, named by its file.
struct Refusal {
    std::string file;
    std::string reason;
};

// The result of reading one form: nothing to do (absent, or the same
// content), a proposal, or a refusal.
struct FormRead {
    bool edited = false;
    Proposal proposal;
    std::string problem;  // non-empty: refused for this reason
    // A painted form's further reasons, one a cell (CellRefusals).
    std::vector<std::string> more_problems;
};

// A painted form's refusals, one a cell of the picture: each cell's first
// pixel that cannot go back, up to kCellsNamed cells, then a count of the
// rest, never of a single one.
class CellRefusals {
   public:
    static constexpr size_t kCellsNamed = 20;

    // A pixel of cell (any number that tells the cells apart) that cannot
    // go back, and why.
    void add(size_t cell, std::string problem);
    bool empty() const { return named_.empty(); }
    // The first reason into problem, the others into more.
    void fill(std::string& problem, std::vector<std::string>& more) const;

   private:
    std::set<size_t> cells_;
    std::vector<std::string> named_;
};

// The bits a graphics form carries: those of each pixel it changed (a
// pixel's four bits lie one in each of its row's four plane bytes), so that
// two forms that change different pixels of a tile agree. Bytes past the
// last whole tile are carried where they changed.
std::vector<uint8_t> changed_pixel_bits(const std::vector<uint8_t>& original,
                                        const std::vector<uint8_t>& bytes);

// A raw file (.PAL, .GFX, .TIS) that must be the resource's size; it carries
// every bit, a graphics set's only those of its changed pixels.
FormRead read_raw_form(const Resource& resource, const std::string& form,
                       const std::vector<uint8_t>& bytes);

// A palette's colours from any colour form: colours equal to what the
// resource's words give keep their words exactly (bit 15 too); others go to
// the nearest 15-bit colour, keeping the bits outside kColourBits. given says, per colour, whether
// the form holds it (an editor may drop unused palette entries).
FormRead colours_form(const Resource& palette, const std::string& form,
                      const std::vector<Colour>& colours, const std::vector<bool>& given);
