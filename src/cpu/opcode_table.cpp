/*
 * Maps each opcode byte to its handler and runs one instruction through that map. The table is
 * written out in opcode order, and a second list, expanded from the accepted and refused macros,
 * is compared with it during compilation, so a run pays nothing for the check. In a run,
 * exc_opcode takes the opcode, calls its handler and turns a read past the image end into a result
 * code of its own. It learns of such a read from rom_read_short, which fetches and data reads set
 * and a reset or snapshot restore clears.
 */
#include "cpu/opcode_table.h"

#include <cassert>
#include <cstddef>

#include "cpu/handlers.h"
#include "cpu/state.h"

// Entry i is the handler of opcode i, eight opcodes to a line.
// clang-format off
constexpr std::array<OpcodeHandler, 256> opcodefunctptr = {
    OPCODE00, OPCODE01, OPCODE02, OPCODE03, OPCODE04, OPCODE05, OPCODE06, OPCODE07,
    OPCODE08, OPCODE09, OPCODE0A, OPCODE0B, OPCODE0C, OPCODE0D, OPCODE0E, OPCODE0F,
    OPCODE10, OPCODE11, OPCODE12, OPCODE13, OPCODE14, OPCODE15, OPCODE16, OPCODE17,
    OPCODE18, OPCODE19, OPCODE1A, OPCODE1B, OPCODE1C, OPCODE1D, OPCODE1E, OPCODE1F,
    OPCODE20, OPCODE21, OPCODE22, OPCODE23, OPCODE24, OPCODE25, OPCODE26, OPCODE27,
    OPCODE28, OPCODE29, OPCODE2A, OPCODE2B, OPCODE2C, OPCODE2D, OPCODE2E, OPCODE2F,
    OPCODE30, OPCODE31, OPCODE32, OPCODE33, OPCODE34, OPCODE35, OPCODE36, OPCODE37,
    OPCODE38, OPCODE39, OPCODE3A, OPCODE3B, OPCODE3C, OPCODE3D, OPCODE3E, OPCODE3F,
    OPCODE40, OPCODE41, OPCODE42, OPCODE43, OPCODE44, OPCODE45, OPCODE46, OPCODE47,
    OPCODE48, OPCODE49, OPCODE4A, OPCODE4B, OPCODE4C, OPCODE4D, OPCODE4E, OPCODE4F,
    OPCODE50, OPCODE51, OPCODE52, OPCODE53, OPCODE54, OPCODE55, OPCODE56, OPCODE57,
    OPCODE58, OPCODE59, OPCODE5A, OPCODE5B, OPCODE5C, OPCODE5D, OPCODE5E, OPCODE5F,
    OPCODE60, OPCODE61, OPCODE62, OPCODE63, OPCODE64, OPCODE65, OPCODE66, OPCODE67,
    OPCODE68, OPCODE69, OPCODE6A, OPCODE6B, OPCODE6C, OPCODE6D, OPCODE6E, OPCODE6F,
    OPCODE70, OPCODE71, OPCODE72, OPCODE73, OPCODE74, OPCODE75, OPCODE76, OPCODE77,
    OPCODE78, OPCODE79, OPCODE7A, OPCODE7B, OPCODE7C, OPCODE7D, OPCODE7E, OPCODE7F,
    OPCODE80, OPCODE81, OPCODE82, OPCODE83, OPCODE84, OPCODE85, OPCODE86, OPCODE87,
    OPCODE88, OPCODE89, OPCODE8A, OPCODE8B, OPCODE8C, OPCODE8D, OPCODE8E, OPCODE8F,
    OPCODE90, OPCODE91, OPCODE92, OPCODE93, OPCODE94, OPCODE95, OPCODE96, OPCODE97,
    OPCODE98, OPCODE99, OPCODE9A, OPCODE9B, OPCODE9C, OPCODE9D, OPCODE9E, OPCODE9F,
    OPCODEA0, OPCODEA1, OPCODEA2, OPCODEA3, OPCODEA4, OPCODEA5, OPCODEA6, OPCODEA7,
    OPCODEA8, OPCODEA9, OPCODEAA, OPCODEAB, OPCODEAC, OPCODEAD, OPCODEAE, OPCODEAF,
    OPCODEB0, OPCODEB1, OPCODEB2, OPCODEB3, OPCODEB4, OPCODEB5, OPCODEB6, OPCODEB7,
    OPCODEB8, OPCODEB9, OPCODEBA, OPCODEBB, OPCODEBC, OPCODEBD, OPCODEBE, OPCODEBF,
    OPCODEC0, OPCODEC1, OPCODEC2, OPCODEC3, OPCODEC4, OPCODEC5, OPCODEC6, OPCODEC7,
    OPCODEC8, OPCODEC9, OPCODECA, OPCODECB, OPCODECC, OPCODECD, OPCODECE, OPCODECF,
    OPDODED0, OPDODED1, OPDODED2, OPDODED3, OPDODED4, OPDODED5, OPDODED6, OPDODED7,
    OPDODED8, OPDODED9, OPDODEDA, OPDODEDB, OPDODEDC, OPDODEDD, OPDODEDE, OPDODEDF,
    OPCODEE0, OPCODEE1, OPCODEE2, OPCODEE3, OPCODEE4, OPCODEE5, OPCODEE6, OPCODEE7,
    OPCODEE8, OPCODEE9, OPCODEEA, OPCODEEB, OPCODEEC, OPCODEED, OPCODEEE, OPCODEEF,
    OPCODEF0, OPCODEF1, OPCODEF2, OPCODEF3, OPCODEF4, OPCODEF5, OPCODEF6, OPCODEF7,
    OPCODEF8, OPCODEF9, OPCODEFA, OPCODEFB, OPCODEFC, OPCODEFD, OPCODEFE, OPCODEFF,
};
// clang-format on

