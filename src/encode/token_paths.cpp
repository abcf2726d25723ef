/*
 * Runs a 65816 routine on values that may contain free stream bits, looking for stream bytes that
 * make it produce a target output. An Explorer takes paths from a stack and interprets each until
 * it returns to the loop head, returns to its caller or fails. Stores fix bits to match the
 * target, while branches, indices and copy addresses that depend on free bits split the path. Each
 * end that survives goes to the found callback with its state and the registers and cells it
 * relied on. joins_image_state compares such a state with a snapshot, and trim_window and
 * held_bits look after its window of placed bytes.
 */
#include "encode/token_paths.h"

#include <algorithm>
#include <cstring>

#include "cpu/rom_image.h"
#include "cpu/routine.h"

namespace {

// Places in the flags array, which the snapshot and the machine share. Z and C are read here just
// once, in ValueMachine::from; afterwards they live in zero_test and carry, because they may
// depend on free bits.
constexpr int kFlagN = 0, kFlagM = 2, kFlagZ = 6, kFlagC = 7;
// Bytes kept before the cursor once all their bits are chosen, for a
// routine that reads a little behind itself.
constexpr uint32_t kKeptBehind = 8;
// A value tried bit by bit (an index, a compare's carry) has at most this
// many unchosen bits.
constexpr int kMostTriedBits = 8;

// One line of choices from the starting head. constraint_bits is a coarse filter: ids 5 and 69
// share a place in it, so a hit means that a constraint may be touched, not that one is.
struct Path {
    HeadState s;
    uint64_t steps = 0;
    uint64_t constraint_bits = 0;  // bit ids of the constraints, folded to 64
    StateUse use;
    uint32_t quiet_until = 0;  // no pass ends by a branch before this much output
};

void collect_bits(const StreamValue& v, std::vector<uint32_t>& bits) {
    for (int i = 0; i < v.count; ++i) bits.push_back(v.terms[i].bit);
}

// Searches depth first: the path pushed last is followed next. The ground and the callback are
// held by reference and must outlive the run. Values are settled through bit(), which answers for
// the path cur_ points to, so cur_ has to be set before any settling.
class Explorer final : public BitLookup {
   public:
    Explorer(const TokenGround& ground, uint64_t step_bound, uint64_t total_bound,
             const std::function<void(TokenEnd&)>& found)
        : g_(ground), step_bound_(step_bound), total_bound_(total_bound), found_(found) {}

    uint64_t run(const HeadState& from) {
        // The bits still open at the start were placed by earlier passes, so path_cost does not
        // charge them to this one.
        held_from_ = static_cast<uint32_t>(held_bits(from));
        stack_.push_back({from, 0, 0, {}, 0});
        // total_ counts instructions over all paths. When it reaches the bound, the paths still
        // waiting are dropped without a call to found_.
        while (!stack_.empty() && total_ < total_bound_) {
            Path p = std::move(stack_.back());
            stack_.pop_back();
            follow(p);
        }
        return total_;
    }

    int bit(uint32_t id) const override {
        // Id 83 is bit 3 of the byte at offset 10. The window answers first, with -1 for a bit
        // still open; a byte outside it is known as a whole or not at all.
        const uint32_t at = id >> 3;
        const int k = static_cast<int>(id & 7);
        const HeadState& s = cur_->s;
        if (at >= s.window_base && at < s.window_base + s.window.size()) {
            const PlacedByte& b = s.window[at - s.window_base];
            return (b.chosen >> k & 1) ? (b.value >> k & 1) : -1;
        }
        const int byte = known_byte(s, at);
        return byte < 0 ? -1 : (byte >> k & 1);
    }

   private:
    // ---- the stream -------------------------------------------------------

    int known_byte(const HeadState& s, uint32_t at) const {
        // Outside the region the image itself is read. Inside it, a head byte counts when all its
        // bits are chosen, and after that the ground's own lookup is asked, if there is one.
        if (at < g_.region || at >= g_.region_end) {
            uint8_t b = 0;
            return rom_read(at, &b, 1) == 1 ? b : -1;
        }
        if (s.head && at - g_.region < s.head->size()) {
            const PlacedByte& b = (*s.head)[at - g_.region];
            if (b.chosen == 0xFF) return b.value;
        }
        return g_.chosen_byte ? g_.chosen_byte(at) : -1;
    }

    // The byte at an image offset as a value, placing new stream bytes up to
    // it; false when it lies past what the search may take.
    bool stream_byte(Path& p, uint32_t at, StreamValue& v) {
        HeadState& s = p.s;
        v = StreamValue::known(0, 8);
        // Past what the search may place the image's bytes stand.
        if (at >= g_.region && at < g_.region_end && at >= s.cursor) {
            // Every byte from the cursor up to the wanted one is placed, even if the routine skips
            // some, so the window has no gaps and the cursor ends one past the byte read.
            while (s.cursor <= at) {
                PlacedByte b;
                const uint32_t k = s.cursor - g_.region;
                // A pinned byte enters with the image's value and all its bits fixed, so a later
                // choice that disagrees with it fails in choose.
                if ((*g_.pinned)[k]) {
                    b = {(*g_.image)[k], 0xFF, 0xFF};
                    if (g_.pins_met != nullptr) *g_.pins_met = true;
                }
                // An empty window has no valid base, so the first byte placed sets it.
                if (s.window.empty()) s.window_base = s.cursor;
                s.window.push_back(b);
                ++s.cursor;
            }
        }
        if (at >= s.window_base && at < s.window_base + s.window.size()) {
            const PlacedByte& b = s.window[at - s.window_base];
            // Chosen bits go into the constant and each open one becomes a term at its own place,
            // which makes the byte a pattern. With chosen 0xF0 and value 0xA0 the result is 0xA0
            // plus terms of 1, 2, 4 and 8.
            v.constant = static_cast<uint16_t>(b.value & b.chosen);
            for (int k = 0; k < 8; ++k) {
                if (!(b.chosen >> k & 1))
                    v.terms[v.count++] = {stream_bit(at, k), uint16_t(1u << k)};
            }
            return true;
        }
        const int byte = known_byte(s, at);
        if (byte < 0) return false;
        v.constant = static_cast<uint16_t>(byte);
        return true;
    }

