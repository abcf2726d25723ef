// The cheapest stream the routine turns into the target from a token start
// on: a shortest path over output positions, where every step is a token
// built from a learnt role and kept only once the routine, run from the
// state the path reached, made exactly the target's bytes with it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cpu/snapshot.h"
#include "encode/match_finder.h"
#include "encode/search_space.h"
#include "encode/stream_trace.h"
#include "encode/token_roles.h"

class ParseSearch {
   public:
    // pinned: one flag a byte of the space, set where the image's byte must stay.
    ParseSearch(SearchSpace& space, const std::vector<TokenRole>& roles,
                const std::vector<bool>& pinned, const TokenStart& from);

    // Settles every output position up to and including o.
    void settle_through(uint32_t o);
    bool reached(uint32_t o) const { return o < cost_.size() && cost_[o] != kUnreached; }
    // Stream bytes from the start to output position o (reached).
    uint32_t cost(uint32_t o) const { return cost_[o]; }
    std::vector<uint8_t> path_to(uint32_t o) const;
    // The end token (possibly none) after the whole target, or false.
    bool find_end(std::vector<uint8_t>& end_bytes);
    uint64_t steps() const { return steps_; }
    // Whether a token was passed over for bytes that had to stay.
    bool pins_refused() const { return pins_refused_; }

    static constexpr uint32_t kUnreached = UINT32_MAX;

   private:
    // A way into an output position not yet run: the cheapest few are
    // kept, and the first that runs as built is taken when the position is
    // settled.
    struct Way {
        uint32_t cost;
        uint32_t from;
        uint16_t role;
        uint16_t shape;
    };
    static constexpr size_t kWays = 4;

    void offer(uint32_t to, const Way& way);
    void settle(uint32_t o);
    void expand(uint32_t o);
    bool build(const TokenRole& role, const TokenShape& shape, uint32_t o);
    bool fits(uint32_t at, size_t count) const;
    // Runs bytes_ at o; true when it made target bytes from o on and came
    // back to the loop head (or, for an end, returned having made nothing).
    bool try_token(uint32_t o, bool end, uint32_t& reached_to);

    SearchSpace& space_;
    const std::vector<TokenRole>& roles_;
    const std::vector<bool>& pinned_;
    MatchFinder matches_;
    uint32_t region_;  // first stream byte the search writes
    uint32_t settled_ = 0;
    std::vector<uint32_t> cost_;
    std::vector<uint32_t> cursor_;
    std::vector<uint32_t> previous_;
    std::vector<std::vector<uint8_t>> token_;
    std::vector<CpuSnapshot> state_;
    std::vector<std::array<Way, kWays>> ways_;
    std::vector<uint8_t> way_count_;
    std::vector<uint8_t> bytes_;          // the token being built
    std::vector<bool> set_;               // which of its bytes after the first are chosen
    CpuSnapshot after_{};                 // the state the last token that worked left
    std::vector<uint8_t> tail_, solved_;  // a copy's token bytes while its source is solved
    uint64_t steps_ = 0;
    mutable bool pins_refused_ = false;
};
