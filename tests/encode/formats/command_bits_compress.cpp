/*
 * Compresses in one pass from left to right. At each position the helpers and the repeat index
 * propose tokens, and the one with the largest saving is written. Bytes that no token takes gather
 * in a pending literal, which has to be flushed before the next token so that the output keeps the
 * order of the input.
 */
#include <algorithm>

#include "command_bits.h"
#include "repeat_index.h"

namespace {

// The values are the command byte's top three bits, so they are fixed by the format.
enum class CommandKind {
    ByteRun = 1,
    NearCopy = 2,
    FarCopy = 3,
    ZeroFill = 4,
    WordRun = 5,
    FfFill = 6
};

// length counts the input bytes covered and cost the output bytes spent. Each candidate's length
// is at least its cost, so the unsigned difference never wraps.
struct CommandChoice {
    CommandKind kind = CommandKind::ByteRun;
    size_t length = 0;
    size_t cost = 0;
    size_t distance = 0;
};

size_t run_at(const std::vector<uint8_t>& raw, size_t i, size_t most) {
    size_t n = 1;
    while (n < most && i + n < raw.size() && raw[i + n] == raw[i]) n++;
    return n;
}

// Counts the pair at i itself, so 12 34 12 34 12 gives 2 and leaves the odd byte over. With a
// single byte left it gives 0.
size_t pairs_at(const std::vector<uint8_t>& raw, size_t i, size_t most) {
    size_t pairs = 0;
    while (pairs < most && i + 2 * pairs + 1 < raw.size() && raw[i + 2 * pairs] == raw[i] &&
           raw[i + 2 * pairs + 1] == raw[i + 1])
        pairs++;
    return pairs;
}

}  // namespace

std::vector<uint8_t> command_bits_compress(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> literal;
    auto flush = [&] {
        // An empty literal would wrap size() - 1 and write a false command byte.
        if (literal.empty()) return;
        out.push_back(static_cast<uint8_t>(literal.size() - 1));
        out.insert(out.end(), literal.begin(), literal.end());
        literal.clear();
    };
    RepeatIndex repeats(raw);
    size_t i = 0;
    while (i < raw.size()) {
        std::vector<CommandChoice> choices;
        if (raw[i] == 0x00 || raw[i] == 0xFF)
            choices.push_back({raw[i] == 0 ? CommandKind::ZeroFill : CommandKind::FfFill,
                               run_at(raw, i, 32), 1, 0});
        // The caps are what five length bits can hold: 31 + 3 here, 31 + 1 for fills and 31 + 2
        // pairs for word runs.
        const size_t run = run_at(raw, i, 34);
        if (run >= 3) choices.push_back({CommandKind::ByteRun, run, 2, 0});
        const size_t pairs = pairs_at(raw, i, 33);
        if (pairs >= 2) choices.push_back({CommandKind::WordRun, 2 * pairs, 3, 0});
        const FormatRepeat near = repeats.longest(i, 256, 34);
        if (near.length >= 3)
            choices.push_back({CommandKind::NearCopy, near.length, 2, near.distance});
        const FormatRepeat far = repeats.longest(i, 65535, 34);
        if (far.length >= 4) choices.push_back({CommandKind::FarCopy, far.length, 3, far.distance});

        // On equal savings the cheaper token wins: a near copy of 10 bytes for 2 beats a far copy
        // of 11 for 3.
        const CommandChoice* best = nullptr;
        for (const CommandChoice& c : choices)
            if (best == nullptr || c.length - c.cost > best->length - best->cost ||
                (c.length - c.cost == best->length - best->cost && c.cost < best->cost))
                best = &c;
        // A token that saves nothing still beats opening a literal.
        if (best == nullptr || best->length < best->cost ||
            (best->length == best->cost && !literal.empty())) {
            // A lone zero joins an open literal, where it costs one byte just as a fill would,
            // without splitting the literal.
            literal.push_back(raw[i++]);
            if (literal.size() == 32) flush();
            continue;
        }
        flush();
        const uint8_t kind = static_cast<uint8_t>(static_cast<unsigned>(best->kind) << 5);
        switch (best->kind) {
            case CommandKind::ZeroFill:
            case CommandKind::FfFill:
                out.push_back(static_cast<uint8_t>(kind | (best->length - 1)));
                break;
            case CommandKind::ByteRun:
                out.push_back(static_cast<uint8_t>(kind | (best->length - 3)));
                out.push_back(raw[i]);
                break;
            case CommandKind::WordRun:
                out.push_back(static_cast<uint8_t>(kind | (best->length / 2 - 2)));
                out.push_back(raw[i]);
                out.push_back(raw[i + 1]);
                break;
            case CommandKind::NearCopy:
                out.push_back(static_cast<uint8_t>(kind | (best->length - 3)));
                // Distance 1 is stored as 0xFF, and 256 as 0 because the cast drops the high bit.
                out.push_back(static_cast<uint8_t>(256 - best->distance));
                break;
            case CommandKind::FarCopy: {
                // Distance 300 gives 0xFED4, written as D4 FE.
                const uint16_t field = static_cast<uint16_t>(65536 - best->distance);
                out.push_back(static_cast<uint8_t>(kind | (best->length - 3)));
                out.push_back(static_cast<uint8_t>(field & 0xFF));
                out.push_back(static_cast<uint8_t>(field >> 8));
                break;
            }
        }
        i += best->length;
    }
    // Bytes still pending must go out before the end command; empty input yields that command
    // alone.
    flush();
    out.push_back(0xE0);
    return out;
}