    // A copy of the path for another choice: its constraints come along
    // only as far as the choice leaves them open (carry_constraints).
    static Path fork_of(Path& p) {
        // The constraints are moved aside during the copy, so the fork starts with an empty list.
        // carry_constraints must fill it before the fork goes on the stack, or the fork would
        // forget what the path had ruled out.
        std::vector<StreamValue> saved = std::move(p.s.nonzero);
        p.s.nonzero.clear();
        Path q = p;
        p.s.nonzero = std::move(saved);
        return q;
    }

    bool carry_constraints(const Path& from, Path& to) {
        // The constraints are settled with the fork's bits, not the parent's. cur_ is left on the
        // fork, so a caller that goes on with the parent must set it back.
        cur_ = &to;
        for (const StreamValue& v : from.s.nonzero) {
            const StreamValue w = settled(v, *this);
            if (w.count == 0 && !w.opaque) {
                // All bits of this constraint are chosen: a zero sum breaks it and ends the fork,
                // any other has met it for good.
                if ((w.constant & w.mask()) == 0) return false;
                continue;
            }
            to.s.nonzero.push_back(w);
        }
        return true;
    }

    // Fixes bits; false when one was chosen otherwise or a constraint broke.
    bool choose(Path& p, const BitChoice* choices, int count) {
        HeadState& s = p.s;
        bool touched = false;
        for (int i = 0; i < count; ++i) {
            const uint32_t at = choices[i].bit >> 3;
            const uint8_t m = static_cast<uint8_t>(1u << (choices[i].bit & 7));
            // Bits can be fixed in the window alone. A false return may come after some bits were
            // already set, so the caller must give the path up.
            if (at < s.window_base || at >= s.window_base + s.window.size()) return false;
            PlacedByte& b = s.window[at - s.window_base];
            const uint8_t v = choices[i].value ? m : 0;
            if (b.chosen & m) {
                if ((b.value & m) != v) return false;
                b.matters |= m;
                continue;
            }
            b.chosen |= m;
            b.matters |= m;
            b.value = static_cast<uint8_t>((b.value & ~m) | v);
            // The constraints are looked at again only when the filter says that one may use this
            // bit. Constraints that came with the starting head are not in the filter; they are
            // settled when a fork carries them over and in finish.
            touched |= (p.constraint_bits >> (choices[i].bit & 63)) & 1;
        }
        return !touched || check_nonzero(p);
    }

    bool check_nonzero(Path& p) {
        cur_ = &p;
        auto& list = p.s.nonzero;
        for (size_t i = 0; i < list.size();) {
            list[i] = settled(list[i], *this);
            if (list[i].count == 0 && !list[i].opaque) {
                if ((list[i].constant & list[i].mask()) == 0) return false;
                // The last constraint takes the place of the one that was met, and i stays put so
                // that it is tested too.
                list[i] = list.back();
                list.pop_back();
                continue;
            }
            ++i;
        }
        return true;
    }

    // Adds v != 0; false when the constraints on v's bits leave no choice.
    bool add_nonzero(Path& p, StreamValue v) {
        if (v.opaque) return false;
        auto& list = p.s.nonzero;
        list.push_back(v);
        for (int i = 0; i < v.count; ++i) p.constraint_bits |= uint64_t{1} << (v.terms[i].bit & 63);
        // Trying every choice is kept to 4096 sums. A longer constraint stays in the list and is
        // tested as its bits are chosen.
        if (v.count > 12) return true;
        // Constraints on the same bits, each ruling out one sum: once they
        // are as many as the choices, try them all.
        size_t same = 0;
        for (const StreamValue& o : list) {
            if (o.count != v.count || o.width != v.width) continue;
            bool match = true;
            for (int i = 0; i < v.count && match; ++i) {
                match = o.terms[i].bit == v.terms[i].bit &&
                        o.terms[i].coefficient == v.terms[i].coefficient;
            }
            same += match;
        }
        // v is in the list by now and counts itself. With distinct powers of two a constraint
        // rules out one choice, so three on the same two bits still leave one of four. For one bit
        // at width 8, b != 0 and b + 0xFF != 0 make two and rule out both choices.
        if (same < (size_t{1} << v.count)) return true;
        for (uint32_t choice = 0; choice < (1u << v.count); ++choice) {
            uint32_t sum = 0;
            for (int i = 0; i < v.count; ++i) {
                if (choice >> i & 1) sum += v.terms[i].coefficient;
            }
            bool all = true;
            for (const StreamValue& o : list) {
                if (o.count != v.count || o.width != v.width) continue;
                bool match = true;
                for (int i = 0; i < v.count && match; ++i) match = o.terms[i].bit == v.terms[i].bit;
                if (match && ((o.constant + sum) & o.mask()) == 0) all = false;
            }
            if (all) return true;
        }
        return false;
    }

