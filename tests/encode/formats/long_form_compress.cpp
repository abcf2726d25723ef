#include <algorithm>
#include <limits>
#include <queue>

#include "long_form.h"

namespace {

constexpr size_t kShortest = 31;  // the most a short form holds
constexpr size_t kMostLong = 65535;
constexpr size_t kFillCost = 2;
constexpr size_t kCopyCost = 3;
constexpr size_t kLongExtra = 2;
constexpr size_t kNone = std::numeric_limits<size_t>::max();

enum class LongFormKind : uint8_t { Literal, Fill, Rising, Copy, Backward };

struct LongFormToken {
    LongFormKind kind = LongFormKind::Literal;
    size_t from = 0;    // the position the token starts at
    size_t source = 0;  // a copy's position p
};

// For each position, the longest run a fill makes there, a rising fill, and
// a copy reading up or down from earlier output, with the copy's source.
struct LongFormReach {
    std::vector<size_t> fill, rising, copy, source;
    std::vector<bool> backward;
};

uint32_t key3(uint8_t a, uint8_t b, uint8_t c) {
    return (static_cast<uint32_t>(a << 16 | b << 8 | c) * 2654435761u) >> 16;
}

LongFormReach reach_of(const std::vector<uint8_t>& raw) {
    const size_t n = raw.size();
    LongFormReach reach{std::vector<size_t>(n, 1), std::vector<size_t>(n, 1),
                        std::vector<size_t>(n, 0), std::vector<size_t>(n, 0),
                        std::vector<bool>(n, false)};
    for (size_t i = n - 1; i-- > 0;) {
        if (raw[i + 1] == raw[i]) reach.fill[i] = std::min(reach.fill[i + 1] + 1, kMostLong);
        if (raw[i + 1] == static_cast<uint8_t>(raw[i] + 1))
            reach.rising[i] = std::min(reach.rising[i + 1] + 1, kMostLong);
    }
    // Chains of earlier places keyed by three bytes read forwards from p, and
    // by three read backwards from it.
    std::vector<size_t> head_up(1 << 16, kNone), head_down(1 << 16, kNone);
    std::vector<size_t> next_up(n, kNone), next_down(n, kNone);
    for (size_t i = 0; i + 2 < n; i++) {
        const size_t most = std::min(n - i, kMostLong);
        const uint32_t key = key3(raw[i], raw[i + 1], raw[i + 2]);
        size_t walked = 0;
        for (size_t p = head_up[key]; p != kNone && walked < kLongFormSearchDepth;
             p = next_up[p], walked++) {
            size_t k = 0;
            while (k < most && raw[p + k] == raw[i + k]) k++;
            if (k > reach.copy[i]) {
                reach.copy[i] = k;
                reach.source[i] = p;
                reach.backward[i] = false;
            }
            if (k == most) break;
        }
        walked = 0;
        for (size_t p = head_down[key];
             p != kNone && walked < kLongFormSearchDepth && reach.copy[i] < most;
             p = next_down[p], walked++) {
            size_t k = 0;
            while (k < most && k <= p && raw[p - k] == raw[i + k]) k++;
            if (k > reach.copy[i]) {
                reach.copy[i] = k;
                reach.source[i] = p;
                reach.backward[i] = true;
            }
        }
        // Position i becomes a source for the positions after it.
        next_up[i] = head_up[key];
        head_up[key] = i;
        if (i >= 2) {
            const uint32_t down = key3(raw[i], raw[i - 1], raw[i - 2]);
            next_down[i] = head_down[down];
            head_down[down] = i;
        }
    }
    // The last two positions start no copy: one of fewer than three bytes
    // never costs less than a literal.
    return reach;
}

struct LongFormOffer {
    size_t cost;
    size_t end;  // the last position the offer reaches
    size_t from;
    LongFormKind kind;
    bool operator>(const LongFormOffer& other) const { return cost > other.cost; }
};

void put_length(std::vector<uint8_t>& out, LongFormKind kind, size_t length, bool is_copy,
                size_t operand) {
    const uint8_t top = static_cast<uint8_t>(static_cast<unsigned>(kind) << 5);
    const bool long_form = length > kShortest;
    out.push_back(static_cast<uint8_t>(top | (long_form ? 0 : length)));
    out.push_back(static_cast<uint8_t>(operand & 0xFF));
    if (is_copy) out.push_back(static_cast<uint8_t>(operand >> 8));
    if (long_form) {
        out.push_back(static_cast<uint8_t>(length & 0xFF));
        out.push_back(static_cast<uint8_t>(length >> 8));
    }
}

}  // namespace

