#pragma once
#include <cstdint>

// The program's integers are 32-bit and wrap instead of overflowing. The arithmetic goes through
// unsigned values so that passing the range is defined behaviour.

constexpr std::int32_t Wrap32(std::int64_t n) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(n)); }

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