    // Paths for each choice of v's free bits, when few: the caller's path
    // takes the first, the others wait on the stack. False when v is opaque
    // or has too many.
    bool try_each(Path& p, StreamValue v) {
        // A fork keeps the program counter and runs the same instruction again with the bits
        // known, so callers must come here before they change the machine. False ends the caller's
        // path alone; forks already pushed stay.
        cur_ = &p;
        v = settled(v, *this);
        if (v.opaque || v.count > kMostTriedBits) return false;
        if (v.count == 0) return true;
        const int n = v.count;
        BitChoice c[kMaxTerms];
        // Three free bits give eight paths: choices 7 down to 1 are pushed and 0 stays with the
        // caller, so choice 1 is the next to be popped.
        for (uint32_t choice = (1u << n) - 1; choice > 0; --choice) {
            Path q = fork_of(p);
            for (int i = 0; i < n; ++i) c[i] = {v.terms[i].bit, uint8_t(choice >> i & 1)};
            if (choose(q, c, n) && carry_constraints(p, q)) stack_.push_back(std::move(q));
        }
        cur_ = &p;
        for (int i = 0; i < n; ++i) c[i] = {v.terms[i].bit, 0};
        return choose(p, c, n);
    }

    // ---- the machine ------------------------------------------------------

    bool eight() const { return cur_->s.machine.flags[kFlagM] != 0; }
    int width() const { return eight() ? 8 : 16; }

    StreamValue get_a() {
        // The read is noted before the value is used, so that use shows whether the pass depended
        // on the accumulator it started with.
        read_a();
        const StreamValue& a = cur_->s.machine.a;
        return eight() ? low_byte(settled(a, *this)) : as_word(settled(a, *this));
    }

    // The zero flag is kept as the value it was taken from, and BEQ or BNE decides later. A result
    // with free bits therefore costs no fork until a branch asks about it.
    void set_zero_test(const StreamValue& v, int w) {
        ValueMachine& m = cur_->s.machine;
        m.zero_test = w == 8 ? low_byte(v) : v;
        m.zero_width = static_cast<uint8_t>(w);
        if (v.is_known()) m.flags[kFlagN] = (v.constant >> (w - 1)) & 1;
    }

    void set_a(const StreamValue& v) {
        ValueMachine& m = cur_->s.machine;
        cur_->use.a_written = true;
        if (eight()) {
            // An 8-bit write leaves the accumulator's high byte standing, as on the 65816, so the
            // old value is merged with the new low byte and the zero test covers the written byte
            // alone.
            m.a = with_low_byte(settled(m.a, *this), v);
            set_zero_test(v, 8);
        } else {
            m.a = as_word(v);
            set_zero_test(m.a, 16);
        }
    }

    void set_index(StreamValue& reg, const StreamValue& v) {
        // The index registers are 16 bits wide throughout, whatever M says. An 8-bit value is
        // widened, and turns opaque if its high byte is unknown or its low byte could carry.
        reg = as_word(v);
        set_zero_test(reg, 16);
    }

    void read_cell(uint8_t n) {
        StateUse& u = cur_->use;
        // A read after the pass's own write does not count: use lists the cells whose starting
        // contents mattered, and joins_image_state compares just those.
        if (!u.cells_written[n]) u.cells_read[n] = true;
    }
    void read_a() {
        StateUse& u = cur_->use;
        if (!u.a_written) u.a_read = true;
    }

    StreamValue cell_value(uint8_t n) {
        read_cell(n);
        // An entry in stream_cells takes the place of the number in cells, which set_cell leaves
        // at 0 for such a cell.
        for (const auto& [index, v] : cur_->s.machine.stream_cells) {
            if (index == n) return settled(v, *this);
        }
        return StreamValue::known(static_cast<uint16_t>(cur_->s.machine.cells[n]));
    }

    void set_cell(uint8_t n, const StreamValue& v) {
        cur_->use.cells_written[n] = true;
        ValueMachine& m = cur_->s.machine;
        auto& list = m.stream_cells;
        // The old entry goes first, whatever the new value is, so a cell has at most one entry and
        // a known value is not hidden by an older one.
        list.erase(
            std::remove_if(list.begin(), list.end(), [n](const auto& e) { return e.first == n; }),
            list.end());
        if (v.is_known()) {
            m.cells[n] = static_cast<int32_t>(v.value() & (v.width == 8 ? 0xFFu : 0xFFFFu));
        } else {
            StreamValue stored = v;
            // An 8-bit store reads back with a zero high byte, as the 0xFF mask gives a known
            // value, so what stood above the byte is cleared.
            if (stored.width == 8) {
                stored.high = 0;
                stored.high_opaque = false;
            }
            list.emplace_back(n, stored);
            m.cells[n] = 0;
        }
    }

