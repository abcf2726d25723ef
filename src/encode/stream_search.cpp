/*
 * Grows a tree of nodes, each a machine state reached after some output, in order of output
 * position, until nodes turn up that returned with the whole target made. settle_through picks the
 * cheapest open node at a position, process hands it to explore_tokens, and each token end comes
 * back through offer, which drops it or has keep_node file it. A node records just the bytes of
 * its own step, so walk_to and stream follow the parent links to put them together. The callbacks
 * in ground_ answer for the node being run, through current_, current_output_ and walked_. A start
 * must be added before its position is settled, as settled positions are not visited again.
 */
#include "encode/stream_search.h"

#include <algorithm>

namespace {

// Caps on the copy sources offered at one position; when there are more, the ones that repeat
// furthest are kept.
constexpr size_t kForwardPlaces = 12;
constexpr size_t kBackwardPlaces = 4;
constexpr int kBackwardDepth = 64;
constexpr uint32_t kBackwardHashBits = 14;
// Output bytes one token may make: beyond it a token is cut, and a longer
// stretch is made by two.
constexpr uint32_t kTokenReach = 256;

// The result depends on the order of the calls, and a zero still changes the hash because of the
// added constant.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t mix_value(uint64_t h, const StreamValue& v, uint32_t cursor) {
    h = mix(h, v.opaque ? 0xFFFFFFFFull : v.value() | uint64_t{v.width} << 32);
    for (int i = 0; i < v.count; ++i) {
        // A stream bit goes in as its distance back from the cursor, not its address, so states
        // that read different numbers of bytes can still hash alike.
        h = mix(h, (uint64_t{cursor * 8 - v.terms[i].bit} << 16) | v.terms[i].coefficient);
    }
    return h;
}

// Takes positions, not bytes, so one function serves both directions: the table is filled with p,
// p-1, p-2 and asked with at, at+1, at+2. Different triples may share a key, so find_places
// compares the bytes themselves.
uint32_t backward_key(const std::vector<uint8_t>& t, uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t k = static_cast<uint32_t>(t[a] | t[b] << 8 | t[c] << 16);
    return (k * 2654435761u) >> (32 - kBackwardHashBits);
}

}  // namespace

// target, pinned and image are held by reference and must outlive the search. ground_ points into
// this object and its callbacks capture this, so the object must stay where it was built. buckets_
// and best_ have one entry more than the target has bytes, for the position after the last one.
StreamSearch::StreamSearch(const std::vector<uint8_t>& target, uint32_t region, uint32_t region_end,
                           uint32_t stream_offset, const std::vector<bool>& pinned,
                           const std::vector<uint8_t>& image, const SearchBounds& bounds)
    : target_(target),
      region_(region),
      region_end_(region_end),
      stream_offset_(stream_offset),
      pinned_(pinned),
      image_(image),
      bounds_(bounds),
      buckets_(target.size() + 1),
      best_(target.size() + 1, UINT32_MAX),
      forward_(target) {
    ground_.target = &target_;
    ground_.region = region_;
    ground_.region_end = region_end_;
    ground_.pinned = &pinned_;
    ground_.image = &image_;
    ground_.pins_met = &pins_met_;
    ground_.chosen_byte = [this](uint32_t at) { return chosen_byte(at); };
    ground_.copy_places = [this](uint32_t at, std::vector<CopyPlace>& places) {
        copy_places(at, places);
    };
    ground_.cost_bound = [this](uint32_t at) {
        // A bound of 0 past the reach is what cuts a token there. Within it the limit is the one
        // offer applies: with a best of 100 bits and a slack of 24, up to 124. UINT32_MAX means no
        // state has got there yet.
        if (at > current_output_ + kTokenReach) return uint32_t{0};
        const uint32_t best = best_[std::min<size_t>(at, best_.size() - 1)];
        return best == UINT32_MAX ? UINT32_MAX : best + bounds_.slack_bits;
    };
}

