/*
 * Learns by experiment what each of the 256 possible first bytes of a token makes the routine do,
 * and later turns a wanted copy source back into token bytes. Each first byte is run over three
 * random tails and three noise fills of the earlier output; comparing the runs tells token bytes,
 * constants and copies apart. When the runs disagree in shape, a length byte is looked for and its
 * values are tried. Copies are then probed again with single bytes moved, which yields a linear
 * formula modulo 0x10000 for the place read. solve_source inverts that formula, so it depends on
 * the terms, base and relative flag left by the learning.
 */
#include "encode/token_roles.h"

#include <algorithm>

#include "cpu/output_file.h"

namespace {

// Steps a probe may take: far more than any token of a graphics set needs,
// few enough that 256 first bytes with random bytes after them stay quick.
constexpr uint64_t kProbeSteps = 20'000;
// Token bytes after the first that a probe offers; a token that reads more
// is not learnt.
constexpr uint32_t kProbeTail = 256;
// Output bytes a probe's token may make and still be learnt.
constexpr uint32_t kProbeOutput = 4096;

// What one run of the routine showed. The tail field is the farthest tail byte read plus one, not
// a count of reads, so bytes skipped over are included.
struct Probe {
    StepsEnd end = StepsEnd::Failed;
    bool usable = false;  // stored only from the output position on, read no stray stream byte
    uint32_t out = 0;
    uint32_t tail = 0;
    std::vector<uint8_t> written;
    int64_t first_read = -1;  // first earlier-output position loaded
};

// Keeps the three random tails fixed for its whole life: classify compares output against the same
// tails first_probe ran with, so they must not change between the two.
class Learner {
   public:
    Learner(SearchSpace& space, const TokenStart& at, const TokenStart& other)
        : space_(space), at_(at), other_(other) {
        // One byte is set aside for the first byte of the token, and the tail must end within the
        // space. The cursor has to lie before space_end, as the subtraction is unsigned.
        tail_room_ = std::min<uint32_t>(kProbeTail, space.space_end() - at.cursor - 1);
        // A fixed seed makes the tails, and so the roles learnt from them, the same on every call
        // with equal room.
        uint32_t s = 0x2545F491u;
        for (auto& tail : random_) {
            tail.resize(tail_room_);
            for (uint8_t& byte : tail) {
                s ^= s << 13;
                s ^= s >> 17;
                s ^= s << 5;
                byte = static_cast<uint8_t>(s >> 7);
            }
        }
    }

    // The first byte with the k-th random bytes after it, over the k-th
    // noise: taken for every first byte noise by noise, so that the output
    // is filled with each noise once.
    Probe first_probe(uint8_t first, int k) { return probe(at_, first, random_[k], k); }

    // Expects runs to point at three probes of this first byte, in the order of random_. A role
    // returned early keeps the kind it was constructed with and has no shapes, which is how a
    // first byte that could not be learnt comes out.
    TokenRole learn(uint8_t first, const Probe* runs) {
        TokenRole role;
        role.first = first;
        if (runs[0].end == StepsEnd::Returned) {
            // An end token must return under all three tails and make no output. The largest tail
            // of the three is recorded, since the runs may have read different amounts before
            // returning.
            if (runs[1].end == StepsEnd::Returned && runs[2].end == StepsEnd::Returned &&
                runs[0].out == 0) {
                role.kind = TokenRole::End;
                role.shapes.push_back({0, 0, std::max({runs[0].tail, runs[1].tail, runs[2].tail})});
                role.tail = random_[0];
            }
            return role;
        }
        // Only the tails and the noise differ between the runs, so a differing shape means
        // something after the first byte sets the length.
        if (!same_shape(runs[0], runs[1]) || !same_shape(runs[0], runs[2])) {
            return learn_lengths(role, runs[0]);
        }
        if (!runs[0].usable || runs[0].out == 0 || runs[0].end != StepsEnd::LoopHead) return role;
        role.shapes.push_back({0, runs[0].out, runs[0].tail});
        role.tail = random_[0];
        role.tail.resize(runs[0].tail);
        classify(role, runs, -1);
        return role;
    }

   private:
    // Compares how a run went, not the bytes it wrote: those are expected to differ with the tail
    // and the noise.
    static bool same_shape(const Probe& a, const Probe& b) {
        return a.end == b.end && a.out == b.out && a.tail == b.tail && a.usable == b.usable;
    }

