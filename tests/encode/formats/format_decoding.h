// What a test format's model makes of a stream, and the bounds every model
// keeps: it reads the image as the routine does and writes no further than
// the set's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FormatDecoding {
    std::vector<uint8_t> output;
    size_t stream_length = 0;  // bytes from the stream's first to the last one read
    std::string problem;       // empty when the stream is one of the format's
};

// The stream as a model reads it: bytes from the offset on, within the
// 64 KiB that Y reaches from it.
class ModelStream {
   public:
    ModelStream(const std::vector<uint8_t>& image, uint32_t offset)
        : image_(image), offset_(offset) {}

    // The byte at the read position plus ahead, without moving on.
    uint8_t peek(size_t ahead = 0) {
        const size_t at = next_ + ahead;
        if ((offset_ & 0xFFFF) + at > 0xFFFF || offset_ + at >= image_.size()) {
            overrun_ = true;
            return 0;
        }
        if (at + 1 > seen_) seen_ = at + 1;
        return image_[offset_ + at];
    }
    // The byte at index of the stream, wherever the read position is.
    uint8_t at(size_t index) {
        const size_t keep = next_;
        next_ = index;
        const uint8_t byte = peek();
        next_ = keep;
        return byte;
    }
    uint8_t next() {
        const uint8_t byte = peek();
        next_++;
        return byte;
    }
    uint16_t next_word() {
        const uint8_t low = next();
        return static_cast<uint16_t>(low | next() << 8);
    }
    bool overrun() const { return overrun_; }
    size_t seen() const { return seen_; }

   private:
    const std::vector<uint8_t>& image_;
    uint32_t offset_;
    size_t next_ = 0;
    size_t seen_ = 0;
    bool overrun_ = false;
};

// The output as a model writes it; a write past the limit or a read of
// output not yet written marks the stream as not the format's.
class ModelOutput {
   public:
    explicit ModelOutput(size_t limit) : limit_(limit) {}

    void put(uint8_t byte) {
        if (bytes_.size() >= limit_) {
            problem_ = "writes past the set's size";
            return;
        }
        bytes_.push_back(byte);
    }
    // The byte at an earlier position of the output.
    uint8_t at(int64_t position) {
        if (position < 0 || static_cast<size_t>(position) >= bytes_.size()) {
            problem_ = "reads output not yet written";
            return 0;
        }
        return bytes_[static_cast<size_t>(position)];
    }
    size_t size() const { return bytes_.size(); }
    bool failed() const { return !problem_.empty(); }

    FormatDecoding finish(const ModelStream& stream, bool ended) {
        FormatDecoding decoding;
        decoding.stream_length = stream.seen();
        if (stream.overrun())
            decoding.problem = "runs past the stream's 64 KiB";
        else if (!problem_.empty())
            decoding.problem = problem_;
        else if (!ended)
            decoding.problem = "has no end";
        decoding.output = std::move(bytes_);
        return decoding;
    }

   private:
    size_t limit_;
    std::vector<uint8_t> bytes_;
    std::string problem_;
};
