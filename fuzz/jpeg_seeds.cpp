// Writes the seed inputs of the JPEG load fuzzer into a folder: small baseline, progressive,
// arithmetic-coded and restart-marked files in greyscale, colour (both chroma sizes), CMYK and
// YCCK, one with an orientation tag, and a few cut short.
#include "fuzz/seed_folder.h"
#include "tests/media/jpeg_fixtures.h"

using namespace jpeg_fixtures;

int main(int argc, char** argv) {
  fuzz_support::SeedFolder folder;
  if (!folder.open(argc, argv)) return 2;
  auto save = [&](const Bytes& b) { folder.save(b); };
  auto pattern = [](int x, int y, std::uint8_t* s, int components) {
    for (int c = 0; c < components; ++c) s[c] = static_cast<std::uint8_t>(x * (5 + c) + y * (3 - c) + ((x ^ y) & 4) * 20);
  };
  auto grey = [&](int x, int y, std::uint8_t* s) { pattern(x, y, s, 1); };
  auto colour = [&](int x, int y, std::uint8_t* s) { pattern(x, y, s, 3); };
  auto inks = [&](int x, int y, std::uint8_t* s) { pattern(x, y, s, 4); };

  const Bytes baseline = encode({24, 18}, colour);
  save(baseline);
  save(encode({17, 9, JCS_GRAYSCALE}, grey));
  save(encode(Spec(20, 20).progressiveScans(), colour));
  save(encode(Spec(16, 24, JCS_GRAYSCALE).progressiveScans(), grey));
  save(encode(Spec(24, 16).arithmeticCoded(), colour));
  save(encode(Spec(24, 16).progressiveScans().arithmeticCoded(), colour));
  save(encode(Spec(40, 32).restartEvery(1), colour));
  save(encode(Spec(16, 16).fullChroma().atQuality(100), colour));
  save(encode(Spec(16, 8, JCS_CMYK), inks));
  save(encode(Spec(16, 8, JCS_CMYK).storedAs(JCS_YCCK), inks));
  save(encode(Spec(16, 8).withMarker(JPEG_APP0 + 1, exifOrientation(6)), colour));
  save(Bytes(baseline.begin(), baseline.begin() + static_cast<std::ptrdiff_t>(baseline.size() / 2)));
  save(Bytes(baseline.begin(), baseline.begin() + 160));
  return 0;
}