    Probe probe(const TokenStart& at, uint8_t first, const std::vector<uint8_t>& tail, int noise) {
        Probe result;
        // The token is laid down before the run, and the machine state is put back each time, so
        // every probe starts from the same token start whatever the previous one did.
        space_.place(at.cursor, &first, 1);
        space_.place(at.cursor + 1, tail.data(), tail.size());
        restore_cpu_snapshot(at.state);
        space_.show_noise(noise);
        AccessWatch& watch = space_.session().watch();
        watch.clear();
        const StepsRun run = space_.session().run(kProbeSteps, kOutputReach - 2);
        result.end = run.end;
        result.usable = run.end != StepsEnd::Failed;
        const uint32_t tail_start = at.cursor + 1;
        // With the cursor at 100, reads of 101 and 103 give a tail of 3. A read past the bytes
        // offered makes the run unusable, because it depended on a stream byte this probe did not
        // choose.
        for (uint32_t read : watch.data_reads) {
            if (read >= tail_start && read < space_.space_end()) {
                if (read - tail_start >= tail.size()) result.usable = false;
                result.tail = std::max(result.tail, read - tail_start + 1);
            }
        }
        // A write_end of 0 means nothing was stored, leaving out at 0. A store below the output
        // position spoils the run, as a token may only add to the output. The bytes are copied out
        // here, before the noise is mended.
        if (watch.write_end > 0) {
            if (watch.write_low < at.output || watch.write_end - at.output > kProbeOutput) {
                result.usable = false;
            } else {
                result.out = watch.write_end - at.output;
                result.written.assign(GFX.bytes.begin() + at.output,
                                      GFX.bytes.begin() + watch.write_end);
            }
        }
        // The first read stands for the whole copy: the formula for its source is worked out from
        // this one position.
        if (!watch.output_reads.empty()) result.first_read = watch.output_reads.front();
        space_.mend_noise();
        return result;
    }

    // The length comes from a token byte: found by changing one at a time,
    // then every value of it tried.
    TokenRole& learn_lengths(TokenRole& role, const Probe& plain) {
        const std::vector<uint8_t>& base = random_[0];
        int index = -1;
        // Flipping alternate bits changes both halves of the byte. The first index whose change
        // alters the shape is taken as the length byte, and the search stops there.
        for (uint32_t i = 0; i < plain.tail && index < 0; ++i) {
            std::vector<uint8_t> tail = base;
            tail[i] ^= 0x55;
            if (!same_shape(probe(at_, role.first, tail, 0), plain)) index = static_cast<int>(i);
        }
        if (index < 0) return role;
        role.length_index = index;
        TokenShape longest;
        // Values that fail, return or make no output get no shape, so the list may have gaps. The
        // strict comparison below keeps the lowest value among those reaching the greatest length.
        for (int v = 0; v < 256; ++v) {
            std::vector<uint8_t> tail = base;
            tail[static_cast<size_t>(index)] = static_cast<uint8_t>(v);
            const Probe p = probe(at_, role.first, tail, 0);
            if (!p.usable || p.end != StepsEnd::LoopHead || p.out == 0) continue;
            role.shapes.push_back({static_cast<uint8_t>(v), p.out, p.tail});
            if (p.out > longest.out) longest = role.shapes.back();
        }
        if (role.shapes.empty()) return role;
        Probe runs[3];
        // The longest form is run again over all three tails and noises, so that every output
        // position any shape can have gets a source. If the output or tail size now differs,
        // another byte also affects the length and the role is given up.
        for (int k = 0; k < 3; ++k) {
            std::vector<uint8_t> tail = random_[k];
            tail[static_cast<size_t>(index)] = longest.length_value;
            runs[k] = probe(at_, role.first, tail, k);
            if (runs[k].out != longest.out || runs[k].tail != longest.tail) {
                role.shapes.clear();
                return role;
            }
        }
        // The template is cut to the largest tail among the shapes, so it has room for the token
        // bytes of each listed length.
        role.tail = base;
        role.tail[static_cast<size_t>(index)] = longest.length_value;
        role.tail.resize(std::max_element(role.shapes.begin(), role.shapes.end(),
                                          [](const TokenShape& a, const TokenShape& b) {
                                              return a.tail < b.tail;
                                          })
                             ->tail);
        // Shapes longer than the one learnt have no sources.
        role.shapes.erase(std::remove_if(role.shapes.begin(), role.shapes.end(),
                                         [&](const TokenShape& s) { return s.out > longest.out; }),
                          role.shapes.end());
        classify(role, runs, index);
        return role;
    }

