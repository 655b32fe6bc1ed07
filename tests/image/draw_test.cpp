// Drawing a picture on a target picture and reading pixels of one: the target kinds, the
// position, transparency, the smoothed copy, and the event value that onDraw passes on.
#include <gtest/gtest.h>

#include <vector>

#include "elements/image/THIImg_Bmp.h"
#include "elements/image/THIImg_GetPoint.h"
#include "runtime/runtime.h"
#include "tests/platform/bitmap_fixtures.h"
#include "tests/support/probes.h"

namespace {

using bitmap_fixtures::colors;
using bitmap_fixtures::grid;
using bitmap_fixtures::picture;
using platform::Bitmap;
using platform::Color;
using platform::MakeColor;
using probes::Recorder;
using probes::Show;
using probes::Source;
using probes::toRecorder;

constexpr Color R = MakeColor(255, 0, 0), G = MakeColor(0, 255, 0), B = MakeColor(0, 0, 255),
                W = MakeColor(255, 255, 255), K = 0;

Bitmap solid(int w, int h, Color c) {
  Bitmap b(w, h);
  platform::fillRect(b, platform::Rect{0, 0, w, h}, c);
  return b;
}

Bitmap grey(std::initializer_list<std::initializer_list<int>> rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.begin()->size());
  Bitmap b(w, h);
  int y = 0;
  for (const auto& row : rows) {
    int x = 0;
    for (int v : row) b.setPixel(x++, y, MakeColor(v, v, v));
    ++y;
  }
  return b;
}

// A drawer onto a target picture, with the picture to draw and the position from data links (as
// the display window draws), and a recorder behind onDraw.
class DrawScheme : public TScheme {
 public:
  DrawScheme() {
    Draw = make<THIImg_Bmp>();
    TargetSource = make<Source>(BitmapData(&Target));
    PictureSource = make<Source>(BitmapData(&Pic));
    XSource = make<Source>(IntData(0));
    YSource = make<Source>(IntData(0));
    Done = make<Recorder>("onDraw");
    Draw->DrawSource = 0;
    Draw->Target = to<&Source::Value>(TargetSource);
    Draw->Picture = to<&Source::Value>(PictureSource);
    Draw->X = to<&Source::Value>(XSource);
    Draw->Y = to<&Source::Value>(YSource);
    Draw->onDraw = toRecorder(Done);
  }
  TData draw(TData value, int x = 0, int y = 0) {
    XSource->Answer = IntData(x);
    YSource->Answer = IntData(y);
    FireEvent(to<&THIImg_Bmp::doDraw>(Draw), value);
    return value;
  }

  Bitmap Target = solid(5, 3, G);
  Bitmap Pic = picture({{R, B}, {W, K}});
  THIImg_Bmp* Draw;
  Source* TargetSource;
  Source* PictureSource;
  Source* XSource;
  Source* YSource;
  Recorder* Done;
};

using DrawTest = probes::GateTest;