// Starts count as image nodes, which offer neither counts against the limit of a position nor
// throws out.
int StreamSearch::add_start(const HeadState& state) {
    HeadState s = state;
    return keep_node(std::move(s), -1, 0, false, true);
}

int StreamSearch::add_image_step(int parent, const HeadState& state, bool returned) {
    HeadState s = state;
    const Node& from = nodes_[static_cast<size_t>(parent)];
    // The head has to come from the parent, since keep_node adds only this step's bytes to it.
    if (from.state) s.head = from.state->head;
    // The image's bytes of this step, all chosen.
    s.window_base = from.cursor;
    s.window.clear();
    for (uint32_t at = from.cursor; at < s.cursor; ++at) {
        s.window.push_back({image_[at - region_], 0xFF, 0xFF});
    }
    // Costs run from the region's start, not from the parent: a cursor 10 bytes in costs 80. No
    // held bits come off, because the image's bits are all chosen.
    const uint32_t cost = 8 * (s.cursor - region_);
    return keep_node(std::move(s), parent, cost, returned, true);
}

// Two states with equal signatures are taken as interchangeable by offer, so whatever can change
// later tokens has to go in, and whatever merely differs by the way taken has to stay out.
uint64_t StreamSearch::signature(const HeadState& s) const {
    const ValueMachine& m = s.machine;
    const uint32_t x = m.x.is_known() ? m.x.value() : UINT32_MAX;
    // Stream pointers and output positions left in cells say nothing of
    // what the next tokens can do.
    auto pointer_like = [&](uint32_t v) {
        // The distance is taken within 64K. With a stream at 0x8000 and a region ending 0x200
        // bytes after it, values 0x8000 to 0x820F count as pointers.
        return v == x ||
               ((v - (stream_offset_ & 0xFFFFu)) & 0xFFFFu) < region_end_ - stream_offset_ + 16;
    };
    uint64_t h = mix(0, s.output);
    h = mix_value(h, m.a, s.cursor);
    h = mix_value(h, m.x, s.cursor);
    h = mix(h, m.flags[2]);
    for (int n = 0; n < 256; ++n) {
        const uint32_t v = static_cast<uint32_t>(m.cells[n]);
        if (v != 0 && !pointer_like(v & 0xFFFFu)) h = mix(h, uint64_t{v} << 8 | uint32_t(n));
    }
    for (const auto& [n, v] : m.stream_cells) h = mix_value(mix(h, n), v, s.cursor);
    for (size_t i = 0; i < s.window.size(); ++i) {
        const PlacedByte& b = s.window[i];
        // Wholly chosen bytes are left out; one with open bits counts by its distance from the
        // cursor, its mask and the bits chosen so far.
        if (b.chosen != 0xFF) {
            h = mix(h, (uint64_t{s.cursor - s.window_base - uint32_t(i)} << 16) |
                           uint64_t{b.chosen} << 8 | (b.value & b.chosen));
        }
    }
    for (const StreamValue& v : s.nonzero) h = mix_value(h, v, s.cursor);
    return h;
}

// Takes the state over and files the node without any test; offer does the choosing. The index
// returned stays good for the whole search, since nodes are marked dead but not removed.
int StreamSearch::keep_node(HeadState&& state, int parent, uint32_t cost, bool returned,
                            bool image) {
    Node n;
    n.output = state.output;
    n.cost = cost;
    n.cursor = state.cursor;
    n.parent = parent;
    n.returned = returned;
    n.image = image;
    n.record_base = state.window_base;
    // Copied before trim_window shortens the window: walk_to and stream rely on the record for
    // these bytes.
    n.record = state.window;
    // The head as chosen now, for routines that read it again.
    if (!state.window.empty() && state.window_base < region_ + kHeadBytes) {
        // Other states may share this head, so the change is made on a copy.
        auto head = state.head ? std::make_shared<std::vector<PlacedByte>>(*state.head)
                               : std::make_shared<std::vector<PlacedByte>>();
        const uint32_t end = std::min<uint32_t>(state.cursor, region_ + kHeadBytes);
        if (head->size() < end - region_) head->resize(end - region_);
        for (uint32_t at = std::max(state.window_base, region_); at < end; ++at) {
            (*head)[at - region_] = state.window[at - state.window_base];
        }
        state.head = std::move(head);
    }
    trim_window(state, region_);
    n.signature = signature(state);
    n.state = std::make_unique<HeadState>(std::move(state));
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back(std::move(n));
    // A node that returned has no further tokens, so it goes to ends_ and not to a bucket, and
    // does not lower best_.
    if (returned) {
        ends_.push_back(index);
    } else {
        buckets_[nodes_.back().output].push_back(index);
        best_[nodes_.back().output] = std::min(best_[nodes_.back().output], cost);
    }
    return index;
}

