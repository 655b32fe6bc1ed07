// The row packers between the 4- and 3-byte pixel layouts, on separate rows: every pixel moved,
// nothing read or written past the row (the bytes around it stay as they were).
#include "platform/internal/pixel_packing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kGuard = 32;
constexpr std::uint8_t kGuardByte = 0xA5;

TEST(PixelPacking, RowsOfEveryLengthMoveEachPixelAndNothingAround) {
  std::mt19937 rng(5);
  for (std::size_t n = 0; n <= 40; ++n) {
    std::vector<std::uint8_t> wide(4 * n), narrow(3 * n);
    for (auto& b : wide) b = static_cast<std::uint8_t>(rng());
    for (auto& b : narrow) b = static_cast<std::uint8_t>(rng());

    std::vector<std::uint8_t> packed(kGuard + 3 * n + kGuard, kGuardByte);
    platform::pixels::packRow(wide.data(), packed.data() + kGuard, n);
    std::vector<std::uint8_t> unpacked(kGuard + 4 * n + kGuard, kGuardByte);
    platform::pixels::unpackRow(narrow.data(), unpacked.data() + kGuard, n, 0x5C);

    for (std::size_t x = 0; x < n; ++x)
      for (std::size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(packed[kGuard + 3 * x + c], wide[4 * x + c]) << "length " << n << ", pixel " << x;
        ASSERT_EQ(unpacked[kGuard + 4 * x + c], narrow[3 * x + c]) << "length " << n << ", pixel " << x;
      }
    for (std::size_t x = 0; x < n; ++x) ASSERT_EQ(unpacked[kGuard + 4 * x + 3], 0x5C) << "length " << n;
    for (std::size_t i = 0; i < kGuard; ++i) {
      ASSERT_EQ(packed[i], kGuardByte);
      ASSERT_EQ(packed[kGuard + 3 * n + i], kGuardByte) << "packing length " << n << " wrote past the row";
      ASSERT_EQ(unpacked[i], kGuardByte);
      ASSERT_EQ(unpacked[kGuard + 4 * n + i], kGuardByte) << "unpacking length " << n << " wrote past the row";
    }
  }
}

}  // namespace