    // A low estimate of the stream bits the path has taken so far.
    uint32_t path_cost(const Path& p) const {
        // With the cursor 5 bytes into the region and 4 bits open at the start, 40 - 4 - 16 gives
        // 20. The 16 bits of slack keep the figure low, and the test keeps the subtraction from
        // wrapping below zero.
        const uint32_t bits = 8 * (p.s.cursor - g_.region);
        return bits > held_from_ + 16 ? bits - held_from_ - 16 : 0;
    }

    // Runs one path to its end, a fork, or a failure.
    void follow(Path& p) {
        cur_ = &p;
        // m stays good when fork_copy puts another path into p, because it refers to p's own
        // storage.
        ValueMachine& m = p.s.machine;
        const uint32_t size = static_cast<uint32_t>(g_.target->size());
        while (p.steps < step_bound_ && total_ < total_bound_) {
            // A path starts at the loop head itself, so coming to it ends the pass only after at
            // least one step.
            if (p.steps > 0 && m.pc == kRoutineLoop) {
                finish(p, false);
                return;
            }
            uint8_t op[4] = {};
            if (rom_read(m.pc, op, 4) == 0) return;
            ++p.steps;
            ++total_;
            const uint8_t n8 = op[1];
            const uint16_t n16 = static_cast<uint16_t>(op[1] | op[2] << 8);
            const int w = width();
            switch (op[0]) {
                case 0x0A: {  // ASL A
                    const StreamValue v = get_a();
                    // The bit shifted out becomes a 0 or 1 value that may still be free, so a
                    // following ADC can add it without a fork. At 8 bits 0x81 gives carry 1 and
                    // leaves 0x02.
                    m.carry = top_bit(v, w);
                    m.carry_from_compare = false;
                    set_a(times_two(v, w));
                    m.pc += 1;
                    break;
                }
                case 0x29:  // AND #
                    set_a(masked(get_a(), eight() ? n8 : n16, w));
                    m.pc += eight() ? 2 : 3;
                    break;
                case 0x3A:  // DEC A
                    // Adding 0xFFFF is the same as taking 1 away at either width, since the sum is
                    // cut to the width.
                    set_a(plus_constant(get_a(), 0xFFFF, w));
                    m.pc += 1;
                    break;
                case 0x4C:  // JMP: always the loop head
                    m.pc = kRoutineLoop;
                    break;
                case 0x5A:  // PHY
                    // The stack is modelled as one slot for Y and another for X, so a second PHY
                    // before the PLY replaces the first value.
                    m.y_stack = m.y;
                    m.pc += 1;
                    break;
                case 0x60:  // RTS
                    m.pc += 1;
                    finish(p, true);
                    return;
                case 0x65: {  // ADC dp
                    StreamValue carry = m.carry;
                    // CMP leaves its carry undecided until this point, so a compare followed by a
                    // branch alone costs no fork. Greater-or-equal is not a sum of bits, so the
                    // compared value must be a number first: 5 against 3 gives carry 1.
                    if (m.carry_from_compare) {
                        StreamValue c = settled(m.compared, *this);
                        if (!c.is_known()) {
                            if (!try_each(p, c)) return;
                            c = settled(m.compared, *this);
                        }
                        carry =
                            StreamValue::known((c.constant & c.mask()) >= m.compared_with ? 1 : 0);
                    }
                    const StreamValue cell = cell_value(n8);
                    const StreamValue cell_w = w == 8 ? low_byte(cell) : as_word(cell);
                    set_a(plus(plus(get_a(), cell_w, w), settled(carry, *this), w));
                    m.pc += 2;
                    break;
                }
                case 0x7A:  // PLY
                    set_index(m.y, m.y_stack);
                    m.pc += 1;
                    break;
                case 0x80:  // BRA
                    // The offset is signed and counts from the next instruction: 0xFE is -2 and
                    // leads back to the branch itself. Unsigned wrapping makes the backward jump
                    // come out right.
                    m.pc += 2 + static_cast<uint32_t>(static_cast<int8_t>(n8));
                    break;
                case 0x84:  // STY dp
                    set_cell(n8, settled(m.y, *this));
                    m.pc += 2;
                    break;
                case 0x85:  // STA dp
                    set_cell(n8, get_a());
                    m.pc += 2;
                    break;
                case 0x86:  // STX dp
                    set_cell(n8, settled(m.x, *this));
                    m.pc += 2;
                    break;
                case 0x88:  // DEY
                    set_index(m.y, plus_constant(settled(m.y, *this), 0xFFFF, 16));
                    m.pc += 1;
                    break;
                case 0x9F: {  // STA long,X
                    StreamValue x = settled(m.x, *this);
                    if (!x.is_known()) {
                        if (!try_each(p, x)) return;
                        x = settled(m.x, *this);
                    }
                    const uint32_t at = x.constant;
                    const uint32_t count = eight() ? 1 : 2;
                    // A store past the end of the target can belong to no solution, so the path is
                    // dropped.
                    if (at + count > size) return;
                    // Output that the store jumps over is not written by the routine and stands as
                    // zero, so the target must be zero there too.
                    for (uint32_t q = p.s.output; q < at; ++q) {
                        if ((*g_.target)[q] != 0) return;
                    }
                    const uint32_t want =
                        count == 1
                            ? (*g_.target)[at]
                            : static_cast<uint32_t>((*g_.target)[at] | (*g_.target)[at + 1] << 8);
                    BitChoice c[kMaxTerms];
                    int k = 0;
                    const StreamValue v = get_a();
                    // This is where the target decides stream bits. For 0x40 + 1*b, target byte
                    // 0x41 fixes b = 1, while 0x50 ends the path. A store behind the output mark
                    // must match as well, and the mark does not move back.
                    if (!solve_equal(v, want, w, c, k) || !choose(p, c, k)) return;
                    p.s.output = std::max(p.s.output, at + count);
                    // A path that has taken more stream than the ground allows for this much
                    // output is given up early.
                    if (g_.cost_bound && path_cost(p) > g_.cost_bound(p.s.output)) return;
                    m.pc += 4;
                    break;
                }
                case 0xA2:  // LDX #, two bytes always
                    // The operand is two bytes because the index registers stay 16 bits wide.
                    set_index(m.x, StreamValue::known(n16));
                    m.pc += 3;
                    break;
                case 0xA4:  // LDY dp
                    set_index(m.y, cell_value(n8));
                    m.pc += 2;
                    break;
                case 0xA5: {  // LDA dp
                    const StreamValue cell = cell_value(n8);
                    set_a(eight() ? low_byte(cell) : as_word(cell));
                    m.pc += 2;
                    break;
                }
                case 0xA6:  // LDX dp
                    set_index(m.x, cell_value(n8));
                    m.pc += 2;
                    break;
                case 0xA8: {  // TAY: at the accumulator's width
                    StreamValue v = get_a();
                    if (v.width == 8) v.high = 0;
                    set_index(m.y, v);
                    m.pc += 1;
                    break;
                }
                case 0xA9:  // LDA #, one byte always
                    set_a(StreamValue::known(n8));
                    m.pc += 2;
                    break;
                case 0xAB:  // PLB
                    m.pc += 1;
                    break;
                case 0xB9: {  // LDA abs,Y: the stream
                    StreamValue y = settled(m.y, *this);
                    if (!y.is_known()) {
                        if (!try_each(p, y)) return;
                        y = settled(m.y, *this);
                    }
                    // The sum is the image offset and does not wrap at the end of a bank: bank 1,
                    // operand 0x8000 and Y 0x20 give 0x18020. It is formed in 64 bits, so the test
                    // against the image size sees the full sum.
                    const uint64_t at64 = uint64_t{m.data_bank} * 0x10000u + y.constant + n16;
                    if (at64 + 2 > ROM.bytes.size()) return;
                    const uint32_t at = static_cast<uint32_t>(at64);
                    StreamValue low;
                    if (!stream_byte(p, at, low)) return;
                    if (eight()) {
                        set_a(low);
                    } else {
                        StreamValue high;
                        if (!stream_byte(p, at + 1, high)) return;
                        // The low byte fills coefficients 1 to 0x80 and the high byte 0x100 to
                        // 0x8000. Two wholly open bytes thus give sixteen terms, the most a value
                        // holds.
                        StreamValue word = low;
                        word.width = 16;
                        word.constant = static_cast<uint16_t>(low.constant | high.constant << 8);
                        for (int i = 0; i < high.count; ++i) {
                            word.terms[word.count++] = {high.terms[i].bit,
                                                        uint16_t(high.terms[i].coefficient << 8)};
                        }
                        set_a(word);
                    }
                    m.pc += 3;
                    break;
                }
                case 0xBB:  // TYX
                    set_index(m.x, settled(m.y, *this));
                    m.pc += 1;
                    break;
                case 0xBF: {  // LDA long,X: earlier output
                    StreamValue x = settled(m.x, *this);
                    if (!x.is_known()) {
                        // The address may have more free bits than try_each takes, so it is solved
                        // against a list of useful places instead.
                        if (!fork_copy(p, x)) return;
                        x = settled(m.x, *this);
                    }
                    const uint32_t at = x.constant;
                    // The target can stand in for the output buffer because stores had to match it
                    // and skipped bytes had to be zero. From the output mark on, nothing has been
                    // made yet and the byte reads as 0.
                    const uint8_t b = at < p.s.output && at < size ? (*g_.target)[at] : 0;
                    set_a(StreamValue::known(b));
                    m.pc += 4;
                    break;
                }
                case 0xC2:  // REP
                    // M alone changes, and the accumulator is left whole, so a high byte kept
                    // during 8-bit work is there again at 16 bits.
                    m.flags[kFlagM] = 0;
                    m.pc += 2;
                    break;
                case 0xC8:  // INY
                    set_index(m.y, plus_constant(settled(m.y, *this), 1, 16));
                    m.pc += 1;
                    break;
                case 0xC9: {  // CMP #
                    const uint32_t k = eight() ? n8 : n16;
                    const StreamValue v = get_a();
                    // Adding 0x10000 - k takes k away, so the test is zero exactly when the two
                    // are equal: at 8 bits, 5 against 5 gives 5 + 0xFB = 0x100, cut to 0.
                    set_zero_test(plus_constant(v, (0x10000u - k) & 0xFFFFu, w), w);
                    m.carry_from_compare = true;
                    m.compared = v;
                    m.compared_with = static_cast<uint16_t>(k);
                    m.compare_width = static_cast<uint8_t>(w);
                    m.pc += eight() ? 2 : 3;
                    break;
                }
                case 0xD0:    // BNE
                case 0xF0: {  // BEQ
                    StreamValue z = settled(m.zero_test, *this);
                    // A branch on a value the search cannot follow has no usable answer, so the
                    // path ends.
                    if (z.opaque) return;
                    bool zero = false;
                    if (z.count == 0) {
                        zero = (z.constant & z.mask()) == 0;
                    } else {
                        // Both ways: the path goes on as not zero, the other
                        // with the bits that make it zero.
                        Path q = fork_of(p);
                        BitChoice c[kMaxTerms];
                        int k = 0;
                        // The way to zero stays shut until the output reaches quiet_until, which
                        // fork_copy sets for the place it chose. The path itself still goes on
                        // with the value not zero.
                        if (p.s.output >= p.quiet_until && solve_equal(z, 0, m.zero_width, c, k) &&
                            choose(q, c, k) && carry_constraints(p, q)) {
                            // Unlike the forks of try_each, this one does not run the branch
                            // again, so its program counter is moved here. The zero test becomes a
                            // plain 0, and a second branch on it does not split again.
                            q.s.machine.zero_test = StreamValue::known(0);
                            q.s.machine.pc += 2;
                            if (op[0] == 0xF0) {
                                q.s.machine.pc += static_cast<uint32_t>(static_cast<int8_t>(n8));
                            }
                            stack_.push_back(std::move(q));
                        }
                        cur_ = &p;
                        if (!add_nonzero(p, z)) return;
                        // The constraint now carries what is known about z; the flag itself needs
                        // just some number that is not zero.
                        m.zero_test = StreamValue::known(1);
                    }
                    const bool taken = op[0] == 0xF0 ? zero : !zero;
                    m.pc += 2;
                    if (taken) m.pc += static_cast<uint32_t>(static_cast<int8_t>(n8));
                    break;
                }
                case 0xDA:  // PHX
                    m.x_stack = m.x;
                    m.pc += 1;
                    break;
                case 0xE2:  // SEP
                    m.flags[kFlagM] = 1;
                    m.pc += 2;
                    break;
                case 0xE8:  // INX
                    set_index(m.x, plus_constant(settled(m.x, *this), 1, 16));
                    m.pc += 1;
                    break;
                case 0xEB: {  // XBA
                    // get_a would give the low byte alone in 8-bit mode, but a swap needs both, so
                    // the read is noted and the whole register used.
                    read_a();
                    m.a = swapped_bytes(settled(m.a, *this));
                    set_zero_test(m.a, w);
                    m.pc += 1;
                    break;
                }
                case 0xFA:  // PLX
                    set_index(m.x, m.x_stack);
                    m.pc += 1;
                    break;
                default:
                    return;  // not an instruction the interpreter runs
            }
            m.pc &= 0xFFFFFFu;
        }
    }

