#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The number of a number-mode edit's text: letters folded to lower case, then a leading "$" (the
// rest hexadecimal), a leading "+" or "-" (the rest decimal, negated after "-"), a leading "0x"
// (the rest hexadecimal), or else all decimal. Each part needs at least one digit and nothing
// else; the value wraps around in 32 bits. Nothing for a text that fails.
std::optional<std::int32_t> ParseEditNumber(std::string_view text);
