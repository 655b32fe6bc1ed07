// The built-in photograph (STREAM2): a baseline JFIF JPEG, 640 × 800, one greyscale component,
// with the tones and detail of a photograph.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/core/resources.h"
#include "resources/embedded.h"
#include "tests/support/scoped_resources.h"

namespace {

class PhotographTest : public ::testing::Test {
 protected:
  const test_support::ScopedResources resources_{resources::embeddedResources()};
  static std::span<const std::uint8_t> bytes() { return platform::findResource("STREAM2", platform::kResourceData); }
};

// libjpeg with errors turned into exceptions.
struct Decompressor {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  explicit Decompressor(std::span<const std::uint8_t> data) {
    info.err = jpeg_std_error(&errors);
    errors.error_exit = [](j_common_ptr) { throw std::runtime_error("libjpeg error"); };
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

TEST_F(PhotographTest, IsABaselineJfifGreyscaleJpeg640x800) {
  const auto data = bytes();
  ASSERT_GT(data.size(), 4u);
  Decompressor d(data);
  ASSERT_EQ(jpeg_read_header(&d.info, TRUE), JPEG_HEADER_OK);
  EXPECT_EQ(d.info.image_width, 640u);
  EXPECT_EQ(d.info.image_height, 800u);
  EXPECT_EQ(d.info.num_components, 1);
  EXPECT_EQ(d.info.jpeg_color_space, JCS_GRAYSCALE);
  EXPECT_FALSE(d.info.progressive_mode);
  EXPECT_TRUE(d.info.saw_JFIF_marker);

  // The frame marker before the scan is SOF0 (baseline), not extended or progressive.
  std::set<int> frameMarkers;
  for (std::size_t at = 2; at + 4 <= data.size() && data[at] == 0xFF;) {
    const int marker = data[at + 1];
    if (marker == 0xDA) break;   // start of scan
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) frameMarkers.insert(marker);
    at += 2 + ((std::size_t{data[at + 2]} << 8) | data[at + 3]);
  }
  EXPECT_EQ(frameMarkers, std::set<int>{0xC0});
}

TEST_F(PhotographTest, DecodesToThePicturesTonesAndDetailOfAPhotograph) {
  Decompressor d(bytes());
  ASSERT_EQ(jpeg_read_header(&d.info, TRUE), JPEG_HEADER_OK);
  jpeg_start_decompress(&d.info);
  ASSERT_EQ(d.info.output_components, 1);
  std::vector<std::uint8_t> grey(640 * 800);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = &grey[static_cast<std::size_t>(d.info.output_scanline) * 640];
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);

  std::vector<std::uint8_t> sorted = grey;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_LT(sorted[sorted.size() / 100], 50) << "no deep shadows";
  EXPECT_GT(sorted[sorted.size() * 99 / 100], 190) << "no highlights";
  EXPECT_GT(std::set<std::uint8_t>(grey.begin(), grey.end()).size(), 200u) << "few grey levels";
  // Texture everywhere, detail overall: the mean step between neighbours in each of 16
  // horizontal bands (a smooth sky is calm, a flat fill or plain gradient is near 0) and over all.
  double all = 0;
  for (int band = 0; band < 16; ++band) {
    double sum = 0;
    for (int y = band * 50; y < band * 50 + 50; ++y)
      for (int x = 1; x < 640; ++x) sum += std::abs(grey[static_cast<std::size_t>(y) * 640 + x] - grey[static_cast<std::size_t>(y) * 640 + x - 1]);
    EXPECT_GT(sum / (50 * 639), 0.4) << "band " << band << " is flat";
    all += sum;
  }
  EXPECT_GT(all / (800 * 639), 1.5) << "little detail";
}

}  // namespace