    // Earlier places the copy's address can be made to name.
    bool fork_copy(Path& p, const StreamValue& x) {
        places_.clear();
        g_.copy_places(p.s.output, places_);
        bool first = true;
        // The copy has no constraints, and each fork takes them from p. So p must stay as it is
        // until the loop ends, which is why the first fork that works waits in chosen_.
        Path keep = fork_of(p);
        for (const CopyPlace& place : places_) {
            BitChoice c[kMaxTerms];
            int k = 0;
            if (!solve_equal(x, place.from, 16, c, k)) continue;
            Path q = keep;
            if (!choose(q, c, k) || !carry_constraints(p, q)) continue;
            // worth_from counts from the output made so far, so the limit is an absolute output
            // position that stays right as the path goes on.
            q.quiet_until = p.s.output + place.worth_from;
            if (first) {
                first = false;
                chosen_ = std::move(q);
                continue;
            }
            stack_.push_back(std::move(q));
        }
        if (!first) p = std::move(chosen_);
        cur_ = &p;
        // False means that no place could be reached, and the caller drops the path. Otherwise p
        // is now the first fork, with an address that settles to a number.
        return !first;
    }

    // Constraints on bits that no register or cell holds any more are met
    // now: their bits are chosen, the first choice that keeps them all.
    bool close_constraints(Path& p) {
        auto& list = p.s.nonzero;
        // One live bit is enough to keep the whole constraint open. The search needs live_ sorted,
        // which finish sees to before the call.
        auto held = [&](const StreamValue& v) {
            for (int i = 0; i < v.count; ++i) {
                if (std::binary_search(live_.begin(), live_.end(), v.terms[i].bit)) return true;
            }
            return false;
        };
        std::vector<StreamValue> closing;
        for (size_t i = 0; i < list.size();) {
            if (held(list[i])) {
                ++i;
                continue;
            }
            closing.push_back(list[i]);
            list[i] = list.back();
            list.pop_back();
        }
        if (closing.empty()) return true;
        std::vector<uint32_t> bits;
        for (const StreamValue& v : closing) collect_bits(v, bits);
        std::sort(bits.begin(), bits.end());
        bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
        // The choices are tried one by one, so more than sixteen different bits, over 65536
        // choices, end the path instead.
        if (bits.size() > 16) return false;
        for (uint32_t choice = 0; choice < (1u << bits.size()); ++choice) {
            bool all = true;
            for (const StreamValue& v : closing) {
                uint32_t sum = v.constant;
                for (int i = 0; i < v.count; ++i) {
                    // The place of a bit in the sorted list is its place in choice, so constraints
                    // that share a bit see the same value for it.
                    const size_t k = static_cast<size_t>(
                        std::lower_bound(bits.begin(), bits.end(), v.terms[i].bit) - bits.begin());
                    if (choice >> k & 1) sum += v.terms[i].coefficient;
                }
                all = all && (sum & v.mask()) != 0;
            }
            if (!all) continue;
            BitChoice c[32] = {};
            for (size_t k = 0; k < bits.size(); ++k) c[k] = {bits[k], uint8_t(choice >> k & 1)};
            // The first choice that meets them all is taken: for 1*a + 2*b != 0 that is a = 1, b =
            // 0. Nothing in the machine holds these bits, so the choice does not alter its values.
            return choose(p, c, static_cast<int>(bits.size()));
        }
        return false;
    }

