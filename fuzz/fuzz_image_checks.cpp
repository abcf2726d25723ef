// The checks a run makes on the image before anything is extracted (its
// size, a copier header, the internal header) on arbitrary bytes, through
// check_image, the function start-up calls.
//
// Input: byte 0 picks the image's size: 0 takes the rest of the input as the
// whole image (any short size), the others pick 4 MiB, 4 MiB + 512 or a size
// one off either. For the sized images the rest is laid over zeros from 16
// bytes before the internal header on, after the copier header if there is
// one, so short inputs reach every field of it.
//
// Expected values are worked out here from the bytes laid, with the header's
// offsets written out, not taken from the code under test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/image_check.h"
#include "base/console_rows.h"
#include "support/fuzz_check.h"

namespace {

constexpr uint64_t k4MiB = 4194304;
constexpr size_t kHeaderWindow = 0xFFB0;

// One buffer for every input: the image handed over ends where the buffer
// ends, so a read past the image's size is a read past the allocation.
std::vector<uint8_t> buffer(k4MiB + 513, 0);

uint64_t picked_size(uint8_t selector) {
    switch (selector % 7) {
        case 1:
            return k4MiB;
        case 2:
            return k4MiB + 512;
        case 3:
            return k4MiB - 1;
        case 4:
            return k4MiB + 1;
        case 5:
            return k4MiB + 511;
        case 6:
            return k4MiB + 513;
        default:
            return 0;  // the input's own length
    }
}

std::string grouped(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A line for the console: printable ASCII on one line, which print_wrapped
// breaks into rows of 80 columns that give the line back when rejoined.
void check_line(const std::string& line, size_t max_rows) {
    for (char c : line) FUZZ_CHECK(c >= 0x20 && c < 0x7F);
    const std::vector<std::string> rows = wrap_to_columns(line);
    FUZZ_CHECK(rows.size() <= max_rows);
    std::string joined;
    for (const std::string& row : rows) {
        FUZZ_CHECK(row.size() <= kConsoleColumns);
        if (!joined.empty() && joined.size() < line.size() && line[joined.size()] == ' ')
            joined += ' ';
        joined += row;
    }
    FUZZ_CHECK(joined == line);
}

void check_sized(const ImageCheck& check, const uint8_t* image_bytes, uint64_t size,
                 const uint8_t* laid, size_t laid_length) {
    const bool headered = size == k4MiB + 512;
    FUZZ_CHECK(check.copier_header == headered);
    FUZZ_CHECK(check.size == (headered ? SizeVerdict::CopierHeader : SizeVerdict::Plain));
    FUZZ_CHECK(check.error.empty());
    FUZZ_CHECK(check.note == (headered ? "The image starts with a 512-byte copier header; "
                                         "it is skipped."
                                       : ""));

    // The cartridge's own bytes start after the copier header; all but the
    // bytes laid there are zeros.
    const uint8_t* image = image_bytes + (headered ? 512 : 0);
    uint32_t sum = 0;
    for (size_t i = 0; i < laid_length; i++) sum += laid[i];
    FUZZ_CHECK(check.sum == static_cast<uint16_t>(sum));
    const uint16_t complement = static_cast<uint16_t>(image[0xFFDC] | image[0xFFDD] << 8);
    const uint16_t checksum = static_cast<uint16_t>(image[0xFFDE] | image[0xFFDF] << 8);
    FUZZ_CHECK(check.complement == complement);
    FUZZ_CHECK(check.checksum == checksum);
    FUZZ_CHECK(check.checksum_ok ==
               (static_cast<uint16_t>(sum) == checksum && (checksum ^ complement) == 0xFFFF));
    FUZZ_CHECK(check.version == image[0xFFDB]);

    // The title: the 21 bytes at $FFC0, unprintable ones as '?', without
    // the blanks that pad it.
    std::string title;
    for (size_t i = 0; i < 21; i++) {
        const uint8_t c = image[0xFFC0 + i];
        title += c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '?';
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
    FUZZ_CHECK(check.title == title);

    const bool warned = check.version != 0 || !check.checksum_ok;
    FUZZ_CHECK(check.warning.empty() == !warned);
    if (warned) {
        // Inside the quotes a backslash is doubled and a quote mark escaped.
        std::string quoted;
        for (char c : title) quoted += c == '\\' ? "\\\\" : c == '"' ? "\\\"" : std::string(1, c);
        FUZZ_CHECK(check.warning == "Expected 1.0, found \"" + quoted + "\" 1." +
                                        std::to_string(check.version) + ", checksum " +
                                        (check.checksum_ok ? "ok" : "bad") +
                                        ": files may be wrong.");
        check_line(check.warning, 2);
    }
    check_line(check.note, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint64_t sized = picked_size(data[0]);
    const uint8_t* rest = data + 1;
    const size_t rest_length = size - 1;
    if (rest_length > buffer.size()) return 0;

    const uint64_t image_size = sized != 0 ? sized : rest_length;
    uint8_t* const image = buffer.data() + (buffer.size() - image_size);
    const size_t base = sized == k4MiB + 512 ? 512 : 0;
    const size_t laid_at = sized != 0 ? base + kHeaderWindow : 0;
    const size_t laid_length = std::min<size_t>(rest_length, image_size - laid_at);
    std::copy(rest, rest + laid_length, image + laid_at);

    const ImageCheck check = check_image(image_size == 0 ? nullptr : image, image_size);
    FUZZ_CHECK(check.bytes == image_size);
    if (image_size == k4MiB || image_size == k4MiB + 512) {
        check_sized(check, image, image_size, rest, laid_length);
    } else {
        FUZZ_CHECK(check.size == SizeVerdict::Wrong);
        FUZZ_CHECK(!check.copier_header);
        FUZZ_CHECK(check.note.empty() && check.warning.empty() && check.title.empty());
        FUZZ_CHECK(check.error == "The image has " + grouped(image_size) +
                                      (image_size == 1 ? " byte" : " bytes") +
                                      "; expected 4,194,304 (+512 for a copier header).");
        check_line(check.error, 2);
    }

    std::fill(image + laid_at, image + laid_at + laid_length, 0);
    return 0;
}