TEST_F(DrawTest, DrawsOneToOneAtThePositionClippedByTheTarget) {
  struct Case {
    const char* what;
    int x, y;
    std::vector<std::vector<Color>> expected;
  };
  const std::vector<Case> cases = {
      {"origin", 0, 0, grid({{R, B, G, G, G}, {W, K, G, G, G}, {G, G, G, G, G}})},
      {"inside", 2, 1, grid({{G, G, G, G, G}, {G, G, R, B, G}, {G, G, W, K, G}})},
      {"over the right and bottom", 4, 2, grid({{G, G, G, G, G}, {G, G, G, G, G}, {G, G, G, G, R}})},
      {"over the left and top", -1, -1, grid({{K, G, G, G, G}, {G, G, G, G, G}, {G, G, G, G, G}})},
      {"wholly outside", 7, 0, grid({{G, G, G, G, G}, {G, G, G, G, G}, {G, G, G, G, G}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawScheme s;
    s.draw(IntData(3), c.x, c.y);
    EXPECT_EQ(colors(s.Target), c.expected);
    EXPECT_EQ(s.Done->shown(), (std::vector<std::string>{"int 3"}));
    EXPECT_EQ(s.Draw->Bounds.x1, c.x);
    EXPECT_EQ(s.Draw->Bounds.x2, c.x + 2);
    EXPECT_EQ(s.Draw->Bounds.y2, c.y + 2);
    EXPECT_EQ(s.Draw->Bounds.width, 2);
  }
}

// onDraw comes after the draw, chained into the caller's own value, and carries the event value
// as it came in, even though the unlinked inputs consumed it.
TEST_F(DrawTest, OnDrawPassesTheIncomingValueOnAfterTheDraw) {
  DrawScheme s;
  // The picture comes with the event; X takes the property 1, Y finds the value consumed.
  s.Draw->Picture = TEventLink{};
  s.Draw->X = TEventLink{};
  s.Draw->Y = TEventLink{};
  s.Draw->FX = 1;
  Color seen = 0;
  s.Done->Action = [&](TData&, std::uint16_t) { seen = s.Target.pixel(2, 1); };
  TData value = BitmapData(&s.Pic);
  FireEvent(to<&THIImg_Bmp::doDraw>(s.Draw), value);
  ASSERT_EQ(s.Done->count(), 1u);
  EXPECT_EQ(s.Done->Calls[0].address, &value) << "chained, not fired afresh";
  EXPECT_EQ(s.Done->last().bitmap(), &s.Pic);
  EXPECT_EQ(seen, K) << "drawn before onDraw";
  EXPECT_EQ(colors(s.Target), grid({{G, R, B, G, G}, {G, W, K, G, G}, {G, G, G, G, G}}));
  EXPECT_EQ(Show(value), "bitmap");
}

TEST_F(DrawTest, NoPictureOrNoTargetDrawsNothingButStillPassesTheValueOn) {
  Bitmap empty;
  Bitmap red = solid(1, 1, R);
  struct Case {
    const char* what;
    bool target;  // the target picture, or the answer below
    TData targetAnswer, picture;
  };
  const std::vector<Case> cases = {
      {"no picture", true, {}, TData{}},
      {"picture of another kind", true, {}, IntData(4)},
      {"empty picture", true, {}, BitmapData(&empty)},
      {"no target", false, TData{}, BitmapData(&red)},
      {"empty target", false, BitmapData(&empty), BitmapData(&red)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawScheme s;
    s.TargetSource->Answer = c.target ? BitmapData(&s.Target) : c.targetAnswer;
    s.PictureSource->Answer = c.picture;
    const TData value = s.draw(TextData("frame"));
    EXPECT_EQ(colors(s.Target), colors(solid(5, 3, G)));
    EXPECT_EQ(s.Done->shown(), (std::vector<std::string>{"str frame"}));
    EXPECT_EQ(Show(value), "str frame");
  }
}

TEST_F(DrawTest, TransparentColourIsLeftOut) {
  DrawScheme s;
  s.Pic = picture({{R, B, R}, {B, B, W}});
  s.Draw->Transparent = 1;
  s.Draw->TransparentColor = B;
  s.draw(TData{}, 1, 0);
  EXPECT_EQ(colors(s.Target), grid({{G, R, G, R, G}, {G, G, G, W, G}, {G, G, G, G, G}}));

  // The key is the exact colour: a blue one step off is drawn.
  DrawScheme t;
  t.Pic = picture({{MakeColor(0, 0, 254), B}});
  t.Draw->Transparent = 1;
  t.Draw->TransparentColor = B;
  t.draw(TData{});
  EXPECT_EQ(t.Target.pixel(0, 0), MakeColor(0, 0, 254));
  EXPECT_EQ(t.Target.pixel(1, 0), G);

  // Transparent off: the key colour is drawn like any other.
  DrawScheme u;
  u.Draw->TransparentColor = R;
  u.draw(TData{});
  EXPECT_EQ(u.Target.pixel(0, 0), R);
}

// ---- Smoothing --------------------------------------------------------------------------------

TEST_F(DrawTest, SmoothedCopyIsDrawnAndThePictureStaysAsItWas) {
  struct Case {
    const char* what;
    Bitmap pic;
    Bitmap expected;
  };
  const std::vector<Case> cases = {
      // (1,1): (40 + 16 + 200 + 60) >> 2 = 79; (1,2) uses the new left value 79:
      // (80 + 32 + 79 + 20) >> 2 = 52 (from the old value it would be 58).
      {"along a row", grey({{0, 40, 80, 120}, {200, 100, 60, 20}, {8, 16, 32, 64}}),
       grey({{0, 40, 80, 120}, {200, 79, 52, 20}, {8, 16, 32, 64}})},
      // (1,1): (20 + 80 + 40 + 60) >> 2 = 50; (2,1) uses the new upper value 50:
      // (50 + 110 + 70 + 90) >> 2 = 80 (from the old value 0 it would be 67).
      {"down a column", grey({{10, 20, 30}, {40, 0, 60}, {70, 80, 90}, {100, 110, 120}}),
       grey({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}})},
      {"two wide", grey({{1, 2}, {3, 4}, {5, 6}, {7, 8}}), grey({{1, 2}, {3, 4}, {5, 6}, {7, 8}})},
      {"two high", grey({{1, 2, 3, 4}, {5, 6, 7, 8}}), grey({{1, 2, 3, 4}, {5, 6, 7, 8}})},
      // Each channel on its own: red (255 + 1 + 0 + 2) >> 2 = 64, green (0 + 255 + 3 + 1) >> 2 = 64,
      // blue (4 + 8 + 12 + 16) >> 2 = 10.
      {"channels",
       picture({{K, MakeColor(255, 0, 4), K},
                {MakeColor(0, 3, 12), W, MakeColor(2, 1, 16)},
                {K, MakeColor(1, 255, 8), K}}),
       picture({{K, MakeColor(255, 0, 4), K},
                {MakeColor(0, 3, 12), MakeColor(64, 64, 10), MakeColor(2, 1, 16)},
                {K, MakeColor(1, 255, 8), K}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawScheme s;
    s.Pic = c.pic;
    s.Target = solid(c.pic.width(), c.pic.height(), G);
    s.Draw->Smooth = 1;
    s.draw(IntData(1));
    EXPECT_EQ(colors(s.Target), colors(c.expected));
    EXPECT_EQ(colors(s.Pic), colors(c.pic)) << "only a copy is smoothed";
    EXPECT_EQ(s.Done->count(), 1u);
  }
}

TEST(SmoothPicture, WorksOnTheTwentyFourBitLayoutOfAnyPicture) {
  for (auto format : {platform::PixelFormat::Device, platform::PixelFormat::Bgra32, platform::PixelFormat::Bgr24}) {
    Bitmap pic = picture({{K, W, K}, {W, K, W}, {K, W, K}}, format);
    THIImg_Bmp::smoothPicture(pic);
    EXPECT_EQ(pic.format(), platform::PixelFormat::Bgr24);
    EXPECT_EQ(colors(pic), grid({{K, W, K}, {W, W, W}, {K, W, K}}));
  }
}

// The device-context target takes the picture through a stretch to its own size (surfaces are
// never scaled); transparency does not apply there.
TEST_F(DrawTest, DeviceContextTargetOnAnUnknownHandleDrawsNothing) {
  DrawScheme s;
  s.Draw->DrawSource = 2;
  s.TargetSource->Answer = IntData(0x7FFF0000);
  s.draw(IntData(9), 1, 1);
  EXPECT_EQ(colors(s.Target), colors(solid(5, 3, G)));
  EXPECT_EQ(s.Done->shown(), (std::vector<std::string>{"int 9"}));
}

// ---- Pixel read -------------------------------------------------------------------------------

class PointScheme : public TScheme {
 public:
  PointScheme() {
    Point = make<THIImg_GetPoint>();
    TargetSource = make<Source>(BitmapData(&Target));
    Out = make<Recorder>("onColor");
    Point->Target = to<&Source::Value>(TargetSource);
    Point->onColor = toRecorder(Out);
  }
  void read(int x, int y) {
    Point->FX = x;
    Point->FY = y;
    TData v;
    FireEvent(to<&THIImg_GetPoint::doGetColor>(Point), v);
  }
  std::int32_t color() {
    TData c;
    Point->Color(c, 0);
    return c.Int;
  }
  Bitmap Target = picture({{MakeColor(1, 2, 3), R}, {G, B}});
  THIImg_GetPoint* Point;
  Source* TargetSource;
  Recorder* Out;
};

using PointTest = probes::GateTest;

TEST_F(PointTest, ReadsColoursAndKeepsTheLastOneWhenTheTargetFails) {
  PointScheme s;
  // No target before any read: the colour it started with.
  s.TargetSource->Answer = TData{};
  s.read(0, 0);
  EXPECT_EQ(s.Out->shown(), (std::vector<std::string>{"int 0"}));

  s.TargetSource->Answer = BitmapData(&s.Target);
  s.read(0, 0);
  s.read(1, 1);
  s.read(2, 0);   // outside: all 32 bits set
  s.read(0, -1);
  s.read(0, 1);
  Bitmap empty;
  s.TargetSource->Answer = BitmapData(&empty);
  s.read(1, 0);
  EXPECT_EQ(s.Out->shown(), (std::vector<std::string>{"int 0", "int 197121", "int 16711680", "int -1", "int -1",
                                                       "int 65280", "int 65280"}));
  EXPECT_EQ(s.color(), 0x00FF00);
}

TEST_F(PointTest, PositionComesFromTheLinksOrTheEventValue) {
  PointScheme s;
  Source x(IntData(1));
  s.Point->X = to<&Source::Value>(&x);
  TData v = IntData(1);  // Y takes the event value
  FireEvent(to<&THIImg_GetPoint::doGetColor>(s.Point), v);
  EXPECT_EQ(s.color(), static_cast<std::int32_t>(B));
  EXPECT_EQ(v.Kind, kNone);
}

}  // namespace
