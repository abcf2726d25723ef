// Numbers as the console, the page and the record write them.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

// "4194304" -> "4,194,304", "-1234" -> "-1,234": the digits of a whole
// number, a leading minus kept, grouped by threes with commas.
std::string grouped_digits(std::string digits);

// 5026 -> "5,026", of any integer type.
template <typename Integer>
std::string with_thousands(Integer value) {
    static_assert(std::is_integral_v<Integer>);
    return grouped_digits(std::to_string(value));
}

// A count and what it counts, in words: (1, "tile") -> "1 tile", (1234,
// "tile") -> "1,234 tiles", (2, "tile set was", "tile sets were") -> "2 tile
// sets were". many, when not given, is one with an "s".
std::string counted(long number, const std::string& one, const std::string& many = "");

// 0x1F at 2 digits -> "1F": upper-case hex digits, at least digits of them.
std::string hex_digits(uint64_t value, int digits = 1);
