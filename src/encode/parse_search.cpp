/*
 * Finds the cheapest token stream by settling output positions in order. Expanding a reached
 * position builds tokens there and offers them, unrun, to the positions they would end at;
 * settling such a position rebuilds its offers, cheapest first, and takes the first that the
 * routine runs correctly. Each reached position keeps its cost, cursor, back link, token and CPU
 * state, so the search can go on from it and path_to can read the stream back. bytes_ is shared:
 * build fills it, and fits and try_token read it, so nothing may rebuild it in between.
 */
#include "encode/parse_search.h"

#include <algorithm>

#include "cpu/output_file.h"

namespace {

// A token making n bytes runs well within this many steps.
uint64_t step_bound(uint32_t out) {
    return 2000 + 64 * static_cast<uint64_t>(out);
}

}  // namespace

// roles and pinned are held by reference, so both must outlive the search.
ParseSearch::ParseSearch(SearchSpace& space, const std::vector<TokenRole>& roles,
                         const std::vector<bool>& pinned, const TokenStart& from)
    : space_(space),
      roles_(roles),
      pinned_(pinned),
      matches_(space.target()),
      region_(from.cursor) {
    const size_t positions = space.target().size() + 1;
    cost_.assign(positions, kUnreached);
    cursor_.assign(positions, 0);
    previous_.assign(positions, 0);
    token_.resize(positions);
    state_.resize(positions);
    ways_.resize(positions);
    way_count_.assign(positions, 0);
    // Only the start has cost 0, since a token costs at least 1; path_to stops its walk back on
    // that.
    cost_[from.output] = 0;
    cursor_[from.output] = from.cursor;
    state_[from.output] = from.state;
    settled_ = from.output;
}

// A token makes at least one byte, so once settled_ has been expanded, no later position can offer
// a way into settled_ + 1. That is why expanding comes before settling the next. An o already
// passed does nothing.
void ParseSearch::settle_through(uint32_t o) {
    const uint32_t last = std::min<uint32_t>(o, static_cast<uint32_t>(cost_.size() - 1));
    for (; settled_ < last; ++settled_) {
        if (reached(settled_)) expand(settled_);
        settle(settled_ + 1);
    }
}

// Inserts by cost, equal costs in order of arrival. With 3, 5, 5, 9 held, a way of cost 4 takes
// place 1 and the 9 falls off, while another 9 is dropped.
void ParseSearch::offer(uint32_t to, const Way& way) {
    std::array<Way, kWays>& ways = ways_[to];
    uint8_t& count = way_count_[to];
    size_t at = count;
    while (at > 0 && ways[at - 1].cost > way.cost) --at;
    if (at == kWays) return;
    for (size_t k = std::min<size_t>(count, kWays - 1); k > at; --k) ways[k] = ways[k - 1];
    ways[at] = way;
    if (count < kWays) ++count;
}

// Ways hold only indexes, so each token is built again before it runs. If none ends exactly at o,
// the position stays unreached and is never expanded.
void ParseSearch::settle(uint32_t o) {
    for (uint8_t k = 0; k < way_count_[o]; ++k) {
        const Way& way = ways_[o][k];
        const TokenRole& role = roles_[way.role];
        space_.show_output_at(way.from);
        if (!build(role, role.shapes[way.shape], way.from)) continue;
        uint32_t to = 0;
        if (!try_token(way.from, false, to) || to != o) continue;
        cost_[o] = way.cost;
        cursor_[o] = cursor_[way.from] + static_cast<uint32_t>(bytes_.size());
        previous_[o] = way.from;
        token_[o] = bytes_;
        state_[o] = after_;
        break;
    }
    way_count_[o] = 0;
}

std::vector<uint8_t> ParseSearch::path_to(uint32_t o) const {
    std::vector<const std::vector<uint8_t>*> tokens;
    for (uint32_t at = o; cost_[at] != 0; at = previous_[at]) tokens.push_back(&token_[at]);
    std::vector<uint8_t> path;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        path.insert(path.end(), (*it)->begin(), (*it)->end());
    }
    return path;
}