    // Where each output byte came from, and how the token bytes place the
    // first earlier-output read.
    void classify(TokenRole& role, const Probe* runs, int length_index) {
        // The three runs must agree in out and tail, since run 0 gives the bounds for indexing all
        // of them.
        const uint32_t out = runs[0].out;
        const uint32_t tail = runs[0].tail;
        role.sources.assign(out, ByteSource{});
        bool copies = false;
        std::vector<bool> feeds(tail, false);
        for (uint32_t j = 0; j < out; ++j) {
            ByteSource& source = role.sources[j];
            bool found = false;
            // A match must hold in all three runs, because a single random byte equals an
            // unrelated one by chance once in 256. The length byte is skipped: it has the same
            // value in the three runs, so a match would prove nothing.
            for (uint32_t i = 0; i < tail && !found; ++i) {
                if (static_cast<int>(i) == length_index) continue;
                found = runs[0].written[j] == random_[0][i] &&
                        runs[1].written[j] == random_[1][i] && runs[2].written[j] == random_[2][i];
                if (found) {
                    source = {Source::TokenByte, static_cast<uint16_t>(i)};
                    feeds[i] = true;
                }
            }
            if (found) continue;
            // Unchanged under three tails and three noises, the byte depends on neither. What is
            // left after this test varies without following a token byte, and is taken as copied
            // from earlier output.
            if (runs[0].written[j] == runs[1].written[j] &&
                runs[1].written[j] == runs[2].written[j]) {
                source = {Source::Constant, runs[0].written[j]};
                continue;
            }
            source = {Source::EarlierOutput, 0};
            copies = true;
        }
        role.kind = TokenRole::Token;
        if (!copies) return;
        // Without an observed read there is no position to build a source formula from.
        if (runs[0].first_read < 0) {
            role.kind = TokenRole::Unusable;
            return;
        }
        std::vector<uint8_t> probe_tail = random_[0];
        if (length_index >= 0)
            probe_tail[static_cast<size_t>(length_index)] =
                role.tail[static_cast<size_t>(length_index)];
        const uint32_t read0 = static_cast<uint32_t>(runs[0].first_read);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < tail; ++i) {
            // Bytes that are output as they stand, and the length byte, are not tried as parts of
            // the copy's position.
            if (feeds[i] || static_cast<int>(i) == length_index) continue;
            // The direction is chosen so that two steps stay within a byte: 127 goes to 129, and
            // 128 goes to 126.
            const int step = probe_tail[i] < 128 ? 1 : -1;
            std::vector<uint8_t> moved = probe_tail;
            moved[i] = static_cast<uint8_t>(moved[i] + step);
            const Probe once = probe(at_, role.first, moved, 0);
            if (once.first_read < 0 || !same_shape(once, runs[0])) continue;
            const uint32_t delta = (static_cast<uint32_t>(once.first_read) - read0) & 0xFFFFu;
            if (delta == 0) continue;
            moved[i] = static_cast<uint8_t>(moved[i] + step);
            const Probe twice = probe(at_, role.first, moved, 0);
            // The second step must move the read twice as far as the first, or the byte does not
            // act linearly and no single coefficient describes it. A delta of 0xFFFF, one place
            // back, must become 0xFFFE.
            if (twice.first_read < 0 || ((static_cast<uint32_t>(twice.first_read) - read0) &
                                         0xFFFFu) != ((2 * delta) & 0xFFFFu)) {
                role.kind = TokenRole::Unusable;
                return;
            }
            // Turned into the effect of adding one, whichever way the byte was moved: a step down
            // that gives 0xFF00 is a coefficient of 0x100.
            const uint32_t coefficient = step > 0 ? delta : (0x10000u - delta) & 0xFFFFu;
            role.terms.emplace_back(static_cast<uint16_t>(i), coefficient);
            sum += coefficient * probe_tail[i];
        }
        // Relative to the output position, or a fixed place: the same token
        // at another start tells.
        const Probe there = probe(other_, role.first, probe_tail, 0);
        if (there.first_read < 0) {
            role.kind = TokenRole::Unusable;
            return;
        }
        // Taking off the output position and the terms' share leaves the constant part. A read at
        // 0x12DF with output at 0x1300 and a byte 0x20 of coefficient 0xFFFF leaves 0xFFFF, one
        // place before the output.
        const uint32_t here_relative = (read0 - at_.output - sum) & 0xFFFFu;
        const uint32_t there_relative =
            (static_cast<uint32_t>(there.first_read) - other_.output - sum) & 0xFFFFu;
        // An equal remainder at both starts means the source moves with the output; an equal
        // absolute read means a fixed place. The two starts need different output positions for
        // these cases to be told apart.
        if (here_relative == there_relative) {
            role.relative = true;
            role.base = here_relative;
        } else if (read0 == static_cast<uint32_t>(there.first_read)) {
            role.relative = false;
            role.base = (read0 - sum) & 0xFFFFu;
        } else {
            role.kind = TokenRole::Unusable;
        }
    }

    SearchSpace& space_;
    // Both starts are held by reference, so the caller's vector must outlive the learner and stay
    // unchanged.
    const TokenStart& at_;
    const TokenStart& other_;
    uint32_t tail_room_ = 0;
    std::vector<uint8_t> random_[3];
};

