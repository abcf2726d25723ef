/*
 * Runs encode_set for each request, in worker processes when there are several requests and
 * workers, and returns the results in request order. A worker's result crosses back as a flat
 * string of bytes: to_bytes writes it and from_bytes rebuilds it in the slot of its job. The two
 * must agree on the order and width of the fields, as the bytes carry no names or tags.
 */
#include "insert/set_encodings.h"

#include <chrono>

#include "base/process_pool.h"

namespace {

using Clock = std::chrono::steady_clock;

EncodedSet encode_here(const SetRequest& request) {
    // A steady clock is used, so a change of the system time during a long search cannot distort
    // seconds.
    const Clock::time_point began = Clock::now();
    EncodedSet made;
    made.encoding = encode_set(request);
    made.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return made;
}

// The result as bytes: each field in turn, a text or a stream with its
// length first.
void put(std::vector<uint8_t>& out, uint64_t value) {
    // Eight bytes, lowest first: 0x0102 becomes 02 01 and six zeros. number() puts them together
    // the same way.
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put(std::vector<uint8_t>& out, const std::string& text) {
    put(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> to_bytes(const EncodedSet& made) {
    const SetEncoding& e = made.encoding;
    std::vector<uint8_t> out;
    put(out, e.stream.size());
    out.insert(out.end(), e.stream.begin(), e.stream.end());
    // from_bytes reads these in the same order, so a field added here must be added there at the
    // same place. seconds travels as whole microseconds: 1.5 is sent as 1500000.
    for (uint64_t value :
         {uint64_t{e.original_size}, uint64_t{e.space}, uint64_t{e.needed},
          uint64_t{e.pinned_in_way}, e.steps, static_cast<uint64_t>(made.seconds * 1e6)}) {
        put(out, value);
    }
    put(out, e.way);
    put(out, e.problem);
    return out;
}

// Takes the fields off the front of the bytes one after another. Once a read runs short ok_ stays
// false, so the caller may read everything and ask once at the end. It keeps a reference, so the
// bytes must outlive it.
class Reader {
   public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    uint64_t number() {
        if (at_ + 8 > bytes_.size()) {
            ok_ = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= uint64_t{bytes_[at_ + i]} << (8 * i);
        at_ += 8;
        return value;
    }
    std::vector<uint8_t> block() {
        const uint64_t size = number();
        // Compared with what is left, not as at_ + size, since a huge damaged length could wrap
        // that sum round and pass.
        if (!ok_ || size > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::vector<uint8_t> out(bytes_.begin() + static_cast<long>(at_),
                                 bytes_.begin() + static_cast<long>(at_ + size));
        at_ += size;
        return out;
    }

   private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// On false, made may be partly filled: reads that ran short gave 0 or an empty block.
bool from_bytes(const std::vector<uint8_t>& bytes, EncodedSet& made) {
    Reader in(bytes);
    made = EncodedSet{};
    SetEncoding& e = made.encoding;
    e.stream = in.block();
    e.original_size = static_cast<uint32_t>(in.number());
    e.space = static_cast<uint32_t>(in.number());
    e.needed = static_cast<uint32_t>(in.number());
    e.pinned_in_way = in.number() != 0;
    e.steps = in.number();
    made.seconds = static_cast<double>(in.number()) / 1e6;
    const std::vector<uint8_t> way = in.block();
    const std::vector<uint8_t> problem = in.block();
    e.way.assign(way.begin(), way.end());
    e.problem.assign(problem.begin(), problem.end());
    return in.ok();
}

}  // namespace

std::vector<EncodedSet> encode_sets(const std::vector<SetRequest>& requests, int workers) {
    // Sized up front, so each job has its slot whatever order the jobs finish in.
    std::vector<EncodedSet> results(requests.size());
    PoolJobs jobs;
    jobs.count = static_cast<int>(requests.size());
    jobs.run = [&](int job) {
        const std::vector<uint8_t> bytes =
            to_bytes(encode_here(requests[static_cast<size_t>(job)]));
        // Built from a range, not from a C string, so zero bytes inside the stream survive.
        return std::string(bytes.begin(), bytes.end());
    };
    jobs.take = [&](int job, const std::string& bytes) {
        return from_bytes(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                          results[static_cast<size_t>(job)]);
    };
    // A search that ended without its result is a failure with its reason,
    // never a set that does not fit.
    jobs.lost = [&](int job, const std::string& how) {
        // Clears the slot first, so that nothing stands beside the reason in lost.
        results[static_cast<size_t>(job)] = EncodedSet{};
        results[static_cast<size_t>(job)].lost = "its search ended without a result (" + how + ")";
        return std::string();
    };
    // A search leaves the interpreter's state as it ended: each starts from
    // a fresh copy of this process.
    jobs.worker_a_job = true;
    jobs.progress_label = "Re-encoding the compressed sets";
    // One search, or one core: the searches run here, as a worker would
    // only add a fork.
    run_in_workers(jobs, requests.size() > 1 && workers > 1 ? workers : 0);
    return results;
}