    // A pass ended: bits nothing holds any more are the routine's to
    // ignore; the window keeps the bytes still open.
    void finish(Path& p, bool returned) {
        cur_ = &p;
        HeadState& s = p.s;
        ValueMachine& m = s.machine;
        // The last test of the constraints, which also covers those that came with the starting
        // head and that choose did not look at again.
        if (!check_nonzero(p)) return;
        bool open = false;
        for (const PlacedByte& b : s.window) open = open || b.chosen != 0xFF;
        // With every byte fully chosen there is no bit to release, so the gathering below is
        // skipped.
        if (open) {
            // live_ collects the free bits that registers, saved registers, flags and cells still
            // depend on. Each value is settled first, so that a bit chosen meanwhile does not
            // count as held.
            live_.clear();
            for (StreamValue* v :
                 {&m.a, &m.x, &m.y, &m.x_stack, &m.y_stack, &m.zero_test, &m.carry, &m.compared}) {
                *v = settled(*v, *this);
                collect_bits(*v, live_);
            }
            for (auto& [index, v] : m.stream_cells) {
                v = settled(v, *this);
                collect_bits(v, live_);
            }
            std::sort(live_.begin(), live_.end());
            // At this point live_ must hold the machine's bits alone. If the constraints' bits
            // were in it already, each constraint would keep itself open and none would be closed.
            if (!close_constraints(p)) return;
            // Constraints that stay open still speak of their bits, so these must not be released
            // either; the list is sorted again for the searches below.
            for (const StreamValue& v : s.nonzero) collect_bits(v, live_);
            std::sort(live_.begin(), live_.end());
            for (size_t i = 0; i < s.window.size(); ++i) {
                PlacedByte& b = s.window[i];
                const uint32_t at = s.window_base + static_cast<uint32_t>(i);
                for (int k = 0; k < 8; ++k) {
                    if (b.chosen >> k & 1) continue;
                    if (!std::binary_search(live_.begin(), live_.end(), stream_bit(at, k))) {
                        // The bit is closed without being marked in matters, which tells it apart
                        // from bits the output or a constraint depended on.
                        b.chosen = static_cast<uint8_t>(b.chosen | 1u << k);
                    }
                }
            }
        }
        // The state is moved out, so the path is spent after this. ended_ is used again for the
        // next end, so the callback must take what it wants to keep before it returns.
        ended_.state = std::move(s);
        ended_.returned = returned;
        ended_.steps = p.steps;
        ended_.use = p.use;
        found_(ended_);
    }

