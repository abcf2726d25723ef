// Every way the routine can make the next bytes of the target in one pass
// through its loop head, found by running it on stream bytes not yet
// chosen. The routine's own instructions are followed one by one; a stream
// byte is chosen only as far as the routine tests it (a branch on its bits,
// an output byte that must be the target's, an earlier place a copy must
// read), so each path through the routine is one kind of token, whatever
// the format. What a path leaves unchosen (flag bits read ahead, a half
// byte held) stays in the state for the next pass to choose.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cpu/snapshot.h"
#include "encode/stream_value.h"

// The interpreter's registers, flags and cells with stream bits in them.
struct ValueMachine {
    StreamValue a, x, y, x_stack, y_stack;
    StreamValue zero_test;  // Z is set when this is 0 at zero_width bits
    uint8_t zero_width = 16;
    StreamValue carry;  // 0 or 1
    // A compare's carry, worked out when an add needs it.
    bool carry_from_compare = false;
    StreamValue compared;
    uint16_t compared_with = 0;
    uint8_t compare_width = 16;
    uint8_t flags[8] = {};  // as the snapshot holds them; M is the width
    uint32_t pc = 0;
    uint32_t data_bank = 0;
    uint32_t direct_page = 0;
    int32_t cells[256] = {};
    std::vector<std::pair<uint8_t, StreamValue>> stream_cells;  // cells holding stream bits

    static ValueMachine from(const CpuSnapshot& s);
};

// A stream byte the search has placed: which bits are chosen and their
// values, and which of them the routine's output depends on.
struct PlacedByte {
    uint8_t value = 0;
    uint8_t chosen = 0;
    uint8_t matters = 0;
};

// A state at the loop head, as the search holds it.
struct HeadState {
    ValueMachine machine;
    uint32_t output = 0;  // output bytes made
    uint32_t cursor = 0;  // first stream byte not yet read
    // Bytes from window_base to the cursor (those with bits not yet chosen,
    // and a few before them).
    uint32_t window_base = 0;
    std::vector<PlacedByte> window;
    std::vector<StreamValue> nonzero;  // must end up other than 0
    // The first bytes of the region as chosen so far, for routines that
    // read their stream's head again (a table).
    std::shared_ptr<const std::vector<PlacedByte>> head;
};

struct CopyPlace {
    uint32_t from;
    uint32_t worth_from;  // output bytes, counted from the copy's first
};

// What the explorer needs of the search: the target, the stream's ground
// and the bytes chosen before the window (a slow walk, for rare reads).
struct TokenGround {
    const std::vector<uint8_t>* target = nullptr;
    uint32_t region = 0;      // first stream byte the search chooses
    uint32_t region_end = 0;  // one past the last it may choose
    const std::vector<bool>* pinned =
        nullptr;  // from region: bytes that must keep the image's value
    const std::vector<uint8_t>* image = nullptr;  // from region: the image's bytes
    bool* pins_met = nullptr;  // set when a path read a byte that must keep its value
    std::function<int(uint32_t offset)> chosen_byte;  // a byte before the window, or -1
    // Earlier places a copy may read for output position at, each with the
    // output a token copying from it must make before it is worth ending:
    // a closer place makes as much for no more.
    std::function<void(uint32_t at, std::vector<CopyPlace>& places)> copy_places;
    // The most stream bits worth spending to make the output up to at.
    std::function<uint32_t(uint32_t at)> cost_bound;
};

// What a run of passes read of the state it started from: the cells (and
// the accumulator) it read before writing them.
struct StateUse {
    std::bitset<256> cells_read, cells_written;
    bool a_read = false, a_written = false;
};

struct TokenEnd {
    HeadState state;
    bool returned = false;  // the routine returned instead of coming back
    uint64_t steps = 0;
    StateUse use;
};

constexpr uint32_t kHeadBytes = 64;

// Runs every path of one pass from `from`, calling found for each that
// comes back to the loop head (or returns) having stored only target
// bytes. Paths are cut at step_bound steps each and total_bound in all.
// Returns the steps run.
uint64_t explore_tokens(const TokenGround& ground, const HeadState& from, uint64_t step_bound,
                        uint64_t total_bound, const std::function<void(TokenEnd&)>& found);

// Drops from the window the bytes all of whose bits are chosen, but for a
// few just behind the cursor.
void trim_window(HeadState& state, uint32_t region);

// Whether the image's own state at a token start can follow this one: the
// bits still held chosen to be the image's (added to choices), counters and
// flags equal, the stream pointer `shift` bytes on. Only what the image's
// next passes read before writing is compared (use); a whole run proves
// every join.
bool joins_image_state(const HeadState& state, const CpuSnapshot& image, uint32_t shift,
                       const StateUse& use, std::vector<BitChoice>& choices);

// The stream bits a state still holds unchosen: those a later pass may
// choose.
int held_bits(const HeadState& state);
