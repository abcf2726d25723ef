#include "encode/set_encoder.h"

#include <algorithm>
#include <cstring>

#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "encode/parse_search.h"
#include "encode/routine_steps.h"
#include "encode/search_space.h"
#include "encode/stream_trace.h"
#include "encode/token_roles.h"

namespace {

// Places the search tries to join the image's own stream again after the
// last change: each costs a whole run of the routine.
constexpr int kJoinTries = 24;
// Token starts looked at past the first join for one that moves nothing.
constexpr size_t kLookForSameSize = 48;
// How far past its room a stream is searched, to say what it would need.
constexpr uint32_t kBeyondRoom = 0x8000;

class SetSearch {
   public:
    SetSearch(const SetRequest& request, SearchSpace& space, const StreamTrace& trace,
              SetEncoding& result)
        : request_(request), space_(space), trace_(trace), result_(result), room_(result.space) {
        const uint32_t offset = space.offset();
        pinned_.assign(space.space_end() - offset, false);
        for (const auto& [first, end] : request.pinned) {
            for (uint32_t at = std::max(first, offset); at < std::min(end, space.space_end());
                 ++at) {
                pinned_[at - offset] = true;
            }
        }
    }

    void learn() {
        std::vector<TokenStart> at;
        const auto& starts = trace_.starts;
        const uint32_t room = 1 + 256;
        for (size_t pick :
             {starts.size() / 3, (2 * starts.size()) / 3, size_t{0}, starts.size() - 1}) {
            for (size_t k = pick; k < starts.size() && at.size() < 2; ++k) {
                const TokenStart& s = starts[k];
                if (s.cursor + room > space_.space_end() && k + 1 < starts.size()) continue;
                if (!at.empty() && at[0].output == s.output) continue;
                at.push_back(s);
                break;
            }
        }
        if (at.size() < 2) {
            at.assign(starts.begin(), starts.begin() + std::min<size_t>(2, starts.size()));
        }
        roles_ = learn_token_roles(space_, at);
    }

    // Keeps the stream up to the token that makes the first changed byte,
    // searches from there, and joins the image's stream again after the
    // last change, or else ends the set with the search's own tokens.
    bool splice(uint32_t first_change, uint32_t last_change) {
        const auto& starts = trace_.starts;
        size_t from = 0;
        for (size_t k = 0; k < starts.size(); ++k) {
            if (starts[k].output <= first_change) from = k;
        }
        from_ = from;
        // The image's tokens after a join must not copy a changed byte.
        size_t first_join = from + 1;
        for (size_t k = from; k < starts.size(); ++k) {
            if (starts[k].copies_low <= last_change && starts[k].copies_high >= first_change) {
                first_join = k + 1;
            }
        }
        ParseSearch search(space_, roles_, pinned_, starts[from]);
        // A join where the new stretch is as long as the old leaves the
        // stream after it in place: a little further is searched for one.
        const uint32_t same_size = trace_.stream_end - space_.offset();
        bool joined = false;
        int tries = 0;
        size_t looked_on = 0;
        for (size_t k = first_join; k < starts.size() && tries < kJoinTries; ++k) {
            const TokenStart& join = starts[k];
            if (join.output <= last_change) continue;
            if (joined && ++looked_on > kLookForSameSize) break;
            search.settle_through(join.output);
            if (!search.reached(join.output)) continue;
            const uint32_t tail_start = join.cursor - space_.offset();
            const uint32_t tail_end = trace_.stream_end - space_.offset();
            // Only a join that fits is worth a whole run; further on, the
            // search has saved more against the image's stream.
            const uint32_t total = (starts[from].cursor - space_.offset()) +
                                   search.cost(join.output) + (tail_end - tail_start);
            if (total > room_ || (joined && total != same_size)) continue;
            std::vector<uint8_t> stream = prefix(starts[from]);
            const std::vector<uint8_t> path = search.path_to(join.output);
            stream.insert(stream.end(), path.begin(), path.end());
            stream.insert(stream.end(), space_.image_space().begin() + tail_start,
                          space_.image_space().begin() + tail_end);
            ++tries;
            if (!take(stream, "spliced", 0)) continue;
            joined = true;
            if (total == same_size) break;
        }
        if (joined) {
            result_.steps += search.steps();
            return true;
        }
        return finish(search, starts[from], "the rest re-encoded");
    }

    size_t from() const { return from_; }

    bool whole() {
        ParseSearch search(space_, roles_, pinned_, trace_.starts.front());
        return finish(search, trace_.starts.front(), "re-encoded whole");
    }

   private:
    std::vector<uint8_t> prefix(const TokenStart& from) const {
        return std::vector<uint8_t>(space_.image_space().begin(),
                                    space_.image_space().begin() + (from.cursor - space_.offset()));
    }

    bool finish(ParseSearch& search, const TokenStart& from, const char* way) {
        std::vector<uint8_t> end;
        const bool ended = search.find_end(end);
        result_.steps += search.steps();
        if (!ended) {
            result_.pinned_in_way = result_.pinned_in_way || search.pins_refused();
            return false;
        }
        std::vector<uint8_t> stream = prefix(from);
        const std::vector<uint8_t> path =
            search.path_to(static_cast<uint32_t>(request_.target.size()));
        stream.insert(stream.end(), path.begin(), path.end());
        stream.insert(stream.end(), end.begin(), end.end());
        return take(stream, way, 0);
    }

    // Proves a stream by running the routine whole on it, with the rest of
    // the space as the image has it.
    bool take(const std::vector<uint8_t>& stream, const char* way, uint64_t steps) {
        result_.steps += steps;
        const uint32_t room = room_;
        if (result_.needed == 0 || stream.size() < result_.needed) {
            result_.needed = static_cast<uint32_t>(stream.size());
        }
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
        if (!space_.makes_target(&result_.steps)) return false;
        result_.stream = stream;
        result_.way = way;
        return true;
    }

    const SetRequest& request_;
    SearchSpace& space_;
    const StreamTrace& trace_;
    SetEncoding& result_;
    std::vector<bool> pinned_;
    std::vector<TokenRole> roles_;
    size_t from_ = 0;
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
    SetSearch search(request, space, trace, result);
    search.learn();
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
    if (search.from() > 0 && search.whole()) return result;
    result.problem = result.needed == 0 ? "no stream was found" : "it does not fit";
    return result;
}
