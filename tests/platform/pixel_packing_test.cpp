// The row packers between the 4- and 3-byte pixel layouts, on separate rows: every pixel moved,
// nothing read or written past the row (the bytes around it stay as they were).
#include "platform/gfx/internal/pixel_packing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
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

TEST(PixelPacking, StreamingWideningAtEveryAlignmentAndLength) {
  // The output starts at every place within a 16-byte line (a 4-byte pixel row starts on a
  // 4-byte boundary; 1 byte off takes the plain way); the input is exactly the row's 3 n bytes.
  std::mt19937 rng(6);
  for (std::size_t offset : {0, 4, 8, 12, 1}) {
    for (std::size_t n = 0; n <= 40; ++n) {
      std::vector<std::uint8_t> narrow(3 * n);
      for (auto& b : narrow) b = static_cast<std::uint8_t>(rng());
      alignas(16) std::uint8_t unpacked[kGuard + 16 + 4 * 40 + kGuard];
      std::fill(std::begin(unpacked), std::end(unpacked), kGuardByte);
      std::uint8_t* const out = unpacked + kGuard + offset;
      platform::pixels::unpackRowStreaming(narrow.data(), out, n, 0xFF);
      platform::pixels::streamingDone();
      for (std::size_t x = 0; x < n; ++x) {
        for (std::size_t c = 0; c < 3; ++c)
          ASSERT_EQ(out[4 * x + c], narrow[3 * x + c]) << "offset " << offset << ", length " << n << ", pixel " << x;
        ASSERT_EQ(out[4 * x + 3], 0xFF) << "offset " << offset << ", length " << n;
      }
      for (std::uint8_t* p = unpacked; p < out; ++p) ASSERT_EQ(*p, kGuardByte) << "offset " << offset << ", length " << n;
      for (std::uint8_t* p = out + 4 * n; p < std::end(unpacked); ++p)
        ASSERT_EQ(*p, kGuardByte) << "offset " << offset << ", length " << n << " wrote past the row";
    }
  }
}

}  // namespace