    const TokenGround& g_;
    uint64_t step_bound_;
    uint64_t total_bound_;
    const std::function<void(TokenEnd&)>& found_;
    std::vector<Path> stack_;
    // The path being settled. Code that settles values for a fork points it there and must bring
    // it back before going on with the parent.
    Path* cur_ = nullptr;
    uint64_t total_ = 0;
    uint32_t held_from_ = 0;
    // These two lists are working space that is cleared before each use; they hold nothing from
    // one copy or pass end to the next.
    std::vector<CopyPlace> places_;
    std::vector<uint32_t> live_;
    Path chosen_;
    TokenEnd ended_;
};

}  // namespace

// Turns a snapshot into a machine in which every value is a known number; free bits come in later,
// when the routine reads the stream.
ValueMachine ValueMachine::from(const CpuSnapshot& s) {
    ValueMachine m;
    const bool eight = s.flags[kFlagM] != 0;
    m.a = StreamValue::known(s.accumulator & 0xFFFFu);
    m.x = StreamValue::known(s.x & 0xFFFFu);
    m.y = StreamValue::known(s.y & 0xFFFFu);
    m.x_stack = StreamValue::known(s.x_stack & 0xFFFFu);
    m.y_stack = StreamValue::known(s.y_stack & 0xFFFFu);
    // The test is inverted because the flag is kept as a value: a set Z becomes 0, which reads as
    // zero, and a clear one becomes 1.
    m.zero_test = StreamValue::known(s.flags[kFlagZ] ? 0 : 1);
    m.zero_width = eight ? 8 : 16;
    m.carry = StreamValue::known(s.flags[kFlagC]);
    std::memcpy(m.flags, s.flags, sizeof m.flags);
    m.pc = s.program_counter & 0xFFFFFFu;
    m.data_bank = s.data_bank & 0xFFu;
    m.direct_page = s.direct_page;
    std::memcpy(m.cells, s.cells, sizeof m.cells);
    return m;
}