// Tests run from cheap to dear: the output's length, the cost against the best, then the bucket. A
// state that passes is moved into a new node.
void StreamSearch::offer(TokenEnd& end, int parent) {
    HeadState& s = end.state;
    const uint32_t size = static_cast<uint32_t>(target_.size());
    if (s.output > size || (end.returned && s.output != size)) return;
    const uint32_t bits = 8 * (s.cursor - region_);
    // Held bits are already read but still free for later tokens, so they are not charged yet: 3
    // bytes read with 5 bits held cost 19.
    const int held = held_bits(s);
    const uint32_t cost =
        bits > static_cast<uint32_t>(held) ? bits - static_cast<uint32_t>(held) : 0;
    if (end.returned) {
        keep_node(std::move(s), parent, cost, true, false);
        return;
    }
    const uint32_t o = s.output;
    if (best_[o] != UINT32_MAX && cost > best_[o] + bounds_.slack_bits) return;
    // A state like one already there: the dearer goes.
    const uint64_t sig = signature(s);
    std::vector<int>& bucket = buckets_[o];
    int worst = -1;
    size_t live = 0;
    for (int i : bucket) {
        Node& other = nodes_[static_cast<size_t>(i)];
        if (other.dead || other.image) continue;
        ++live;
        // With keep_costs, states alike in signature but not in cost are both kept.
        if (other.signature == sig && (!bounds_.keep_costs || other.cost == cost)) {
            // A node already run stays even if it is dearer, because its tokens are in the tree.
            if (other.cost <= cost || other.done) return;
            other.dead = true;
            other.state.reset();
            --live;
            continue;
        }
        if (!other.done && (worst < 0 || other.cost > nodes_[static_cast<size_t>(worst)].cost)) {
            worst = i;
        }
    }
    if (live >= bounds_.states_a_position) {
        // With a limit of 4 and live costs 80, 84, 90 and 100, the last not yet run, a newcomer at
        // 95 replaces the 100 and one at 100 is dropped.
        if (worst < 0 || nodes_[static_cast<size_t>(worst)].cost <= cost) return;
        nodes_[static_cast<size_t>(worst)].dead = true;
        nodes_[static_cast<size_t>(worst)].state.reset();
    }
    keep_node(std::move(s), parent, cost, false, false);
}

void StreamSearch::process(int index) {
    Node& n = nodes_[static_cast<size_t>(index)];
    // Marked before the run, so offer cannot throw out the node whose tokens are being made.
    n.done = true;
    if (n.dead || !n.state) return;
    current_ = index;
    current_output_ = n.output;
    walked_.clear();
    // Copied because offer adds to nodes_, which may move the nodes: n must not be used once
    // explore_tokens starts.
    const HeadState from = *n.state;
    const uint32_t left = static_cast<uint32_t>(target_.size()) - n.output;
    // The bound grows with the longest token still possible, from 4000 at the end of the target to
    // 16288 with 256 bytes or more left.
    const uint64_t step_bound = 4000 + 48 * uint64_t{std::min(left, kTokenReach)};
    steps_ += explore_tokens(ground_, from, step_bound, bounds_.steps_a_state,
                             [&](TokenEnd& end) { offer(end, index); });
    current_ = -1;
}

