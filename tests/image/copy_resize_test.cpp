// Cutting and stretching pictures: the result picture each element owns, its size rules, the
// order of the reads, and the held picture that THIBitmap lends out.
#include <gtest/gtest.h>

#include <vector>

#include "elements/image/THIBitmap.h"
#include "elements/image/THIImg_Copy.h"
#include "elements/image/THIResize.h"
#include "platform/core/resources.h"
#include "runtime/runtime.h"
#include "tests/platform/bitmap_fixtures.h"
#include "tests/support/freed_memory.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"

namespace {

using bitmap_fixtures::colors;
using bitmap_fixtures::grid;
using bitmap_fixtures::picture;
using platform::Bitmap;
using platform::MakeColor;
using probes::Journal;
using probes::Recorder;
using probes::Source;
using probes::toRecorder;

constexpr platform::Color R = MakeColor(255, 0, 0), G = MakeColor(0, 255, 0), B = MakeColor(0, 0, 255),
                          W = MakeColor(255, 255, 255), K = 0;

// The 4 x 3 source of the copy tests: every pixel a different colour.
Bitmap numbered() {
  Bitmap b(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) b.setPixel(x, y, MakeColor(10 + x, 20 + y, 30));
  return b;
}
platform::Color at(int x, int y) { return MakeColor(10 + x, 20 + y, 30); }

const Bitmap* bitmapOf(const TData& v) { return (v.Kind & ~kChained) == kBitmap ? v.bitmap() : nullptr; }

// A copier whose source picture comes from a data link and whose rectangle comes from its
// properties; its result goes to a recorder.
class CopyScheme : public TScheme {
 public:
  CopyScheme() {
    Copy = make<THIImg_Copy>();
    Picture = make<Source>(BitmapData(&Pic));
    Out = make<Recorder>("result");
    Copy->Source = to<&Source::Value>(Picture);
    Copy->onResult = toRecorder(Out);
  }
  void setRect(int x, int y, int w, int h) {
    Copy->FX = x, Copy->FY = y, Copy->FWidth = w, Copy->FHeight = h;
  }
  TData copy(TData value = TData{}) {
    FireEvent(to<&THIImg_Copy::doCopy>(Copy), value);
    return value;
  }
  TData result() {
    TData r;
    Copy->Result(r, 0);
    return r;
  }

