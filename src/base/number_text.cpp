#include "base/number_text.h"

std::string grouped_digits(std::string digits) {
    const size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
    for (size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}