bool ParseSearch::fits(uint32_t at, size_t count) const {
    if (at + count > space_.space_end()) return false;
    const uint32_t offset = space_.offset();
    const std::vector<uint8_t>& image = space_.image_space();
    for (size_t i = 0; i < count; ++i) {
        // The flags and the image copy start at the space's offset: place 0x105 with offset 0x100
        // is index 5. The copy is compared because ROM may already hold trial bytes.
        const uint32_t k = at + static_cast<uint32_t>(i) - offset;
        if (pinned_[k] && image[k] != bytes_[i]) {
            pins_refused_ = true;
            return false;
        }
    }
    return true;
}

bool ParseSearch::try_token(uint32_t o, bool end, uint32_t& reached_to) {
    const uint32_t at = cursor_[o];
    space_.place(at, bytes_.data(), bytes_.size());
    restore_cpu_snapshot(state_[o]);
    AccessWatch& watch = space_.session().watch();
    watch.clear();
    const uint32_t size = static_cast<uint32_t>(space_.target().size());
    const StepsRun run = space_.session().run(step_bound(size - o), size);
    steps_ += run.steps;
    bool ok = run.end == (end ? StepsEnd::Returned : StepsEnd::LoopHead);
    // Every stream byte it read is one it was given, or one of the stream
    // before the search, or none of the space's.
    const uint32_t given_end = at + static_cast<uint32_t>(bytes_.size());
    for (uint32_t read : watch.data_reads) {
        // Other bytes of the searched region may be left from another path, so a token that reads
        // them proves nothing. With region_ 100 and 3 bytes at 120, reads of 99 or 120 to 122
        // pass; 119 and 123 fail.
        if (read >= region_ && read < space_.space_end() && (read < at || read >= given_end)) {
            ok = false;
        }
    }
    if (ok && end) ok = watch.write_end == 0;
    if (ok && !end) {
        // The token must move the output on and leave earlier output alone. reached_to is set even
        // on a mismatch, so it counts only when the result is true.
        ok = watch.write_end > o && watch.write_low >= o &&
             std::equal(GFX.bytes.begin() + o, GFX.bytes.begin() + watch.write_end,
                        space_.target().begin() + o);
        reached_to = watch.write_end;
        if (ok) after_ = take_cpu_snapshot();
    }
    space_.mend_output(o);
    return ok;
}

bool ParseSearch::build(const TokenRole& role, const TokenShape& shape, uint32_t o) {
    const std::vector<uint8_t>& target = space_.target();
    bytes_.assign(1, role.first);
    bytes_.insert(bytes_.end(), role.tail.begin(), role.tail.end());
    bytes_.resize(1 + shape.tail, 0);
    set_.assign(shape.tail, false);
    if (role.length_index >= 0) {
        bytes_[1 + static_cast<size_t>(role.length_index)] = shape.length_value;
        set_[static_cast<size_t>(role.length_index)] = true;
    }
    int first_copy = -1;
    for (uint32_t j = 0; j < shape.out; ++j) {
        const ByteSource& source = role.sources[j];
        const uint8_t want = target[o + j];
        switch (source.kind) {
            case Source::TokenByte: {
                if (source.value >= shape.tail) return false;
                uint8_t& byte = bytes_[1 + source.value];
                // One token byte may feed several outputs, which must then agree: wanting 7 twice
                // works, 7 and then 8 does not.
                if (set_[source.value] && byte != want) return false;
                byte = want;
                set_[source.value] = true;
                break;
            }
            case Source::Constant:
                if (source.value != want) return false;
                break;
            case Source::EarlierOutput:
                if (first_copy < 0) first_copy = static_cast<int>(j);
                break;
        }
    }
    if (first_copy < 0) return true;
    const uint32_t copy_at = o + static_cast<uint32_t>(first_copy);
    tail_.assign(bytes_.begin() + 1, bytes_.end());
    std::vector<uint8_t>& solved = solved_;
    for (const Repeat& repeat : matches_.repeats_at(copy_at)) {
        // The repeat must reach from the first copied byte to the token's end: 5 bytes out with
        // the first copy at 2 need a length of 3. Farther places repeat further, so the loop goes
        // on.
        if (repeat.length < shape.out - static_cast<uint32_t>(first_copy)) continue;
        solved.assign(tail_.begin(), tail_.end());
        if (!solve_source(role, o, repeat.from, solved)) continue;
        bool clash = false;
        // The solved source may not alter a byte already fixed, nor need one beyond the shape's
        // tail.
        for (const auto& term : role.terms) {
            if (term.first >= shape.tail ||
                (set_[term.first] && solved[term.first] != tail_[term.first])) {
                clash = true;
            }
        }
        if (clash) continue;
        // Copied bytes between other kinds must repeat too.
        bool repeats = true;
        for (uint32_t j = static_cast<uint32_t>(first_copy); j < shape.out && repeats; ++j) {
            if (role.sources[j].kind == Source::EarlierOutput) {
                repeats =
                    target[repeat.from + j - static_cast<uint32_t>(first_copy)] == target[o + j];
            }
        }
        if (!repeats) continue;
        std::copy(solved.begin(), solved.end(), bytes_.begin() + 1);
        return true;
    }
    return false;
}