std::vector<uint8_t> long_form_compress(const std::vector<uint8_t>& raw) {
    const size_t n = raw.size();
    std::vector<size_t> cost(n + 1, kNone);
    std::vector<LongFormToken> way(n + 1);
    cost[0] = 0;
    const LongFormReach reach = n == 0 ? LongFormReach{} : reach_of(raw);
    // Long forms cost the same for every length past the short ones, so
    // each is one offer over a span of ends, kept in a heap by cost from
    // where the span starts until it ends.
    std::vector<std::vector<LongFormOffer>> starting(n + 1);
    std::priority_queue<LongFormOffer, std::vector<LongFormOffer>, std::greater<LongFormOffer>>
        open;
    auto relax = [&](size_t end, size_t c, LongFormToken token) {
        if (c < cost[end]) {
            cost[end] = c;
            way[end] = token;
        }
    };
    for (size_t i = 0; i <= n; i++) {
        for (const LongFormOffer& offer : starting[i]) open.push(offer);
        while (!open.empty() && open.top().end < i) open.pop();
        if (!open.empty()) {
            const LongFormOffer& best = open.top();
            relax(i, best.cost, {best.kind, best.from, reach.source[best.from]});
        }
        if (i == n) break;
        const size_t here = cost[i];
        for (size_t k = 1; k <= kShortest && i + k <= n; k++)
            relax(i + k, here + 1 + k, {LongFormKind::Literal, i, 0});
        const bool rising = reach.rising[i] > reach.fill[i];
        const size_t fill = std::max(reach.fill[i], reach.rising[i]);
        const LongFormKind fill_kind = rising ? LongFormKind::Rising : LongFormKind::Fill;
        const LongFormKind copy_kind =
            reach.backward[i] ? LongFormKind::Backward : LongFormKind::Copy;
        for (size_t k = 1; k <= std::min(fill, kShortest); k++)
            relax(i + k, here + kFillCost, {fill_kind, i, 0});
        for (size_t k = 1; k <= std::min(reach.copy[i], kShortest); k++)
            relax(i + k, here + kCopyCost, {copy_kind, i, reach.source[i]});
        if (fill > kShortest)
            starting[i + kShortest + 1].push_back(
                {here + kFillCost + kLongExtra, i + fill, i, fill_kind});
        if (reach.copy[i] > kShortest)
            starting[i + kShortest + 1].push_back(
                {here + kCopyCost + kLongExtra, i + reach.copy[i], i, copy_kind});
    }

    std::vector<size_t> ends;
    for (size_t at = n; at > 0; at = way[at].from) ends.push_back(at);
    std::vector<uint8_t> out;
    for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        const LongFormToken& token = way[*end];
        const size_t length = *end - token.from;
        switch (token.kind) {
            case LongFormKind::Literal:
                out.push_back(static_cast<uint8_t>(length));
                out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(token.from),
                           raw.begin() + static_cast<std::ptrdiff_t>(*end));
                break;
            case LongFormKind::Fill:
            case LongFormKind::Rising:
                put_length(out, token.kind, length, false, raw[token.from]);
                break;
            case LongFormKind::Copy:
            case LongFormKind::Backward:
                put_length(out, token.kind, length, true, token.source);
                break;
        }
    }
    out.push_back(0x00);
    return out;
}