void StreamSearch::settle_through(uint32_t o) {
    const uint32_t last = std::min<uint32_t>(o, static_cast<uint32_t>(target_.size()));
    uint32_t p = any_settled_ ? settled_ + 1 : 0;
    for (; p <= last; ++p) {
        // Cheapest first: tokens that make nothing add states here.
        for (;;) {
            // The bucket is scanned anew each round, since process may have added to it or killed
            // nodes in it.
            int next = -1;
            for (int i : buckets_[p]) {
                const Node& n = nodes_[static_cast<size_t>(i)];
                if (n.done || n.dead) continue;
                if (next < 0 || n.cost < nodes_[static_cast<size_t>(next)].cost) next = i;
            }
            // The budget is checked between states, so the last one may run past it. Positions
            // passed after that count as settled though their nodes were not run.
            if (next < 0 || steps_ > bounds_.steps) break;
            process(next);
        }
        settled_ = p;
        any_settled_ = true;
    }
}

// Ends of the image's own steps compete too; on a tie the one added first wins.
int StreamSearch::cheapest_end() const {
    int best = -1;
    for (int i : ends_) {
        if (best < 0 ||
            nodes_[static_cast<size_t>(i)].cost < nodes_[static_cast<size_t>(best)].cost) {
            best = i;
        }
    }
    return best;
}

// Answers hold for the current node's line of parents only, so process clears the cache for each
// node. A -1 is cached as well.
int StreamSearch::chosen_byte(uint32_t at) {
    const auto cached = walked_.find(at);
    if (cached != walked_.end()) return cached->second;
    const int value = walk_to(at);
    walked_.emplace(at, value);
    return value;
}

int StreamSearch::walk_to(uint32_t at) const {
    // Newest step first, because a later step may have chosen the rest of a byte. One with open
    // bits is not an answer, so the walk goes on to older records.
    for (int i = current_; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (at >= n.record_base && at < n.record_base + n.record.size()) {
            const PlacedByte& b = n.record[at - n.record_base];
            if (b.chosen == 0xFF) return b.value;
        }
        if (at >= n.cursor) return -1;
    }
    return -1;
}

// Places depend on the target alone, so states at the same position share them. places must come
// in empty: find_places appends, and the whole list is cached.
void StreamSearch::copy_places(uint32_t at, std::vector<CopyPlace>& places) {
    if (at == places_at_) {
        places = places_;
        return;
    }
    find_places(at, places);
    places_at_ = at;
    places_ = places;
}

void StreamSearch::find_places(uint32_t at, std::vector<CopyPlace>& places) {
    const uint32_t size = static_cast<uint32_t>(target_.size());
    if (at >= size) return;
    // Closest first, each repeating further: a place is worth a token only
    // past what the closer one makes.
    const std::vector<Repeat>& repeats = forward_.repeats_at(at);
    const size_t first = repeats.size() > kForwardPlaces ? repeats.size() - kForwardPlaces : 0;
    for (size_t k = repeats.size(); k-- > first;) {
        // With repeats of 3, 10 and 40 bytes, the 40 is offered from length 11, the 10 from 4 and
        // the 3 from 1.
        places.push_back({repeats[k].from, k > first ? repeats[k - 1].length + 1 : 1});
    }
    // Places read backwards: from p down, the target from at up.
    if (at + 2 >= size || at < 3) return;
    // Built once, at the first position that needs it. Positions go in rising, which the
    // lower_bound below relies on.
    if (backward_.empty()) {
        backward_.resize(size_t{1} << kBackwardHashBits);
        for (uint32_t p = 2; p < size; ++p)
            backward_[backward_key(target_, p, p - 1, p - 2)].push_back(p);
    }
    const auto& list = backward_[backward_key(target_, at, at + 1, at + 2)];
    uint32_t longest = 0;
    std::vector<std::pair<uint32_t, uint32_t>> found;
    int depth = 0;
    for (auto it = std::lower_bound(list.begin(), list.end(), at);
         it != list.begin() && depth < kBackwardDepth; ++depth) {
        // Starts with the nearest place before at and moves away. In 1 2 3 9 3 2 1 with at 4, p is
        // 2 and three bytes match going down.
        const uint32_t p = *--it;
        uint32_t n = 0;
        while (n <= p && at + n < size && n < kTokenReach && target_[p - n] == target_[at + n]) ++n;
        // Only a longer match is kept, so found rises in length and its last entries are the
        // longest.
        if (n > longest) {
            longest = n;
            found.emplace_back(n, p);
        }
    }
    const size_t last = found.size() > kBackwardPlaces ? found.size() - kBackwardPlaces : 0;
    for (size_t k = found.size(); k-- > last;) {
        places.push_back({found[k].second, k > last ? found[k - 1].first + 1 : 1});
    }
}

