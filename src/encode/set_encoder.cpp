#include "encode/set_encoder.h"

#include <algorithm>
#include <cstring>

#include "cpu/rom_image.h"
#include "cpu/routine.h"
#include "cpu/snapshot.h"
#include "cpu/state.h"
#include "encode/routine_steps.h"
#include "encode/search_space.h"
#include "encode/stream_search.h"
#include "encode/stream_trace.h"
#include "encode/token_paths.h"

namespace {

// Places the search tries to join the image's own stream again after the
// last change: each costs a whole run of the routine.
constexpr int kJoinTries = 24;
// How far past the last change a join is looked for before the rest of the
// set is searched instead.
constexpr uint32_t kJoinReach = 8192;
// Output bytes a join search goes on without coming nearer the room.
constexpr uint32_t kNoGainReach = 2048;
// How far past the first join a dearer parse of the same size is looked for.
constexpr uint32_t kSameSizeReach = 512;
// Instructions that search may run: it is worth a second or so.
constexpr uint64_t kSameSizeSteps = 40'000'000;
// How far past its room a stream is searched, to say what it would need.
constexpr uint32_t kBeyondRoom = 0x8000;
// Token starts the splice may begin before the one that makes the first
// change, tried in turn: a format holding bits read ahead may need the
// token that read them.
constexpr size_t kStartsBack[] = {0, 1, 8, 32};
// Stream bytes a rest must cover before what it saved is taken as the rate
// the stream before it would save at.
constexpr uint32_t kRateFrom = 2048;
// Token starts tried before a rest's start when no stream comes from it.
constexpr size_t kRestBack = 8;

HeadState head_at(const CpuSnapshot& state, uint32_t output, uint32_t cursor) {
    HeadState h;
    h.machine = ValueMachine::from(state);
    h.output = output;
    h.cursor = cursor;
    h.window_base = cursor;
    return h;
}

// Passes of the image's own stream looked at to learn what a state at a
// join must agree on.
constexpr int kUsePasses = 12;

// What the image's next passes from a token start read of its state
// before writing it.
StateUse image_state_use(const std::vector<uint8_t>& target, const SearchSpace& space,
                         const TokenStart& start, uint32_t stream_end) {
    TokenGround ground;
    ground.target = &target;
    ground.region = start.cursor;
    ground.region_end = stream_end;
    const std::vector<bool> pinned(stream_end - start.cursor, true);
    const std::vector<uint8_t> image(space.image_space().begin() + (start.cursor - space.offset()),
                                     space.image_space().begin() + (stream_end - space.offset()));
    ground.pinned = &pinned;
    ground.image = &image;
    ground.copy_places = [](uint32_t, std::vector<CopyPlace>&) {};
    StateUse total;
    HeadState state = head_at(start.state, start.output, start.cursor);
    for (int pass = 0; pass < kUsePasses; ++pass) {
        bool more = false;
        HeadState next;
        explore_tokens(ground, state, 200'000, 200'000, [&](TokenEnd& end) {
            if (more) return;
            total.cells_read |= end.use.cells_read & ~total.cells_written;
            total.cells_written |= end.use.cells_written;
            if (end.use.a_read && !total.a_written) total.a_read = true;
            total.a_written = total.a_written || end.use.a_written;
            more = !end.returned;
            next = std::move(end.state);
        });
        if (!more) break;
        state = std::move(next);
    }
    return total;
}

class SetSearch {
   public:
    SetSearch(const SetRequest& request, SearchSpace& space, const StreamTrace& trace,
              const CpuSnapshot& reset, SetEncoding& result)
        : request_(request),
          space_(space),
          trace_(trace),
          reset_(reset),
          result_(result),
          room_(result.space) {
        const uint32_t offset = space.offset();
        pinned_.assign(space.space_end() - offset, false);
        for (const auto& [first, end] : request.pinned) {
            for (uint32_t at = std::max(first, offset); at < std::min(end, space.space_end());
                 ++at) {
                pinned_[at - offset] = true;
            }
        }
    }