  Bitmap Pic = numbered();
  THIImg_Copy* Copy;
  Source* Picture;
  Recorder* Out;
};

using CopyTest = probes::GateTest;

TEST_F(CopyTest, RectanglesGiveTheirSizeWithTheInsideCopiedAndBlackOutside) {
  struct Case {
    const char* what;
    int x, y, w, h;
    std::vector<std::vector<platform::Color>> expected;
  };
  const std::vector<Case> cases = {
      {"inside", 1, 1, 2, 2, grid({{at(1, 1), at(2, 1)}, {at(1, 2), at(2, 2)}})},
      {"right and below", 2, 1, 3, 3,
       grid({{at(2, 1), at(3, 1), K}, {at(2, 2), at(3, 2), K}, {K, K, K}})},
      {"left and above", -1, -2, 2, 3, grid({{K, K}, {K, K}, {K, at(0, 0)}})},
      {"all around", -1, -1, 6, 5,
       grid({{K, K, K, K, K, K},
             {K, at(0, 0), at(1, 0), at(2, 0), at(3, 0), K},
             {K, at(0, 1), at(1, 1), at(2, 1), at(3, 1), K},
             {K, at(0, 2), at(1, 2), at(2, 2), at(3, 2), K},
             {K, K, K, K, K, K}})},
      {"wholly outside", 10, 0, 2, 1, grid({{K, K}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopyScheme s;
    s.setRect(c.x, c.y, c.w, c.h);
    s.copy();
    ASSERT_EQ(s.Out->count(), 1u);
    const Bitmap* got = bitmapOf(s.Out->last());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, s.Copy->FResult.get());
    EXPECT_EQ(colors(*got), c.expected);
    EXPECT_EQ(s.Pic.pixel(1, 1), at(1, 1)) << "the source is left alone";
  }
}

TEST_F(CopyTest, EmptyRectangleReplacesTheResultButFiresNothing) {
  for (auto [w, h] : {std::pair{0, 2}, {2, 0}, {0, 0}, {-3, 2}, {2, -1}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    CopyScheme s;
    s.setRect(0, 0, 2, 2);
    s.copy();
    ASSERT_EQ(probes::Show(s.result()), "bitmap");
    s.setRect(0, 0, w, h);
    s.copy();
    EXPECT_EQ(s.Out->count(), 1u);
    EXPECT_EQ(probes::Show(s.result()), "empty");
    ASSERT_NE(s.Copy->FResult.get(), nullptr);
    EXPECT_TRUE(s.Copy->FResult.get()->empty());
  }
}

TEST_F(CopyTest, MissingOrEmptySourceKeepsTheLastResult) {
  CopyScheme s;
  s.setRect(0, 0, 2, 2);
  s.copy();
  const Bitmap* first = s.Copy->FResult.get();
  Bitmap empty;
  for (TData answer : {TData{}, IntData(5), BitmapData(&empty)}) {
    s.Picture->Answer = answer;
    s.copy();
  }
  EXPECT_EQ(s.Out->count(), 1u);
  EXPECT_EQ(s.Copy->FResult.get(), first);
  EXPECT_EQ(s.result().bitmap(), first);
}

// Every input linked to a source that notes its read in one journal.
class ReadOrderScheme : public TScheme {
 public:
  ReadOrderScheme() {
    Copy = make<THIImg_Copy>();
    Resize = make<THIResize>();
    auto source = [&](TData answer, const char* name) { return to<&Source::Value>(make<Source>(answer, name, &Log)); };
    Copy->Source = source(BitmapData(&Pic), "Source");
    Copy->X = source(IntData(1), "X");
    Copy->Y = source(IntData(0), "Y");
    Copy->Width = source(IntData(2), "Width");
    Copy->Height = source(IntData(1), "Height");
    Resize->Bitmap = source(BitmapData(&Pic), "Bitmap");
    Resize->Width = source(IntData(2), "Width");
    Resize->Height = source(IntData(1), "Height");
  }
  Journal Log;
  Bitmap Pic = numbered();
  THIImg_Copy* Copy;
  THIResize* Resize;
};

TEST_F(CopyTest, ReadOrder) {
  ReadOrderScheme s;
  TData v;
  FireEvent(to<&THIImg_Copy::doCopy>(s.Copy), v);
  EXPECT_EQ(s.Log, (Journal{"Source", "X", "Y", "Width", "Height"}));
  EXPECT_EQ(colors(*s.Copy->FResult.get()), grid({{at(1, 0), at(2, 0)}}));

  s.Log.clear();
  FireEvent(to<&THIResize::doResize>(s.Resize), v);
  EXPECT_EQ(s.Log, (Journal{"Bitmap", "Height", "Width"}));
  EXPECT_EQ(s.Resize->FResult.get()->width(), 2);
  EXPECT_EQ(s.Resize->FResult.get()->height(), 1);
}

// With nothing linked, the picture and the first zero property take the event value; the other
// inputs find it consumed and use their properties.
TEST_F(CopyTest, UnlinkedInputsTakeTheEventValueOnce) {
  THIImg_Copy copy;
  Recorder out;
  copy.onResult = toRecorder(&out);
  copy.FWidth = 2;
  copy.FHeight = 1;
  Bitmap pic = numbered();
  TData v = BitmapData(&pic);
  FireEvent(to<&THIImg_Copy::doCopy>(&copy), v);
  ASSERT_EQ(out.count(), 1u);
  EXPECT_EQ(colors(*copy.FResult.get()), grid({{at(0, 0), at(1, 0)}}));
}

// The copy of the display frame: a window rectangle with width 0 makes an empty result and
// fires nothing (the window's pixels are not read at all).
TEST_F(CopyTest, WindowCopyOfWidthZeroFiresNothing) {
  THIImg_Copy copy;
  Recorder out;
  copy.onResult = toRecorder(&out);
  copy.FHeight = 10;
  TData v;
  FireEvent(to<&THIImg_Copy::doCopyWindow>(&copy), v);
  EXPECT_EQ(out.count(), 0u);
  ASSERT_NE(copy.FResult.get(), nullptr);
  TData r;
  copy.Result(r, 0);
  EXPECT_EQ(r.Kind, kNone);
}

// The result belongs to the element: every operation that gets past its input makes a new
// picture object and frees the old one; a receiver that kept the old pointer must not see it
// turned into the new picture. Where the build can tell (AddressSanitizer), the old picture and
// its pixels are freed by the time the next result arrives, so a receiver still using them fails
// there; that run's leak check also fails if an old result is never freed.
TEST_F(CopyTest, EachResultReplacesTheLastInItsOwnPicture) {
  // The element keeps one picture: each copy is made in it (no second set of pixels, nothing
  // allocated for a result of a size it had before), so the last result is gone once the next
  // one is made.
  CopyScheme s;
  struct Held {
    const Bitmap* picture;
    const std::uint8_t* pixels;
  };
  std::vector<Held> held;
  s.Out->Action = [&](TData& v, std::uint16_t) { held.push_back({v.bitmap(), v.bitmap()->row(0)}); };
  for (int x = 0; x < 4; ++x) {
    s.setRect(x, 0, 1, 1);
    s.copy();
    ASSERT_EQ(held.size(), static_cast<std::size_t>(x + 1));
    EXPECT_EQ(held.back().picture, s.Copy->FResult.get());
    EXPECT_EQ(s.Copy->FResult.get()->pixel(0, 0), at(x, 0));
    EXPECT_EQ(held.back().picture, held.front().picture);
    EXPECT_EQ(held.back().pixels, held.front().pixels);
  }
  EXPECT_FALSE(test_support::isFreed(held.back().picture));
}

// A copier fed its own result: the source stays valid until the copy has read it.
TEST_F(CopyTest, CopyingItsOwnResultReadsItBeforeFreeingIt) {
  CopyScheme s;
  s.setRect(1, 1, 3, 2);
  s.copy();
  THIImg_Copy* copy = s.Copy;
  s.Copy->Source = to<&THIImg_Copy::Result>(copy);
  s.setRect(1, 0, 2, 2);
  s.copy();
  ASSERT_EQ(s.Out->count(), 2u);
  EXPECT_EQ(colors(*s.Copy->FResult.get()), grid({{at(2, 1), at(3, 1)}, {at(2, 2), at(3, 2)}}));
}

// ---- Resize -------------------------------------------------------------------------------------

class ResizeScheme : public TScheme {
 public:
  ResizeScheme() {
    Resize = make<THIResize>();
    Out = make<Recorder>("result");
    Resize->onResult = toRecorder(Out);
  }
  void resize(const Bitmap* pic, int w, int h) {
    Resize->FWidth = w;
    Resize->FHeight = h;
    TData v = pic ? BitmapData(const_cast<Bitmap*>(pic)) : TData{};
    FireEvent(to<&THIResize::doResize>(Resize), v);
  }
  THIResize* Resize;
  Recorder* Out;
};

using ResizeTest = probes::GateTest;

TEST_F(ResizeTest, StretchesNearestByDefaultAndAveragesWhenSmooth) {
  const Bitmap pic = picture({{K, W}});
  ResizeScheme s;
  s.resize(&pic, 3, 2);
  ASSERT_EQ(s.Out->count(), 1u);
  // Destination column i takes source column floor(i * 2 / 3).
  EXPECT_EQ(colors(*bitmapOf(s.Out->last())), grid({{K, K, W}, {K, K, W}}));

  s.Resize->setSmooth(1);
  s.resize(&pic, 3, 1);
  // The middle pixel lies half on each source pixel: 127.5, rounded up.
  const platform::Color grey = MakeColor(128, 128, 128);
  EXPECT_EQ(colors(*bitmapOf(s.Out->last())), grid({{K, grey, W}}));

  s.Resize->setSmooth(0);
  s.resize(&pic, 3, 1);
  EXPECT_EQ(colors(*bitmapOf(s.Out->last())), grid({{K, K, W}}));
}

TEST_F(ResizeTest, EmptySizesStillFireTheirEmptyPicture) {
  const Bitmap pic = picture({{R, G}, {B, W}});
  for (auto [w, h] : {std::pair{0, 0}, {3, 0}, {0, 3}, {-2, 4}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    ResizeScheme s;
    s.resize(&pic, w, h);
    ASSERT_EQ(s.Out->count(), 1u);
    const Bitmap* got = bitmapOf(s.Out->last());
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->empty());
    TData r;
    s.Resize->Result(r, 0);
    EXPECT_EQ(r.Kind, kNone);
  }
}

TEST_F(ResizeTest, MissingOrEmptyPictureKeepsTheLastResult) {
  const Bitmap pic = picture({{R, G}});
  ResizeScheme s;
  s.resize(&pic, 4, 4);
  const Bitmap* first = s.Resize->FResult.get();
  Bitmap empty;
  s.resize(nullptr, 4, 4);
  s.resize(&empty, 4, 4);
  EXPECT_EQ(s.Out->count(), 1u);
  EXPECT_EQ(s.Resize->FResult.get(), first);
  TData r;
  s.Resize->Result(r, 0);
  EXPECT_EQ(r.bitmap(), first);
}

TEST_F(ResizeTest, EachResultIsANewPictureAndItsOwnResultCanBeStretched) {
  const Bitmap pic = picture({{R, G}, {B, W}});
  ResizeScheme s;
  s.resize(&pic, 4, 4);
  const Bitmap* first = s.Resize->FResult.get();
  // Stretching its own result back down: the source is read before it is freed.
  s.resize(first, 2, 2);
  ASSERT_EQ(s.Out->count(), 2u);
  EXPECT_NE(s.Resize->FResult.get(), first);
  EXPECT_EQ(colors(*s.Resize->FResult.get()), grid({{R, G}, {B, W}}));
}

TEST_F(ResizeTest, RepeatedStretchesFollowTheSourceAndIgnoreChangesToTheResult) {
  // The same unchanged source at the same size may be served from the last stretch; what a
  // receiver does to the result, and any change of the source, must not show in the next one.
  Bitmap pic = picture({{R, G}, {B, W}});
  ResizeScheme s;
  std::vector<std::vector<platform::Color>> seen;
  platform::PixelFormat seenFormat{};
  s.Out->Action = [&](TData& v, std::uint16_t) {
    Bitmap* got = v.bitmap();
    seen = colors(*got);
    seenFormat = got->format();
    got->setPixel(0, 0, MakeColor(1, 2, 3));  // the receiver draws on it and converts it
    got->convert(platform::PixelFormat::Bgr24);
  };
  for (int round = 0; round < 4; ++round) {
    s.resize(&pic, 4, 2);
    EXPECT_EQ(seen, grid({{R, R, G, G}, {B, B, W, W}})) << "round " << round;
    EXPECT_EQ(seenFormat, platform::PixelFormat::Device);
  }
  pic.setPixel(1, 1, K);
  for (int round = 0; round < 3; ++round) {
    s.resize(&pic, 4, 2);
    EXPECT_EQ(seen, grid({{R, R, G, G}, {B, B, K, K}})) << "round " << round;
  }
  s.resize(&pic, 2, 2);
  EXPECT_EQ(seen, grid({{R, G}, {B, K}}));
}

// ---- THIBitmap ----------------------------------------------------------------------------------

void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}

// A packed 32-bit bitmap resource (info header, then rows bottom-up) of w x 1 pixels.
std::vector<std::uint8_t> bitmapResource(const std::vector<platform::Color>& row) {
  const int w = static_cast<int>(row.size());
  std::vector<std::uint8_t> v(40 + 4 * row.size());
  put32(v, 0, 40);
  put32(v, 4, static_cast<std::uint32_t>(w));
  put32(v, 8, 1);
  v[12] = 1;   // planes
  v[14] = 32;  // bits per pixel
  for (int x = 0; x < w; ++x) {
    v[40 + 4 * x] = platform::BlueOf(row[x]);
    v[41 + 4 * x] = platform::GreenOf(row[x]);
    v[42 + 4 * x] = platform::RedOf(row[x]);
    v[43 + 4 * x] = 255;
  }
  return v;
}

TEST(BitmapTest, LendsItsOwnPictureAndTakesOverLoadedOnes) {
  THIBitmap holder;
  TData v;
  holder.Bitmap(v, 0);
  ASSERT_EQ(v.Kind, kBitmap);
  EXPECT_EQ(v.bitmap(), &holder.FBitmap) << "lent by reference also while empty";
  EXPECT_TRUE(v.bitmap()->empty());

  static const std::vector<std::uint8_t> first = bitmapResource({R, G, B});
  static const platform::ResourceEntry table[] = {
      {"BITMAP0", platform::kResourceBitmap, first.data(), first.size()},
  };
  const test_support::ScopedResources installed(table);
  EXPECT_TRUE(holder.loadFromResource("BITMAP0"));
  EXPECT_EQ(colors(holder.FBitmap), grid({{R, G, B}}));
  // A name the program does not carry leaves the picture; so does a missing bitmap.
  EXPECT_FALSE(holder.loadFromResource("BITMAP9"));
  holder.takeOver(nullptr);
  EXPECT_EQ(colors(holder.FBitmap), grid({{R, G, B}}));
  holder.takeOver(std::make_unique<Bitmap>(picture({{W}, {K}})));
  EXPECT_EQ(colors(holder.FBitmap), grid({{W}, {K}}));
  holder.Bitmap(v, 0);
  EXPECT_EQ(v.bitmap(), &holder.FBitmap);
}

}  // namespace
