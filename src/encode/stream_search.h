// The cheapest streams from a state on: a shortest path over output
// positions, each step a token that explore_tokens found by running the
// routine, a few states kept at each position (held bits, counters and
// half bytes make states that one position alone does not tell apart).
// Costs are stream bits: the bytes read, less the bits still held unchosen
// for later tokens.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "encode/match_finder.h"
#include "encode/token_paths.h"

struct SearchBounds {
    size_t states_a_position = 4;  // kept at each output position
    bool keep_costs = false;       // states of one kind at several costs (a join of a set size)
    uint32_t slack_bits = 24;      // how much dearer than the best a way to a position may be
    uint64_t steps_a_state = 400'000;
    uint64_t steps = UINT64_MAX;  // in all: past them no more states are run
};

class StreamSearch {
   public:
    struct Node {
        uint32_t output = 0;
        uint32_t cost = 0;  // bits
        uint32_t cursor = 0;
        int32_t parent = -1;
        uint32_t record_base = 0;  // the bytes this step placed or chose more of
        std::vector<PlacedByte> record;
        std::unique_ptr<HeadState> state;
        uint64_t signature = 0;
        bool returned = false;
        bool image = false;  // one of the image's own states
        bool dead = false;
        bool done = false;
    };

    // target: the output; region: first stream byte the search places;
    // region_end: one past the last; pinned and image run from region.
    StreamSearch(const std::vector<uint8_t>& target, uint32_t region, uint32_t region_end,
                 uint32_t stream_offset, const std::vector<bool>& pinned,
                 const std::vector<uint8_t>& image, const SearchBounds& bounds);

    // A state the search starts from (cost 0), or one of the image's own
    // that follows `parent` with the image's bytes up to its cursor.
    int add_start(const HeadState& state);
    int add_image_step(int parent, const HeadState& state, bool returned);

    // Runs every state at positions up to and including o.
    void settle_through(uint32_t o);
    const std::vector<int>& at(uint32_t o) const { return buckets_[o]; }
    const Node& node(int i) const { return nodes_[static_cast<size_t>(i)]; }
    // The cheapest state that ended the routine after the whole target, or -1.
    int cheapest_end() const;
    // The stream bytes from the region to the node's cursor.
    std::vector<uint8_t> stream(int node) const;
    uint64_t steps() const { return steps_; }
    // Whether a token was tried over bytes that had to keep their values.
    bool pins_met() const { return pins_met_; }

   private:
    uint64_t signature(const HeadState& s) const;
    void offer(TokenEnd& end, int parent);
    int keep_node(HeadState&& state, int parent, uint32_t cost, bool returned, bool image);
    void process(int node);
    int chosen_byte(uint32_t at);
    int walk_to(uint32_t at) const;
    void copy_places(uint32_t at, std::vector<CopyPlace>& places);
    void find_places(uint32_t at, std::vector<CopyPlace>& places);

    const std::vector<uint8_t>& target_;
    uint32_t region_;
    uint32_t region_end_;
    uint32_t stream_offset_;
    const std::vector<bool>& pinned_;
    const std::vector<uint8_t>& image_;
    SearchBounds bounds_;
    TokenGround ground_;
    std::vector<Node> nodes_;
    std::vector<std::vector<int>> buckets_;
    std::vector<uint32_t> best_;
    std::vector<int> ends_;
    uint32_t settled_ = 0;
    bool any_settled_ = false;
    int current_ = -1;
    uint32_t current_output_ = 0;
    uint64_t steps_ = 0;
    bool pins_met_ = false;
    std::unordered_map<uint32_t, int> walked_;
    uint32_t places_at_ = UINT32_MAX;  // the last position asked, and its places
    std::vector<CopyPlace> places_;    // bytes found behind the state being run
    MatchFinder forward_;
    std::vector<std::vector<uint32_t>> backward_;  // by a hash of three bytes read backwards
};