    // Keeps the stream up to a token before the first changed byte,
    // searches from there, and joins the image's stream again after the
    // last change (at the same size where it can), or else ends the set
    // with the search's own tokens.
    bool splice(uint32_t first_change, uint32_t last_change) {
        const auto& starts = trace_.starts;
        size_t from = 0;
        for (size_t k = 0; k < starts.size(); ++k) {
            if (starts[k].output <= first_change) from = k;
        }
        size_t tried = SIZE_MAX;
        const uint32_t same = trace_.stream_end - space_.offset();
        for (size_t back : kStartsBack) {
            const size_t k = from > back ? from - back : 0;
            if (k == tried || out_of_steps()) continue;
            tried = k;
            too_big_ = false;
            if (!join_after(k, first_change, last_change, SearchBounds{}, false,
                            last_change + kJoinReach)) {
                // Joins that do not fit: the rest must be made smaller.
                if (too_big_) break;
                continue;
            }
            if (result_.stream.size() == same) return true;
            // A dearer parse of the stretch that keeps the rest in place.
            SearchBounds costs;
            costs.keep_costs = true;
            costs.states_a_position = 16;
            costs.slack_bits = 8 * (same - static_cast<uint32_t>(result_.stream.size())) + 16;
            costs.steps = kSameSizeSteps;
            join_after(k, first_change, last_change, costs, true, join_output_ + kSameSizeReach);
            return true;
        }
        // The rest re-encoded, from further back each time it does not
        // fit: more stream to make the room from.
        for (size_t k : {from, from * 3 / 4, from / 2}) {
            if (!worth_going_back_to(k) || out_of_steps()) break;
            // A start whose state holds bits read ahead may not lead
            // anywhere: the few before it are tried.
            for (size_t back = 0; back <= kRestBack && back < k; ++back) {
                const RestEnd end = rest(k - back);
                if (end == RestEnd::Fits) return true;
                if (end == RestEnd::TooBig) break;
            }
        }
        return false;
    }

    // What is left of the request's instructions, for the next search.
    SearchBounds bounded(SearchBounds bounds) const {
        const uint64_t budget = request_.step_budget;
        const uint64_t left = result_.steps < budget ? budget - result_.steps : 0;
        bounds.steps = std::min(bounds.steps, left);
        return bounds;
    }
    bool out_of_steps() const { return result_.steps >= request_.step_budget; }

    // Whether re-encoding from token start k on could save what the last
    // rest that did not fit lacked, saving on the stream before its start
    // as it saved on its own.
    bool worth_going_back_to(size_t k) const {
        if (rest_lacked_ == 0) return true;
        const uint32_t more =
            rest_start_ > trace_.starts[k].cursor ? rest_start_ - trace_.starts[k].cursor : 0;
        return 2 * static_cast<double>(more) * rest_saving_ >= rest_lacked_;
    }
    bool whole_worth_it() const {
        if (out_of_steps()) return false;
        if (rest_lacked_ == 0) return true;
        return 2 * static_cast<double>(rest_start_ - space_.offset()) * rest_saving_ >=
               rest_lacked_;
    }

    // The whole set, from the routine's entry.
    bool whole() {
        const uint32_t offset = space_.offset();
        std::vector<bool> pinned(pinned_);
        StreamSearch search(request_.target, offset, space_.space_end(), offset, pinned_,
                            space_.image_space(), bounded(SearchBounds{}));
        int at = search.add_start(head_at(reset_, 0, offset));
        // The image's own stream, as far as it makes the target.
        const auto& starts = trace_.starts;
        const std::vector<uint8_t>& target = request_.target;
        uint32_t made = 0;
        bool all = true;
        for (const TokenStart& t : starts) {
            if (!std::equal(target.begin() + made, target.begin() + t.output,
                            trace_.output.begin() + made)) {
                all = false;
                break;
            }
            at = search.add_image_step(at, head_at(t.state, t.output, t.cursor), false);
            made = t.output;
        }
        if (all && target == trace_.output) {
            HeadState end = head_at(starts.back().state, made, trace_.stream_end);
            end.output = static_cast<uint32_t>(target.size());
            search.add_image_step(at, end, true);
        }
        search.settle_through(static_cast<uint32_t>(target.size()));
        result_.steps += search.steps();
        const int end = search.cheapest_end();
        if (end < 0) {
            if (search.pins_met()) result_.pinned_in_way = true;
            return false;
        }
        return take(search.stream(end), "re-encoded whole");
    }