namespace {

struct ListedHandler {
    int opcode;
    OpcodeHandler handler;
};

// The lists pair each name with its own digits. Every opcode listed once and
// every slot equal to its listed handler: a slot left empty or filled with the
// wrong handler fails to compile.
#define GFXRIP_LISTED(prefix, hex) ListedHandler{0x##hex, prefix##hex},
constexpr ListedHandler kListed[] = {GFXRIP_ACCEPTED_OPCODES(GFXRIP_LISTED)
                                         GFXRIP_REFUSED_OPCODES(GFXRIP_LISTED)};
#undef GFXRIP_LISTED

constexpr bool table_matches_lists() {
    std::array<int, 256> times_listed{};
    for (const ListedHandler& listed : kListed) {
        // An opcode above 0xFF would index outside the array, which a constant expression may not
        // do, so that stops the build as well.
        times_listed[static_cast<size_t>(listed.opcode)] += 1;
        if (opcodefunctptr[static_cast<size_t>(listed.opcode)] != listed.handler) return false;
    }
    // The entry count alone would let a duplicate hide a gap: with 0x10 listed twice and 0x11 left
    // out there are still 256 entries, but the tallies are 2 and 0.
    for (int times : times_listed) {
        if (times != 1) return false;
    }
    return true;
}

static_assert(std::size(kListed) == 256, "every opcode is listed once");
static_assert(table_matches_lists(), "opcodefunctptr disagrees with the handler lists");

}  // namespace

// ReadOpcode must have run first: handlers take their operands from the bytes it fetched and count
// ProgramCounter on from just past the opcode.
int32_t exc_opcode(int32_t opcode) {
    assert(opcode >= 0 && opcode <= 0xFF);
    // A fetch that ran past the image end has no instruction to run.
    if (rom_read_short) return STEP_IMAGE_ENDED;
    // The mask keeps the index inside the table where the assert is compiled out: 0x1A9 would run
    // the handler of 0xA9.
    int32_t retval = opcodefunctptr[static_cast<size_t>(opcode) & 0xFFu]();
    // The handler's own data read may have come up short, as in LDA abs,Y. Its result code is
    // replaced, but the registers it changed stay changed.
    if (rom_read_short) return STEP_IMAGE_ENDED;
    return retval;
}