// step_bound limits each path and total_bound all of them together. found is called during the
// run, once for each pass end, possibly not at all. The result is the number of instructions
// spent, which a caller can take off its budget.
uint64_t explore_tokens(const TokenGround& ground, const HeadState& from, uint64_t step_bound,
                        uint64_t total_bound, const std::function<void(TokenEnd&)>& found) {
    Explorer explorer(ground, step_bound, total_bound, found);
    return explorer.run(from);
}

namespace {

// Answers from the window alone: a bit outside it counts as free, where Explorer::bit would also
// ask the image and the ground.
class WindowBits final : public BitLookup {
   public:
    explicit WindowBits(const HeadState& s) : s_(s) {}
    int bit(uint32_t id) const override {
        const uint32_t at = id >> 3;
        if (at < s_.window_base || at >= s_.window_base + s_.window.size()) return -1;
        const PlacedByte& b = s_.window[at - s_.window_base];
        const int k = static_cast<int>(id & 7);
        return (b.chosen >> k & 1) ? (b.value >> k & 1) : -1;
    }

   private:
    const HeadState& s_;
};

}  // namespace

// Tells whether the state can stand in for the snapshot when the stream has moved by shift bytes,
// looking only at what use says is read. Bits that must be fixed for this are added to choices. On
// false, choices may already hold some of them, so the caller should not use the list.
bool joins_image_state(const HeadState& state, const CpuSnapshot& image, uint32_t shift,
                       const StateUse& use, std::vector<BitChoice>& choices) {
    const ValueMachine& m = state.machine;
    const WindowBits bits(state);
    auto unify = [&](const StreamValue& v_in, uint32_t want) {
        const StreamValue v = settled(v_in, bits);
        if (v.opaque) return false;
        BitChoice c[kMaxTerms];
        int k = 0;
        if (!solve_equal(v, want, v.width, c, k)) return false;
        for (int i = 0; i < k; ++i) {
            // Values are settled by the window and not by earlier choices, so two of them may ask
            // for the same bit. If the accumulator needs it 1 and a cell needs it 0, the states
            // cannot join; equal demands are simply listed twice.
            for (const BitChoice& o : choices) {
                if (o.bit == c[i].bit && o.value != c[i].value) return false;
            }
            choices.push_back(c[i]);
        }
        return true;
    };
    // M decides operand sizes and instruction lengths, so a difference would make the same code
    // run differently.
    if (m.flags[kFlagM] != image.flags[kFlagM]) return false;
    if (!m.x.is_known() || m.x.value() != (image.x & 0xFFFFu)) return false;
    // X must agree exactly, while Y, which the routine reads the stream through, must be off by
    // the shift modulo 0x10000: with shift 3, a snapshot Y of 0x8100 needs 0x8103 here.
    if (!m.y.is_known() || ((m.y.value() - image.y) & 0xFFFFu) != (shift & 0xFFFFu)) return false;
    if (use.a_read) {
        // While the accumulator is held at width 8, its low byte alone is compared.
        const StreamValue a = m.a.width == 8 ? low_byte(m.a) : m.a;
        const uint32_t want = m.a.width == 8 ? image.accumulator & 0xFFu : image.accumulator;
        if (!unify(a, want)) return false;
    }
    for (int n = 0; n < 256; ++n) {
        // A cell that is written before it is read, or not read at all, may differ without effect.
        if (!use.cells_read[static_cast<size_t>(n)]) continue;
        const uint32_t want = static_cast<uint32_t>(image.cells[n]);
        bool held = false;
        for (const auto& [index, v] : m.stream_cells) {
            if (index != n) continue;
            held = true;
            // An 8-bit store reads back with a zero high byte, so it cannot equal a number above
            // 0xFF.
            if (v.width == 8 && (want >> 8) != 0) return false;
            if (!unify(v, want)) return false;
        }
        if (held) continue;
        const uint32_t have = static_cast<uint32_t>(m.cells[n]);
        // A stream pointer kept in a cell moves with the stream.
        if (have != want && ((have - want) & 0xFFFFu) != (shift & 0xFFFFu)) return false;
    }
    return true;
}

void trim_window(HeadState& s, uint32_t region) {
    // The window keeps everything from the earlier of two points: kKeptBehind bytes before the
    // cursor, or the first byte with an open bit. With region 100 and cursor 120 that is 112, or
    // 110 if the byte there is still open.
    uint32_t keep = s.cursor > region + kKeptBehind ? s.cursor - kKeptBehind : region;
    for (size_t i = 0; i < s.window.size(); ++i) {
        if (s.window[i].chosen != 0xFF) {
            keep = std::min(keep, s.window_base + static_cast<uint32_t>(i));
            break;
        }
    }
    if (keep <= s.window_base) return;
    // The limit keeps the erase inside the window when the point to keep from lies beyond its end.
    const uint32_t drop =
        std::min<uint32_t>(keep - s.window_base, static_cast<uint32_t>(s.window.size()));
    s.window.erase(s.window.begin(), s.window.begin() + drop);
    // The base moves by the number of bytes removed, so the remaining bytes keep their image
    // offsets and existing bit ids still find them.
    s.window_base += drop;
}

// Counts the window's open bits; a byte with chosen 0xF0 adds 4. Bits released in finish count as
// chosen and are not included.
int held_bits(const HeadState& state) {
    int held = 0;
    for (const PlacedByte& b : state.window) held += 8 - __builtin_popcount(b.chosen);
    return held;
}