// Goes from the last node back to its start, so the newest choice of each bit is met first and
// wins.
std::vector<uint8_t> StreamSearch::stream(int index) const {
    const Node& last = nodes_[static_cast<size_t>(index)];
    std::vector<PlacedByte> bytes(last.cursor - region_);
    for (int i = index; i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        for (size_t k = 0; k < n.record.size(); ++k) {
            const uint32_t at = n.record_base + static_cast<uint32_t>(k);
            if (at < region_ || at >= last.cursor) continue;
            PlacedByte& b = bytes[at - region_];
            const PlacedByte& r = n.record[k];
            // Only bits no later step has chosen are taken: with 0x0F already chosen, an older
            // record fills just 0xF0.
            const uint8_t fresh = static_cast<uint8_t>(r.chosen & ~b.chosen);
            b.value = static_cast<uint8_t>(b.value | (r.value & fresh));
            b.chosen |= r.chosen;
            b.matters |= r.matters;
        }
    }
    // Bits still open: a choice that keeps every constraint.
    std::vector<uint32_t> open;
    // The values in nonzero must not come out zero, so their bits cannot simply be left at 0.
    if (last.state) {
        for (const StreamValue& v : last.state->nonzero) {
            for (int i = 0; i < v.count; ++i) open.push_back(v.terms[i].bit);
        }
    }
    std::sort(open.begin(), open.end());
    open.erase(std::unique(open.begin(), open.end()), open.end());
    if (!open.empty() && open.size() <= 16 && last.state) {
        // Bit k of choice stands for open[k], and the lowest choice that suits every value is
        // used. With more than 16 open bits none is tried and they stay 0.
        for (uint32_t choice = 0; choice < (1u << open.size()); ++choice) {
            bool all = true;
            for (const StreamValue& v : last.state->nonzero) {
                uint32_t sum = v.constant;
                for (int i = 0; i < v.count; ++i) {
                    const size_t k = static_cast<size_t>(
                        std::lower_bound(open.begin(), open.end(), v.terms[i].bit) - open.begin());
                    if (choice >> k & 1) sum += v.terms[i].coefficient;
                }
                // The mask counts: a constant of 0xFF plus a coefficient of 1 is zero under a mask
                // of 0xFF, so that choice fails.
                all = all && (sum & v.mask()) != 0;
            }
            if (!all) continue;
            for (size_t k = 0; k < open.size(); ++k) {
                // Bit numbers count from address 0: bit 83 is bit 3 of byte 10.
                const uint32_t at = open[k] >> 3;
                if (at < region_ || at >= last.cursor) continue;
                if (choice >> k & 1) bytes[at - region_].value |= uint8_t(1u << (open[k] & 7));
            }
            break;
        }
    }
    // Bytes at the end that the routine reads but ignores are not the stream's.
    size_t length = bytes.size();
    if (last.returned) {
        while (length > 0 && bytes[length - 1].matters == 0 && (bytes[length - 1].chosen == 0xFF)) {
            --length;
        }
    }
    std::vector<uint8_t> out(length);
    for (size_t k = 0; k < length; ++k) out[k] = bytes[k].value;
    return out;
}
