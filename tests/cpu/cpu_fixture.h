// A processor with an in-memory image and output file, and a way to state
// what a case expects: the whole state, compared field by field.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/catalogue.h"

// Everything a step may change, read by the tests themselves (the
// program's own CpuSnapshot is code under test, and holds no output).
struct MachineState {
    uint32_t a = 0, x = 0, y = 0, dp = 0, db = 0, pc = 0;
    uint8_t pn = 0, pv = 0, pm = 0, px = 0, pd = 0, pi = 0, pz = 0, carry = 0;
    uint32_t xstack = 0, ystack = 0;
    std::array<int32_t, 256> cells{};
    std::vector<uint8_t> out;
    int32_t written = 0;
};

// The part of a snapshot that a case sets before, or expects to change after.
struct Change {
    std::optional<uint32_t> a, x, y, dp, db, pc, xstack, ystack;
    std::optional<uint8_t> pn, pv, pm, px, pd, pi, pz, carry;
    std::map<int, int32_t> cells;
    std::optional<std::vector<uint8_t>> out;
    std::optional<int32_t> written;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> rom;  // before only

    Change& A(uint32_t v) { return a = v, *this; }
    Change& X(uint32_t v) { return x = v, *this; }
    Change& Y(uint32_t v) { return y = v, *this; }
    Change& DP(uint32_t v) { return dp = v, *this; }
    Change& DB(uint32_t v) { return db = v, *this; }
    Change& Pc(uint32_t v) { return pc = v, *this; }
    Change& XS(uint32_t v) { return xstack = v, *this; }
    Change& YS(uint32_t v) { return ystack = v, *this; }
    Change& N(bool v) { return pn = v, *this; }
    Change& V(bool v) { return pv = v, *this; }
    Change& M(bool v) { return pm = v, *this; }
    Change& XF(bool v) { return px = v, *this; }
    Change& D(bool v) { return pd = v, *this; }
    Change& I(bool v) { return pi = v, *this; }
    Change& Z(bool v) { return pz = v, *this; }
    Change& C(bool v) { return carry = v, *this; }
    Change& Cell(int n, int32_t v) { return cells[n] = v, *this; }
    Change& Out(std::vector<uint8_t> v) { return out = std::move(v), *this; }
    Change& Written(int32_t v) { return written = v, *this; }
    Change& Rom(uint32_t offset, std::vector<uint8_t> bytes) {
        rom.emplace_back(offset, std::move(bytes));
        return *this;
    }
};

MachineState snapshot();
void restore(const MachineState& s);
void apply(const Change& c, MachineState& s);
// Field-by-field comparison; each mismatch names the field.
void expect_state(const MachineState& want, const MachineState& got);

// Where the routine starts, and where every JMP lands: its main loop, seven
// bytes on. Taken from the stand-in's statement, not the interpreter's.
constexpr uint32_t kEntry = standin::kRoutineOffset;
constexpr uint32_t kRoutineLoop = kEntry + 7;

// Where single instructions are placed in the image, and the image's size.
constexpr uint32_t kCode = 0x8000;
constexpr size_t kImageSize = 0x30000;
// A cartridge-sized image, for code placed at the routine's entry: a fetch
// needs four bytes, so code must not sit in the image's last three.
constexpr size_t kCartridgeSize = 0x400000;

class CpuTest : public testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;

    // A state with a distinct value in every field, so that any field a step
    // should not touch shows up when it changes.
    static MachineState base_state();

    void put_rom(uint32_t offset, const std::vector<uint8_t>& bytes);
    // One step as the decompression job takes it.
    int32_t step();
    // Steps until a result other than 1; gives up after limit steps.
    int32_t run(uint64_t limit, uint64_t* steps = nullptr);

    std::array<uint8_t, 4> opcode_buffer{};
    std::array<uint8_t, 2> rom_buffer{};
    std::array<uint8_t, 2> gfx_buffer{};
};
