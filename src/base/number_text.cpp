/*
 * Builds its number strings from the right end, so that a short group falls at the front.
 */
#include "base/number_text.h"

std::string grouped_digits(std::string digits) {
    const size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
    // "-1234": at starts at 5, a comma goes in at 2, and the loop stops there, so none follows the
    // minus.
    for (size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string counted(long number, const std::string& one, const std::string& many) {
    const std::string& word = number != 1 ? (many.empty() ? one + "s" : many) : one;
    return with_thousands(number) + " " + word;
}

std::string hex_digits(uint64_t value, int digits) {
    std::string text;
    // The body runs before the test, so 0 gives "0".
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(text.size()) < digits) {
        text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    }
    return text;
}
