// A picture that shares its store (copyFrom) written by band workers at once: one of them makes
// the picture's own copy, every band's rows land in it, and the picture it shares with keeps its
// bytes (this program also runs under ThreadSanitizer).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/bands.h"
#include "platform/gfx/bitmap.h"

namespace {

using platform::Bitmap;

TEST(SharedPicture, BandWorkersWritingACopyEachFindTheOwnStore) {
  constexpr int kWidth = 64, kHeight = 256, kBands = 32;
  Bitmap original(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) std::memset(original.row(y), y & 0x7F, static_cast<std::size_t>(original.stride()));
  const Bitmap before = original;
  for (int round = 0; round < 50; ++round) {
    Bitmap copy;
    copy.copyFrom(original);
    platform::RunBands(kBands, [&copy](int band) {
      for (int y = band * (kHeight / kBands); y < (band + 1) * (kHeight / kBands); ++y)
        std::memset(copy.row(y), 0x80 | band, static_cast<std::size_t>(copy.stride()));
    });
    ASSERT_EQ(0, std::memcmp(original.bits(), before.bits(), before.sizeInBytes())) << "round " << round;
    for (int y = 0; y < kHeight; ++y)
      ASSERT_EQ(0x80 | (y / (kHeight / kBands)), std::as_const(copy).row(y)[kWidth - 1]) << "round " << round << " row " << y;
  }
}

}  // namespace