// One coefficient: the byte, if any, whose multiple is the wanted sum.
int solve_one(uint32_t coefficient, uint32_t wanted) {
    // Expects wanted already reduced to 16 bits, and returns -1 when no byte fits. Coefficients of
    // one and minus one are answered directly: 0xFFFF with wanted 0xFFE0 gives 0x20.
    if (coefficient == 1) return wanted < 256 ? static_cast<int>(wanted) : -1;
    if (coefficient == 0xFFFF) {
        const uint32_t b = (0x10000u - wanted) & 0xFFFFu;
        return b < 256 ? static_cast<int>(b) : -1;
    }
    // The smallest fitting byte wins. Coefficient 2 reaches 6 with byte 3 but can't reach 7.
    for (uint32_t b = 0; b < 256; ++b) {
        if (((coefficient * b) & 0xFFFFu) == wanted) return static_cast<int>(b);
    }
    return -1;
}

}  // namespace

std::vector<TokenRole> learn_token_roles(SearchSpace& space, const std::vector<TokenStart>& at) {
    std::vector<TokenRole> roles;
    // One start can't tell a relative source from a fixed one, so fewer than two give an empty
    // list; otherwise there is one role per first byte, indexed by it.
    if (at.size() < 2) return roles;
    Learner learner(space, at[0], at[1]);
    // The three runs of one first byte lie side by side, so a pointer to the first of them is all
    // learn needs, although the loop below fills them noise by noise.
    std::vector<Probe> runs(3 * 256);
    for (int k = 0; k < 3; ++k) {
        for (int first = 0; first < 256; ++first) {
            runs[static_cast<size_t>(3 * first + k)] =
                learner.first_probe(static_cast<uint8_t>(first), k);
        }
    }
    for (int first = 0; first < 256; ++first) {
        roles.push_back(
            learner.learn(static_cast<uint8_t>(first), &runs[static_cast<size_t>(3 * first)]));
    }
    return roles;
}

// Sets only the bytes named by the terms, and leaves tail untouched when it returns false. The
// tail must already be long enough for those indices; the template in the role is.
bool solve_source(const TokenRole& role, uint32_t o, uint32_t source, std::vector<uint8_t>& tail) {
    // Undoes the sum made in classify. With base 0xFFFF, o 0x1300 and source 0x12DF, wanted is
    // 0xFFE0, which a coefficient of 0xFFFF meets with byte 0x20.
    const uint32_t wanted = (source - (role.relative ? o : 0) - role.base) & 0xFFFFu;
    switch (role.terms.size()) {
        case 0:
            // No byte moves the source, so the token fits only if it already reads from that
            // place.
            return wanted == 0;
        case 1: {
            const int b = solve_one(role.terms[0].second, wanted);
            if (b < 0) return false;
            tail[role.terms[0].first] = static_cast<uint8_t>(b);
            return true;
        }
        case 2: {
            // A 16-bit field, low byte and high byte, or both negated.
            for (int low = 0; low < 2; ++low) {
                // Both orders of the two terms are tried. Such a field reaches every 16-bit value:
                // negated, a wanted 0xFEDD gives field 0x0123, so low byte 0x23 and high byte
                // 0x01.
                const auto& l = role.terms[static_cast<size_t>(low)];
                const auto& h = role.terms[static_cast<size_t>(1 - low)];
                uint32_t field = 0;
                if (l.second == 1 && h.second == 0x100) {
                    field = wanted;
                } else if (l.second == 0xFFFF && h.second == 0xFF00) {
                    field = (0x10000u - wanted) & 0xFFFFu;
                } else {
                    continue;
                }
                tail[l.first] = static_cast<uint8_t>(field & 0xFF);
                tail[h.first] = static_cast<uint8_t>(field >> 8);
                return true;
            }
            // One term steps by one (or minus one): the other byte is tried.
            for (int unit = 0; unit < 2; ++unit) {
                const auto& one = role.terms[static_cast<size_t>(unit)];
                const auto& other = role.terms[static_cast<size_t>(1 - unit)];
                // At least one term must step by one for this search. With coefficients 1 and 0x10
                // and wanted 0x123, the other byte rises to 3, where the remaining 0xF3 first fits
                // in a byte.
                if (one.second != 1 && one.second != 0xFFFF) continue;
                for (uint32_t b = 0; b < 256; ++b) {
                    const int a = solve_one(one.second, (wanted - other.second * b) & 0xFFFFu);
                    if (a < 0) continue;
                    tail[one.first] = static_cast<uint8_t>(a);
                    tail[other.first] = static_cast<uint8_t>(b);
                    return true;
                }
            }
            return false;
        }
        default:
            // Three or more terms are not solved, even though classify can record them.
            return false;
    }
}