void ParseSearch::expand(uint32_t o) {
    const uint32_t size = static_cast<uint32_t>(space_.target().size());
    for (size_t r = 0; r < roles_.size(); ++r) {
        const TokenRole& role = roles_[r];
        if (role.kind != TokenRole::Token) continue;
        for (size_t s = 0; s < role.shapes.size(); ++s) {
            const TokenShape& shape = role.shapes[s];
            if (shape.out == 0 || o + shape.out > size) continue;
            const uint32_t to = o + shape.out;
            const uint32_t cost = cost_[o] + 1 + shape.tail;
            // offer would drop this way too; testing first saves the build.
            if (way_count_[to] == kWays && cost >= ways_[to][kWays - 1].cost) continue;
            if (!build(role, shape, o) || !fits(cursor_[o], bytes_.size())) continue;
            offer(to, {cost, o, static_cast<uint16_t>(r), static_cast<uint16_t>(s)});
        }
    }
}

bool ParseSearch::find_end(std::vector<uint8_t>& end_bytes) {
    const uint32_t size = static_cast<uint32_t>(space_.target().size());
    settle_through(size);
    if (!reached(size)) return false;
    space_.show_output_at(size);
    uint32_t ignored = 0;
    // A routine that stops by itself after the last byte needs no end token.
    bytes_.clear();
    // With no bytes given, a read from the searched region fails the try, so this passes only if
    // the routine returns without asking for more stream.
    if (try_token(size, true, ignored)) {
        end_bytes.clear();
        return true;
    }
    std::vector<const TokenRole*> ends;
    for (const TokenRole& role : roles_) {
        if (role.kind == TokenRole::End) ends.push_back(&role);
    }
    // Shortest first, so the first end that works is the cheapest. Each End role is judged by its
    // first shape, which must exist.
    std::sort(ends.begin(), ends.end(), [](const TokenRole* a, const TokenRole* b) {
        return a->shapes[0].tail < b->shapes[0].tail;
    });
    for (const TokenRole* role : ends) {
        bytes_.assign(1, role->first);
        bytes_.insert(
            bytes_.end(), role->tail.begin(),
            role->tail.begin() + std::min<size_t>(role->tail.size(), role->shapes[0].tail));
        bytes_.resize(1 + role->shapes[0].tail, 0);
        if (!fits(cursor_[size], bytes_.size())) continue;
        if (try_token(size, true, ignored)) {
            end_bytes = bytes_;
            return true;
        }
    }
    return false;
}
