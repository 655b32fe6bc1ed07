// The mosaic driven through its boundary as the control window drives it: the display window is
// stood in by a recorder that reads TileX and TileY during each picture, as the display does, and
// the data points by sources. The random cells are predicted from the generator's documented
// sequence, restarted at a known seed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "elements/flow/THIRandom.h"
#include "platform/gfx/bitmap.h"
#include "runtime/runtime.h"
#include "schemes/mosaic.h"
#include "tests/support/probes.h"
#include "tests/support/reference_random.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using probes::Source;
using test_support::kStateCeiling;

// The display: every picture with where it is to be drawn, read during the event.
class Display : public TElement {
 public:
  struct Shown {
    const platform::Bitmap* address;
    int width, height;
    std::string tileX;  // the raw answer of TileX
    std::int32_t x, y;
    platform::Bitmap copy;  // kept only with KeepPictures set
  };

  void doShowPicture(TData& value, std::uint16_t) {
    TData scratch;
    TData rawX;
    ReadValue(scratch, PictureX, nullptr, rawX);
    const platform::Bitmap* picture = ReadBitmap(value, TEventLink{}, nullptr);
    Shown s{picture, picture ? picture->width() : -1, picture ? picture->height() : -1, probes::Show(rawX),
            ReadInteger(scratch, PictureX, 0), ReadInteger(scratch, PictureY, 0), {}};
    if (KeepPictures && picture) s.copy = *picture;
    Pictures.push_back(std::move(s));
  }

  TEventLink PictureX, PictureY;
  bool KeepPictures = false;
  std::vector<Shown> Pictures;
};

// A picture in which every pixel differs from every other: red the low byte of x, green the low
// byte of y, blue their high bits.
platform::Bitmap patterned(int width, int height) {
  platform::Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.setPixel(x, y,
                 platform::MakeColor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                     static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4))));
  return b;
}

class MosaicScheme : public TScheme {
 public:
  MosaicScheme() {
    Mosaic = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_36C4200::kFace);
    Screen = make<Display>();
    AreaWidth = make<Source>(IntData(1366));
    AreaHeight = make<Source>(IntData(768));
    Divisions = make<Source>(IntData(6));
    Background = make<Source>();
    TileCount = make<Source>(IntData(20));
    Sampling = make<Source>(IntData(1));
    Placement = make<Source>(IntData(1));
    Mosaic->onEvent[TClassMultiElementEx_36C4200::kPicture] = to<&Display::doShowPicture>(Screen);
    Screen->PictureX = to<&THIMultiElementEx::Value>(Mosaic, TClassMultiElementEx_36C4200::kTileX);
    Screen->PictureY = to<&THIMultiElementEx::Value>(Mosaic, TClassMultiElementEx_36C4200::kTileY);
    Mosaic->Data[TClassMultiElementEx_36C4200::kAreaWidth] = to<&Source::Value>(AreaWidth);
    Mosaic->Data[TClassMultiElementEx_36C4200::kAreaHeight] = to<&Source::Value>(AreaHeight);
    Mosaic->Data[TClassMultiElementEx_36C4200::kDivisions] = to<&Source::Value>(Divisions);
    Mosaic->Data[TClassMultiElementEx_36C4200::kBackground] = to<&Source::Value>(Background);
    Mosaic->Data[TClassMultiElementEx_36C4200::kTileCount] = to<&Source::Value>(TileCount);
    Mosaic->Data[TClassMultiElementEx_36C4200::kRandomSampling] = to<&Source::Value>(Sampling);
    Mosaic->Data[TClassMultiElementEx_36C4200::kRandomPlacement] = to<&Source::Value>(Placement);
    Mosaic->setFactory(MultiFactory<TClassMultiElementEx_36C4200>);
  }

  TClassMultiElementEx_36C4200& inner() const {
    return *static_cast<TClassMultiElementEx_36C4200*>(Mosaic->Current->Instance);
  }
  // Sets the display size and a patterned background (also the frame) of that size.
  void setArea(int width, int height) {
    AreaWidth->Answer = IntData(width);
    AreaHeight->Answer = IntData(height);
    Frame = patterned(width > 0 ? width : 1, height > 0 ? height : 1);
    Background->Answer = BitmapData(&Frame);
  }
  void frame() { probes::send<&THIMultiElementEx::doCall>(*Mosaic, BitmapData(&Frame)); }
  // Sets the placement check box and waits for the next placement tick, which takes it over.
  void choosePlacement(std::int32_t random) {
    Placement->Answer = IntData(random);
    THITimer& timer = *inner().PlacementTimer;
    const std::uint64_t before = timer.Timer.tickCount();
    ASSERT_TRUE(test_support::runLoopUntil([&] { return timer.Timer.tickCount() > before; }, kStateCeiling));
  }

  THIMultiElementEx* Mosaic = nullptr;
  Display* Screen = nullptr;
  Source *AreaWidth, *AreaHeight, *Divisions, *Background, *TileCount, *Sampling, *Placement;
  platform::Bitmap Frame;
};

