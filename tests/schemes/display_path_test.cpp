// The whole frame path on a 1366 x 768 offscreen display: the built-in photograph, stretched to
// the display, goes through the mosaic with the control window's start values into the display
// window, which draws its tiles, the two moving pictures over them and the sliding tag labels.
// With MIRELVAXTO_DISPLAY_PNG set to a file name the test also saves what the display shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "platform/core/resources.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/display_window.h"
#include "schemes/mosaic.h"
#include "schemes/moving_pictures.h"
#include "tests/media/tag_fixtures.h"
#include "tests/support/frame_path.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using platform::Bitmap;
using test_support::kStateCeiling;

constexpr int kWidth = 1366, kHeight = 768;
constexpr int kDivisions = 6;
constexpr int kTileWidth = 228, kTileHeight = 128;  // 1366 / 6 and 768 / 6, rounded

// The built-in photograph stretched to the display, as the background stretcher hands it over
// (decoded here by Qt's own JPEG reader: any faithful picture of it will do).
Bitmap photograph(int width, int height) {
  const std::span<const std::uint8_t> bytes = platform::findResource("STREAM2", platform::kResourceData);
  const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "JPG").convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(image.isNull());
  Bitmap decoded(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(decoded.row(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
  Bitmap out(width, height);
  platform::stretchCopy(out, decoded, platform::StretchMode::ColorOnColor);
  return out;
}

// Whether the display cell at (column, row) shows, at the sampled places, the frame's cell at
// (sourceColumn, sourceRow); the frame is black beyond its edges, as the tile cut leaves it.
bool cellShows(const Bitmap& screen, const Bitmap& frame, int column, int row, int sourceColumn, int sourceRow) {
  for (int dy = 0; dy < kTileHeight; dy += 5)
    for (int dx = 0; dx < kTileWidth; dx += 5) {
      const int x = column * kTileWidth + dx, y = row * kTileHeight + dy;
      if (x >= screen.width() || y >= screen.height()) continue;
      const int sx = sourceColumn * kTileWidth + dx, sy = sourceRow * kTileHeight + dy;
      const platform::Color want =
          sx < frame.width() && sy < frame.height() ? frame.pixel(sx, sy) : platform::MakeColor(0, 0, 0);
      if (screen.pixel(x, y) != want) return false;
    }
  return true;
}

void savePng(const Bitmap& picture, const char* path) {
  QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(image.scanLine(y), picture.row(y), static_cast<std::size_t>(picture.width()) * 4);
  EXPECT_TRUE(image.save(QString::fromUtf8(path), "PNG")) << path;
}

class DisplayPathTest : public probes::GateTest {};

TEST_F(DisplayPathTest, TilesMovingPicturesAndSlidingTagsOnA1366By768Display) {
  frame_path::FramePath path;
  RunStartupList();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return path.form().state() == 2; }, kStateCeiling));
  // The offscreen screen is smaller than the display wanted here: the form is put at that size.
  path.fitDisplay(kWidth, kHeight);
  ASSERT_EQ(path.screen().width(), kWidth);
  ASSERT_EQ(path.screen().height(), kHeight);
  path.Background = photograph(kWidth, kHeight);

  tag_fixtures::TempFolder dir;
  tag_fixtures::Bytes track = tag_fixtures::mpegFrames(2);
  tag_fixtures::append(track, tag_fixtures::id3v1("Lights over the lake", "Mirelvaxto", "", "", "", 0));
  path.startTags(dir.file("lights.mp3", track));
  ThiGLabel& upper = *path.display().UpperTag;
  ThiGLabel& lower = *path.display().LowerTag;
  EXPECT_TRUE(upper.window()->isVisible());
  EXPECT_TRUE(lower.window()->isVisible());
  EXPECT_EQ(upper.shownText(), "  Lights over the lake");
  EXPECT_EQ(lower.shownText(), "  Mirelvaxto");

  // The placement choice is first taken after 500 ms; frames before and after it.
  constexpr int kFrames = 12;
  for (int i = 0; i < kFrames; ++i) {
    path.frame();
    test_support::runLoopFor(100ms);
  }
  // 21 tiles a frame, each followed by the moving pictures and one tag step: the labels have slid
  // left by 2 pixels a picture from 398 down to their stop at 12.
  EXPECT_LT(upper.window()->left(), 398);
  EXPECT_EQ(upper.window()->left(), lower.window()->left());
  EXPECT_EQ(upper.window()->top(), 30);
  EXPECT_EQ(lower.window()->top(), 80);

  const Bitmap& screen = path.screen();
  // Cells showing a tile of the frame, each cut from some cell of the grid.
  int tiles = 0, moved = 0;
  for (int row = 0; row < kDivisions; ++row)
    for (int column = 0; column < kDivisions; ++column) {
      bool found = false;
      for (int sr = 0; sr < kDivisions && !found; ++sr)
        for (int sc = 0; sc < kDivisions && !found; ++sc)
          if (cellShows(screen, path.Background, column, row, sc, sr)) {
            found = true;
            if (sr != row || sc != column) ++moved;
          }
      tiles += found;
    }
  EXPECT_GE(tiles, 6) << "cells showing a whole tile of the frame";
  EXPECT_GT(moved, 0) << "tiles placed at another cell";

  // The moving pictures lie over the tiles: inside the first picture's 200 x 200 square most
  // places show neither the frame at any cell nor black.
  auto& first = static_cast<TClassMultiElementEx_1FDB0D0*>(path.display().MovingPictures->Current->Instance)->First;
  const int px = first.X->FStored.Int, py = first.Y->FStored.Int;
  int foreign = 0, sampled = 0;
  for (int y = py + 20; y < py + 180; y += 8)
    for (int x = px + 20; x < px + 180; x += 8) {
      ++sampled;
      bool fromFrame = screen.pixel(x, y) == platform::MakeColor(0, 0, 0);
      const int dx = x % kTileWidth, dy = y % kTileHeight;
      for (int sr = 0; sr < kDivisions && !fromFrame; ++sr)
        for (int sc = 0; sc < kDivisions && !fromFrame; ++sc) {
          const int sx = sc * kTileWidth + dx, sy = sr * kTileHeight + dy;
          fromFrame = sx < kWidth && sy < kHeight && path.Background.pixel(sx, sy) == screen.pixel(x, y);
        }
      foreign += !fromFrame;
    }
  EXPECT_GT(foreign * 4, sampled) << "the first moving picture at " << px << "," << py;

  if (const char* out = std::getenv("MIRELVAXTO_DISPLAY_PNG")) {
    // What the display shows: its Screen with the labels over it.
    Bitmap shown(kWidth, kHeight);
    ASSERT_TRUE(platform::copyWindowRect(path.form().handle(), 0, 0, kWidth, kHeight, shown, 0, 0));
    savePng(shown, out);
  }
}

}  // namespace
