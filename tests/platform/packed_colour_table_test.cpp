// Frames of a 16-bit layout through the table of their colours: the same bytes as libswscale's
// conversion of the whole frame followed by the colour-on-colour stretch to the window's size.
#include "platform/media/internal/packed_colour_table.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {
using platform::Bitmap;
using platform::PackedColourTable;
using platform::PixelFormat;

// The frame converted whole by libswscale, then stretched when the window has another size.
Bitmap convertedThenStretched(AVPixelFormat format, const std::vector<std::uint8_t>& rows, int stride, int width,
                              int height, int toWidth, int toHeight) {
  Bitmap whole(width, height, PixelFormat::Device);
  SwsContext* scaler =
      sws_getContext(width, height, format, width, height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  EXPECT_NE(scaler, nullptr);
  if (!scaler) return whole;
  const std::uint8_t* in[4] = {rows.data(), nullptr, nullptr, nullptr};
  const int inStrides[4] = {stride, 0, 0, 0};
  std::uint8_t* out[4] = {whole.row(0), nullptr, nullptr, nullptr};
  const int outStrides[4] = {whole.stride(), 0, 0, 0};
  EXPECT_EQ(sws_scale(scaler, in, inStrides, 0, height, out, outStrides), height);
  sws_freeContext(scaler);
  if (toWidth == width && toHeight == height) return whole;
  Bitmap shown(toWidth, toHeight, PixelFormat::Device);
  platform::stretchCopy(shown, whole, platform::StretchMode::ColorOnColor);
  return shown;
}

TEST(PackedColourTable, GivesTheBytesOfTheWholeConversionAndTheStretch) {
  struct Size {
    int width, height, toWidth, toHeight;
  };
  // The built-in video in its window, the same size, enlarged, odd sides both ways, one pixel.
  const Size sizes[] = {{880, 700, 400, 318}, {64, 48, 64, 48}, {37, 23, 300, 211}, {101, 77, 13, 99}, {1, 1, 5, 3}};
  const AVPixelFormat formats[] = {AV_PIX_FMT_RGB555LE, AV_PIX_FMT_BGR555LE, AV_PIX_FMT_RGB565LE,
                                   AV_PIX_FMT_BGR565LE};
  std::mt19937 rng(5);
  for (const AVPixelFormat format : formats) {
    PackedColourTable table;
    ASSERT_TRUE(PackedColourTable::handles(format));
    ASSERT_TRUE(table.prepare(format)) << av_get_pix_fmt_name(format);
    for (const Size& s : sizes) {
      // Every 16-bit value, the unused top bit of the 15-bit layouts included; rows padded.
      const int stride = s.width * 2 + 6;
      std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * s.height);
      for (std::uint8_t& b : rows) b = static_cast<std::uint8_t>(rng());
      const Bitmap expected = convertedThenStretched(format, rows, stride, s.width, s.height, s.toWidth, s.toHeight);
      Bitmap shown(s.toWidth, s.toHeight, PixelFormat::Device);
      table.stretch(rows.data(), stride, s.width, s.height, shown);
      ASSERT_EQ(shown.sizeInBytes(), expected.sizeInBytes());
      EXPECT_EQ(std::memcmp(shown.bits(), expected.bits(), shown.sizeInBytes()), 0)
          << av_get_pix_fmt_name(format) << " " << s.width << "x" << s.height << " -> " << s.toWidth << "x"
          << s.toHeight;
    }
  }
}

TEST(PackedColourTable, TakesOnlyTheSixteenBitLayouts) {
  PackedColourTable table;
  for (const AVPixelFormat other : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGR24, AV_PIX_FMT_PAL8, AV_PIX_FMT_RGB555BE}) {
    EXPECT_FALSE(PackedColourTable::handles(other)) << av_get_pix_fmt_name(other);
    EXPECT_FALSE(table.prepare(other));
  }
  EXPECT_EQ(table.format(), AV_PIX_FMT_NONE);
}

}  // namespace