// The cells a frame's tiles come from and go to, as the generator's sequence gives them.
struct Cell {
  std::int32_t sx, sy, px, py;
};
std::vector<Cell> predict(std::uint32_t seed, int n, int w, int h, int tiles) {
  probes::ReferenceSequence ref{seed};
  std::vector<Cell> cells;
  for (int i = 0; i < tiles; ++i) {
    const std::int32_t c = ref.nextNumber(1, n), r = ref.nextNumber(1, n);
    const std::int32_t pc = ref.nextNumber(1, n), pr = ref.nextNumber(1, n);
    cells.push_back({(c - 1) * w, (r - 1) * h, (pc - 1) * w, (pr - 1) * h});
  }
  return cells;
}

constexpr std::uint32_t kSeed = 20261215u;

class MosaicTest : public probes::GateTest {
 protected:
  void TearDown() override {
    random_sequence::restart();
    GateTest::TearDown();
  }
};

// The tile is W / N by H / N rounded to the nearest whole number, halves to even; with the
// placement at the source, each tile is drawn at its cell's corner, the cells drawn at random.
TEST_F(MosaicTest, TilesAreCutFromRandomCellsOfTheRoundedSize) {
  struct Row {
    int W, H, N, w, h;
  } rows[] = {
      {1366, 768, 1, 1366, 768},  // one cell: the whole area at (0, 0)
      {1366, 768, 6, 228, 128},   // 227.67 -> 228: the last column reaches 2 pixels past the edge
      {15, 15, 6, 2, 2},          // 2.5 -> 2
      {21, 9, 6, 4, 2},           // 3.5 -> 4, 1.5 -> 2
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.W) + "x" + std::to_string(r.H) + " N " + std::to_string(r.N));
    MosaicScheme s;
    s.setArea(r.W, r.H);
    s.Divisions->Answer = IntData(r.N);
    s.TileCount->Answer = IntData(59);
    s.choosePlacement(0);
    random_sequence::restart(kSeed);
    s.frame();
    const std::vector<Cell> cells = predict(kSeed, r.N, r.w, r.h, 60);
    ASSERT_EQ(s.Screen->Pictures.size(), 60u);
    std::set<std::int32_t> columns;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Display::Shown& t = s.Screen->Pictures[i];
      EXPECT_EQ(t.width, r.w);
      EXPECT_EQ(t.height, r.h);
      EXPECT_EQ(t.x, cells[i].sx);
      EXPECT_EQ(t.y, cells[i].sy);
      EXPECT_EQ(t.x % r.w, 0);
      EXPECT_EQ(t.y % r.h, 0);
      columns.insert(t.x);
    }
    std::set<std::int32_t> grid;
    for (int c = 0; c < r.N; ++c) grid.insert(c * r.w);
    EXPECT_EQ(columns, grid);  // 60 draws reach every column
  }
}

TEST_F(MosaicTest, TheTileLoopRunsTileCountPlusOneTimes) {
  struct Row {
    std::int32_t count;
    std::size_t tiles;
  } rows[] = {{0, 1}, {-1, 0}, {-20, 0}, {2, 3}, {20, 21}};
  MosaicScheme s;
  s.setArea(120, 60);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    s.Screen->Pictures.clear();
    s.TileCount->Answer = IntData(r.count);
    s.frame();
    EXPECT_EQ(s.Screen->Pictures.size(), r.tiles);
  }
}