   private:
    std::vector<uint8_t> prefix(uint32_t cursor) const {
        return std::vector<uint8_t>(space_.image_space().begin(),
                                    space_.image_space().begin() + (cursor - space_.offset()));
    }

    std::vector<bool> pinned_from(uint32_t region) const {
        return std::vector<bool>(pinned_.begin() + (region - space_.offset()), pinned_.end());
    }
    std::vector<uint8_t> image_from(uint32_t region) const {
        return std::vector<uint8_t>(space_.image_space().begin() + (region - space_.offset()),
                                    space_.image_space().end());
    }

    // Searches from token start `from` and joins the image's stream at a
    // token start after the last change, up to output position `limit`;
    // with same_size only where the stream after the join stays in place.
    bool join_after(size_t from, uint32_t first_change, uint32_t last_change,
                    const SearchBounds& bounds, bool same_size, uint32_t limit) {
        const auto& starts = trace_.starts;
        const TokenStart& start = starts[from];
        // The image's tokens after a join must not copy a changed byte.
        size_t first_join = from + 1;
        for (size_t k = from; k < starts.size(); ++k) {
            if (starts[k].copies_low <= last_change && starts[k].copies_high >= first_change) {
                first_join = k + 1;
            }
        }
        const uint32_t region = start.cursor;
        const std::vector<bool> pinned = pinned_from(region);
        const std::vector<uint8_t> image = image_from(region);
        StreamSearch search(request_.target, region, space_.space_end(), space_.offset(), pinned,
                            image, bounded(bounds));
        search.add_start(head_at(start.state, start.output, start.cursor));
        const uint32_t tail_end = trace_.stream_end;
        const uint32_t offset = space_.offset();
        const uint32_t same = tail_end - offset;
        int tries = 0;
        bool joined = false;
        // The least a join past room was over it, and where that was last
        // bettered: a search that gains nothing for a while stops.
        uint32_t least_over = UINT32_MAX;
        uint32_t bettered_at = 0;
        for (size_t k = first_join; k < starts.size() && tries < kJoinTries; ++k) {
            const TokenStart& join = starts[k];
            if (join.output <= last_change) continue;
            if (join.output > limit) break;
            if (least_over != UINT32_MAX && join.output > bettered_at + kNoGainReach) {
                too_big_ = true;
                break;
            }
            search.settle_through(join.output);
            // What the image's next passes read, worked out once a state
            // that fits is there to compare with it.
            StateUse use;
            bool use_known = false;
            struct Candidate {
                int node;
                uint32_t total;
                std::vector<BitChoice> choices;
            };
            std::vector<Candidate> candidates;
            for (int i : search.at(join.output)) {
                const StreamSearch::Node& n = search.node(i);
                if (n.dead || !n.state) continue;
                const uint32_t total = (n.cursor - offset) + (tail_end - join.cursor);
                if (same_size && total != same) continue;
                if (total > room_ && !request_.from_start) {
                    note_needed(total);
                    if (total - room_ < least_over) {
                        least_over = total - room_;
                        bettered_at = join.output;
                    }
                    continue;
                }
                if (!use_known) {
                    use = image_state_use(request_.target, space_, join, trace_.stream_end);
                    use_known = true;
                }
                std::vector<BitChoice> choices;
                if (!joins_image_state(*n.state, join.state, n.cursor - join.cursor, use,
                                       choices)) {
                    continue;
                }
                candidates.push_back({i, total, std::move(choices)});
            }
            std::sort(candidates.begin(), candidates.end(),
                      [&](const Candidate& a, const Candidate& b) {
                          if ((a.total == same) != (b.total == same)) return a.total == same;
                          return a.total < b.total;
                      });
            for (const Candidate& c : candidates) {
                if (tries >= kJoinTries) break;
                std::vector<uint8_t> stream = prefix(region);
                std::vector<uint8_t> path = search.stream(c.node);
                for (const BitChoice& b : c.choices) {
                    const uint32_t at = b.bit >> 3;
                    if (at < region || at >= region + path.size()) continue;
                    const uint8_t m = static_cast<uint8_t>(1u << (b.bit & 7));
                    path[at - region] = static_cast<uint8_t>(b.value ? path[at - region] | m
                                                                     : path[at - region] & ~m);
                }
                stream.insert(stream.end(), path.begin(), path.end());
                stream.insert(stream.end(), space_.image_space().begin() + (join.cursor - offset),
                              space_.image_space().begin() + (tail_end - offset));
                ++tries;
                if (!take(stream, "spliced")) continue;
                joined = true;
                join_output_ = join.output;
                break;
            }
            if (joined) break;
        }
        result_.steps += search.steps();
        if (!joined && search.pins_met()) result_.pinned_in_way = true;
        return joined;
    }

