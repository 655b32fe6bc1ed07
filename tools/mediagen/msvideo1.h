#pragma once
#include <cstdint>
#include <vector>

#include "image.h"

namespace mediagen {

// An MS Video 1 (CRAM, 16-bit) encoder for pictures made of flat colours. Each 4 × 4 block is
// coded exactly when it can be: skipped when it equals the previous frame, one colour, two
// colours, or two colours in each 2 × 2 quarter; only quarters with more than two colours are
// approximated (by the two most different colours in them). Key frames code every block.
class MsVideo1Encoder {
 public:
  MsVideo1Encoder(int width, int height);   // both multiples of 4

  // Codes one RGB picture; key frames do not refer to the previous one.
  std::vector<std::uint8_t> encode(const Image& rgb, bool keyFrame);

  // The picture as a decoder shows it after the last encode, RGB555 per pixel, top row first.
  const std::vector<std::uint16_t>& reconstruction() const { return previous_; }

 private:
  int width_, height_;
  std::vector<std::uint16_t> previous_;
};

}  // namespace mediagen