// Each tile holds the background's pixels at its source corner; what lies beyond the background's
// edge is black.
TEST_F(MosaicTest, TilesHoldTheBackgroundAtTheirSourceCorner) {
  MosaicScheme s;
  s.setArea(1366, 768);
  s.Screen->KeepPictures = true;
  s.choosePlacement(0);
  random_sequence::restart(kSeed);
  s.frame();
  const std::vector<Cell> cells = predict(kSeed, 6, 228, 128, 21);
  ASSERT_EQ(s.Screen->Pictures.size(), 21u);
  int beyondEdge = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Display::Shown& t = s.Screen->Pictures[i];
    ASSERT_EQ(t.x, cells[i].sx);
    ASSERT_EQ(t.y, cells[i].sy);
    ASSERT_NE(t.address, &s.Frame);
    int wrong = 0;
    for (int y = 0; y < t.copy.height(); ++y)
      for (int x = 0; x < t.copy.width(); ++x) {
        const int fx = t.x + x, fy = t.y + y;
        const bool inside = fx < s.Frame.width() && fy < s.Frame.height();
        if (!inside) ++beyondEdge;
        if (t.copy.pixel(x, y) != (inside ? s.Frame.pixel(fx, fy) : 0u)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "tile " << i << " at " << t.x << ", " << t.y;
  }
  // Tiles of the last column reach 2 pixels past the right edge (the rows fit exactly).
  int lastColumn = 0;
  for (const Cell& c : cells) lastColumn += c.sx == 1140;
  EXPECT_EQ(beyondEdge, lastColumn * 2 * 128);
}

// No tile is made without a positive size or with N below 1: no picture at all with sampling on;
// whole frames still pass with sampling off.
TEST_F(MosaicTest, NoTileWithoutACellSize) {
  struct Row {
    const char* name;
    int W, H, N;
  } rows[] = {
      {"N 0", 1366, 768, 0},  {"N -1", 1366, 768, -1}, {"N -6", 1366, 768, -6}, {"W 0", 0, 768, 6},
      {"H 0", 1366, 0, 6},    {"W -5", -5, 768, 6},    {"W 1 rounds to 0", 1, 768, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MosaicScheme s;
    s.setArea(r.W, r.H);
    s.Divisions->Answer = IntData(r.N);
    s.frame();
    EXPECT_TRUE(s.Screen->Pictures.empty());
    s.Sampling->Answer = IntData(0);
    s.frame();
    ASSERT_EQ(s.Screen->Pictures.size(), 1u);
    EXPECT_EQ(s.Screen->Pictures[0].address, &s.Frame);
    EXPECT_EQ(s.Screen->Pictures[0].x, 0);
    EXPECT_EQ(s.Screen->Pictures[0].y, 0);
  }
}

// The placement check box is taken over at the next 500 ms tick, not at once; before the first
// tick TileX and TileY give the empty value, which reads as 0.
TEST_F(MosaicTest, PlacementFollowsTheCheckBoxAtTheNextTick) {
  MosaicScheme s;
  s.setArea(1366, 768);
  s.TileCount->Answer = IntData(4);
  EXPECT_EQ(s.inner().PlacementTimer->Timer.interval(), 500);
  s.frame();
  ASSERT_EQ(s.Screen->Pictures.size(), 5u);
  for (const Display::Shown& t : s.Screen->Pictures) {
    EXPECT_EQ(t.tileX, "empty");
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
  }

  struct Step {
    std::int32_t checkBox;
    bool random;  // where the tiles are expected to land
  } steps[] = {{1, true}, {0, false}, {1, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.checkBox);
    s.choosePlacement(step.checkBox);
    // The box is set back now; this frame still follows the tick's choice.
    s.Placement->Answer = IntData(1 - step.checkBox);
    s.Screen->Pictures.clear();
    random_sequence::restart(kSeed);
    s.frame();
    const std::vector<Cell> cells = predict(kSeed, 6, 228, 128, 5);
    ASSERT_EQ(s.Screen->Pictures.size(), 5u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(s.Screen->Pictures[i].x, step.random ? cells[i].px : cells[i].sx);
      EXPECT_EQ(s.Screen->Pictures[i].y, step.random ? cells[i].py : cells[i].sy);
    }
  }
}

// The whole frame goes to (0, 0) before any tile, to the last tile's source corner after tiles
// with the placement at the source, and to (0, 0) again with random placement.
TEST_F(MosaicTest, WholeFramesGoWhereTheSelectionPoints) {
  MosaicScheme s;
  s.setArea(1366, 768);
  s.choosePlacement(0);
  s.Sampling->Answer = IntData(0);
  s.frame();
  s.Sampling->Answer = IntData(1);
  s.TileCount->Answer = IntData(3);
  random_sequence::restart(kSeed);
  s.frame();
  const Cell last = predict(kSeed, 6, 228, 128, 4).back();
  ASSERT_FALSE(last.sx == 0 && last.sy == 0);  // the seed gives a corner that tells
  s.Sampling->Answer = IntData(0);
  s.frame();
  s.choosePlacement(1);
  s.frame();

  const std::vector<Display::Shown>& p = s.Screen->Pictures;
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0].address, &s.Frame);
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[5].address, &s.Frame);
  EXPECT_EQ(p[5].x, last.sx);
  EXPECT_EQ(p[5].y, last.sy);
  EXPECT_EQ(p[6].address, &s.Frame);
  EXPECT_EQ(p[6].x, 0);
  EXPECT_EQ(p[6].y, 0);
}

}  // namespace