    enum class RestEnd { Fits, TooBig, NoStream };

    // From a token start to the end of the set with the search's tokens.
    RestEnd rest(size_t from) {
        const TokenStart& start = trace_.starts[from];
        const uint32_t region = start.cursor;
        const std::vector<bool> pinned = pinned_from(region);
        const std::vector<uint8_t> image = image_from(region);
        StreamSearch search(request_.target, region, space_.space_end(), space_.offset(), pinned,
                            image, bounded(SearchBounds{}));
        search.add_start(head_at(start.state, start.output, start.cursor));
        search.settle_through(static_cast<uint32_t>(request_.target.size()));
        result_.steps += search.steps();
        const int end = search.cheapest_end();
        if (end < 0) {
            if (search.pins_met()) result_.pinned_in_way = true;
            return RestEnd::NoStream;
        }
        std::vector<uint8_t> stream = prefix(region);
        const std::vector<uint8_t> path = search.stream(end);
        stream.insert(stream.end(), path.begin(), path.end());
        if (take(stream, "the rest re-encoded")) return RestEnd::Fits;
        if (stream.size() <= room_) return RestEnd::NoStream;
        // What it saved on the image's stream, a byte, and what it lacked;
        // a short rest says too little of the rate to go by.
        const uint32_t image_rest = trace_.stream_end - region;
        if (image_rest < kRateFrom) return RestEnd::TooBig;
        rest_saving_ = path.size() < image_rest
                           ? static_cast<double>(image_rest - path.size()) / image_rest
                           : 0.0;
        rest_lacked_ = static_cast<uint32_t>(stream.size()) - room_;
        rest_start_ = region;
        return RestEnd::TooBig;
    }

    void note_needed(uint32_t size) {
        if (result_.needed == 0 || size < result_.needed) result_.needed = size;
    }

    // Proves a stream by running the routine whole on it, with the rest of
    // the space as the image has it.
    bool take(const std::vector<uint8_t>& stream, const char* way) {
        const uint32_t room = room_;
        note_needed(static_cast<uint32_t>(stream.size()));
        if (stream.size() > room && !request_.from_start) return false;
        const std::vector<uint8_t>& image = space_.image_space();
        for (size_t i = 0; i < stream.size() && i < room; ++i) {
            if (pinned_[i] && stream[i] != image[i]) {
                result_.pinned_in_way = true;
                return false;
            }
        }
        if (stream.size() > room) {
            result_.stream = stream;
            result_.way = way;
            return true;
        }
        space_.place(space_.offset(), stream.data(), stream.size());
        // The rest as the new image will have it: the image's own bytes.
        space_.place(space_.offset() + static_cast<uint32_t>(stream.size()),
                     image.data() + stream.size(), image.size() - stream.size());
        const bool made = space_.makes_target(&result_.steps);
        space_.place(space_.offset(), image.data(), image.size());
        if (!made) return false;
        // A stream that leaves the image's after it in place wins; then the
        // smaller.
        const size_t same = trace_.stream_end - space_.offset();
        if (!result_.stream.empty() &&
            (result_.stream.size() == same ||
             (stream.size() != same && result_.stream.size() <= stream.size()))) {
            return true;
        }
        result_.stream = stream;
        result_.way = way;
        return true;
    }

    const SetRequest& request_;
    SearchSpace& space_;
    const StreamTrace& trace_;
    const CpuSnapshot& reset_;
    SetEncoding& result_;
    std::vector<bool> pinned_;
    uint32_t join_output_ = 0;
    bool too_big_ = false;
    // The last rest that did not fit: where it started, what it saved on
    // the image's stream a byte, and the bytes it lacked.
    uint32_t rest_start_ = 0;
    double rest_saving_ = 0;
    uint32_t rest_lacked_ = 0;
    uint32_t
        room_;  // bytes the new stream may take; the search may go further to say how many it needs
};

}  // namespace

SetEncoding encode_set(const SetRequest& request) {
    SetEncoding result;
    RoutineSession session;
    std::vector<int32_t> cells = request.start_cells;
    cells.resize(256, 0);
    const uint32_t size = static_cast<uint32_t>(request.target.size());
    const uint32_t stream_end = find_stream_end(session, request.offset, cells.data(), size);
    result.original_size = stream_end - request.offset;
    const uint32_t space_end = static_cast<uint32_t>(
        std::min<size_t>(ROM.bytes.size(), size_t{stream_end} + request.extra_space));
    result.space = space_end - request.offset;
    if (stream_end == request.offset) {
        result.problem = "the routine reads no stream there";
        return result;
    }
    CpuSnapshot start{};
    std::memcpy(start.cells, cells.data(), sizeof start.cells);
    // The search may write past the room, so that a stream that does not
    // fit is still found and its size said.
    uint32_t search_end =
        static_cast<uint32_t>(std::min<size_t>(ROM.bytes.size(), size_t{space_end} + kBeyondRoom));
    // Nor over the routine's own code.
    if (session.code_low() >= space_end) search_end = std::min(search_end, session.code_low());
    SearchSpace space(session, request.offset, search_end, request.target, start);
    const StreamTrace trace = trace_stream(space, stream_end);
    if (!trace.problem.empty()) {
        result.problem = trace.problem;
        return result;
    }
    if (trace.output.size() != size) {
        result.problem = "the image's stream does not make a set of that size";
        return result;
    }
    GFX_PROCESSOR_RESET(static_cast<int32_t>(request.offset));
    std::memcpy(exrammemory, cells.data(), sizeof exrammemory);
    const CpuSnapshot reset = take_cpu_snapshot();
    SetSearch search(request, space, trace, reset, result);
    if (request.from_start) {
        if (!search.whole()) result.problem = "no stream was found";
        if (result.stream.empty() && result.needed > 0) result.problem = "it does not fit";
        return result;
    }
    uint32_t first = 0;
    while (first < size && trace.output[first] == request.target[first]) ++first;
    if (first == size) {
        result.stream = space.image_space();
        result.stream.resize(result.original_size);
        result.way = "unchanged";
        return result;
    }
    uint32_t last = size - 1;
    while (trace.output[last] == request.target[last]) --last;
    if (search.splice(first, last)) return result;
    if (search.whole_worth_it() && search.whole()) return result;
    result.problem = result.needed == 0 ? "no stream was found" : "it does not fit";
    return result;
}
