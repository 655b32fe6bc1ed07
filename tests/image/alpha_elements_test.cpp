// The keying and alpha drawing elements: their reads, fallbacks and events, checked against the
// plain references; and the moving pictures' use of the two: key colour read from the picture's
// corner, keyed, drawn over a surface.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "elements/image/THIAlphaShadow.h"
#include "elements/image/THIImg_AlphaBmp.h"
#include "elements/image/THIImg_GetPoint.h"
#include "elements/image/THIImg_Rotate.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "tests/effects/alpha_reference.h"
#include "tests/effects/effects_fixtures.h"
#include "tests/support/probes.h"

namespace {

using namespace effects_fixtures;
using platform::Color;
using platform::MakeColor;
using probes::Recorder;
using probes::send;
using probes::Source;
using probes::toRecorder;

// ---- The keying element ------------------------------------------------------------------------------

class AlphaElements : public probes::GateTest {};

// Each source notes its read in the journal, which pins the order as well as the values. All six
// inputs are linked, so the event value plays no part.
TEST_F(AlphaElements, KeyingReadsItsPointsInOrderAndPassesTheResultOn) {
  THIAlphaShadow keying;
  Bitmap picture = KeyedPicture(50, 30, 9);
  probes::Journal journal;
  Source pictureSource(BitmapData(&picture), "picture", &journal);
  Source sx(IntData(3), "sx", &journal), sy(IntData(-2), "sy", &journal);
  Source key(IntData(static_cast<std::int32_t>(kKey)), "key", &journal);
  Source blur(RealData(1.5), "blur", &journal), opacity(IntData(0x1C8), "opacity", &journal);
  keying.Bitmap = to<&Source::Value>(&pictureSource);
  keying.ShiftX = to<&Source::Value>(&sx);
  keying.ShiftY = to<&Source::Value>(&sy);
  keying.KeyColor = to<&Source::Value>(&key);
  keying.Blur = to<&Source::Value>(&blur);
  keying.Opacity = to<&Source::Value>(&opacity);
  Recorder out;
  keying.onResult = toRecorder(&out);
  // Before the first run Result answers with no value at all, not with an empty picture, so a
  // reader can tell that nothing has been made yet.
  TData read;
  keying.Result(read, 0);
  EXPECT_EQ(kNone, read.Kind) << "no result yet";

  send<&THIAlphaShadow::doShadow>(keying, IntData(0));
  EXPECT_EQ((probes::Journal{"picture", "sx", "sy", "key", "blur", "opacity"}), journal);
  ASSERT_EQ(1u, out.count());
  // The receiver is lent the element's own picture, not a copy; what it points to changes with the
  // next run.
  EXPECT_EQ(&keying.FResult, out.last().bitmap());
  // Only the low byte of Opacity counts: 0x1C8 is 200.
  EXPECT_TRUE(SameBytes(reference::AlphaShadow(picture, 3, -2, kKey, 1.5, 200), keying.FResult));
  keying.Result(read, 0);
  EXPECT_EQ(&keying.FResult, read.bitmap());
}

TEST_F(AlphaElements, KeyingWithTheMovingPicturesSettingsAndTheInvalidKeyColour) {
  THIAlphaShadow keying;
  keying.FOpacity = 255;  // ShiftX, ShiftY, Blur 0; KeyColor from the key point's colour
  Bitmap picture = FlatPicture(12, 12, 0);
  // The roles are swapped here: the black background matches the key, and the square painted in
  // kKey is the part that must survive.
  platform::fillRect(picture, {3, 3, 4, 4}, kKey);
  Source key(IntData(-1));  // a pixel read outside the picture: resolves to black
  keying.KeyColor = to<&Source::Value>(&key);
  Recorder out;
  keying.onResult = toRecorder(&out);
  send<&THIAlphaShadow::doShadow>(keying, BitmapData(&picture));
  ASSERT_EQ(1u, out.count());
  // Pixels take four bytes with alpha last, so byte 3 is the alpha of pixel (0, 0), and byte 4 * 4
  // + 3 = 19 of row 4 is that of pixel (4, 4), inside the square.
  EXPECT_EQ(0, keying.FResult.row(0)[3]);
  EXPECT_EQ(255, keying.FResult.row(4)[4 * 4 + 3]);
  EXPECT_EQ(kKey, keying.FResult.pixel(4, 4));

  // A system colour as the key property: button face.
  THIAlphaShadow byProperty;
  // The property holds a reference to a system colour, which has to be resolved before it is
  // compared with real pixels.
  byProperty.FKeyColor = platform::SystemColor(15);
  const Color face = platform::resolveColor(platform::SystemColor(15));
  Bitmap faced = FlatPicture(3, 3, face);
  // Flipping the lowest bit of each channel gives a colour only one step away in red, green and
  // blue. It must stay opaque, so the key matches exactly and without tolerance.
  faced.setPixel(1, 1, face ^ 0x010101);
  send<&THIAlphaShadow::doShadow>(byProperty, BitmapData(&faced));
  EXPECT_EQ(0, byProperty.FResult.row(0)[3]);
  EXPECT_EQ(255, byProperty.FResult.row(1)[4 + 3]);
}

TEST_F(AlphaElements, KeyingWithoutAPictureFiresNothingAndKeepsTheResult) {
  THIAlphaShadow keying;
  Recorder out;
  keying.onResult = toRecorder(&out);
  Bitmap picture = KeyedPicture(6, 5, 10);
  send<&THIAlphaShadow::doShadow>(keying, BitmapData(&picture));
  ASSERT_EQ(1u, out.count());
  // A real copy is needed: a pointer to FResult would be compared with itself and could not show a
  // change.
  const Bitmap kept = keying.FResult;
  Bitmap empty(5, 0);
  // The three ways of having no picture: no value, a value of another kind, and a bitmap with
  // width but no height.
  for (TData value : {TData{}, IntData(3), BitmapData(&empty)}) send<&THIAlphaShadow::doShadow>(keying, value);
  EXPECT_EQ(1u, out.count());
  EXPECT_TRUE(SameBytes(kept, keying.FResult));
  // Keying its own result again: every alpha picture pixel is opaque now unless it is the key.
  Source own(BitmapData(&keying.FResult));
  // Source and destination are now the same object, so the element must not overwrite pixels it
  // has still to read. The reference works from the separate copy and would differ if it did.
  keying.Bitmap = to<&Source::Value>(&own);
  send<&THIAlphaShadow::doShadow>(keying, TData{});
  EXPECT_TRUE(SameBytes(reference::AlphaShadow(kept, 0, 0, 0, 0, 0), keying.FResult));
}

// The keying keeps the alpha pictures it made (by the contents keyed and the settings): whatever
// comes, each result is the reference's keying of the picture it was given. The pictures come
// again and again, as copies (copyFrom) and moved into other pictures, changed in place between
// calls, with other settings, more of them than are kept, and the result written into by a reader.
TEST_F(AlphaElements, KeptAlphaPicturesAreExactlyWhatKeyingGives) {
  THIAlphaShadow keying;
  keying.FOpacity = 255;
  keying.FKeyColor = kKey;
  Bitmap* given = nullptr;
  Source pictureSource(TData{});
  keying.Bitmap = to<&Source::Value>(&pictureSource);
  std::int32_t shift = 0;
  double blur = 0.0;
  Source sx(IntData(0));
  Source blurSource(RealData(0.0));
  keying.ShiftX = to<&Source::Value>(&sx);
  keying.Blur = to<&Source::Value>(&blurSource);
  const auto key = [&](Bitmap& picture) {
    given = &picture;
    pictureSource.Answer = BitmapData(given);
    sx.Answer = IntData(shift);
    blurSource.Answer = RealData(blur);
    send<&THIAlphaShadow::doShadow>(keying, TData{});
    return SameBytes(reference::AlphaShadow(picture, shift, 0, kKey, blur, 255), keying.FResult);
  };
  std::vector<Bitmap> pictures;
  for (int i = 0; i < 6; ++i) pictures.push_back(KeyedPicture(20 + i, 16, 40 + i));
  std::vector<const std::uint8_t*> stores;  // where each alpha picture lies: kept ones come back
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      ASSERT_TRUE(key(pictures[i])) << "round " << round;
      if (round == 0) stores.push_back(std::as_const(keying.FResult).bits());
      else EXPECT_EQ(stores[i], std::as_const(keying.FResult).bits()) << "kept, round " << round;
    }
  Bitmap copy;
  for (Bitmap& p : pictures) {
    copy.copyFrom(p);
    ASSERT_TRUE(key(copy)) << "a copy";
  }
  Bitmap moved = std::move(pictures[2]);
  ASSERT_TRUE(key(moved)) << "moved into another picture";
  pictures[2] = KeyedPicture(22, 16, 99);
  ASSERT_TRUE(key(pictures[2])) << "other contents in the picture moved from";
  pictures[0].setPixel(3, 3, 0x00ABCDEF);
  ASSERT_TRUE(key(pictures[0])) << "changed in place";
  copy.copyFrom(pictures[1]);
  copy.setPixel(1, 1, 0x00123456);
  ASSERT_TRUE(key(copy)) << "a copy written into";
  shift = 2, blur = 1.5;
  ASSERT_TRUE(key(pictures[1])) << "other settings";
  shift = 0, blur = 0.0;
  ASSERT_TRUE(key(pictures[1])) << "the first settings again";
  keying.FResult.setPixel(0, 0, 0x00FFFFFF);  // a reader writes into the result
  ASSERT_TRUE(key(pictures[1])) << "after the result was written into";
  ASSERT_TRUE(key(pictures[3]));
  // More pictures than are kept, twice round; then large ones past the bytes kept.
  std::vector<Bitmap> many;
  for (int i = 0; i < static_cast<int>(AlphaCache::kMostPictures) + 10; ++i) many.push_back(KeyedPicture(8, 8, 200 + i));
  for (int round = 0; round < 2; ++round)
    for (Bitmap& p : many) ASSERT_TRUE(key(p)) << "many, round " << round;
  std::vector<Bitmap> large;
  for (int i = 0; i < 6; ++i) large.push_back(KeyedPicture(900, 900, 300 + i));
  for (int round = 0; round < 2; ++round)
    for (Bitmap& p : large) ASSERT_TRUE(key(p)) << "large, round " << round;
  // Stale pictures give way to new ones: after long enough the cache keeps new pictures again.
  for (std::uint64_t call = 0; call < AlphaCache::kStaleCalls + 1; ++call) ASSERT_TRUE(key(pictures[5]));
  for (Bitmap& p : pictures) ASSERT_TRUE(key(p)) << "after the stale ones";
  EXPECT_GT(keying.FResult.sizeInBytes(), 0u);
  // Its own result keyed again in place.
  ASSERT_TRUE(key(pictures[4]));
  const Bitmap before = keying.FResult;
  pictureSource.Answer = BitmapData(&keying.FResult);
  send<&THIAlphaShadow::doShadow>(keying, TData{});
  EXPECT_TRUE(SameBytes(reference::AlphaShadow(before, 0, 0, kKey, 0, 255), keying.FResult));
  ASSERT_TRUE(key(pictures[4])) << "after keying its own result";
}

// ---- Drawing alpha pictures --------------------------------------------------------------------------

class DrawOnPicture : public probes::GateTest {
 protected:
  // The links point at the fixture's own sources, so they are made once and run only changes the
  // answers. DrawSource 0 means that Target delivers a picture to draw on.
  DrawOnPicture() {
    draw.DrawSource = 0;
    draw.ConstantAlpha = 255;
    draw.PerPixelAlpha = 1;
    draw.Target = to<&Source::Value>(&target);
    draw.Picture = to<&Source::Value>(&picture);
    draw.X = to<&Source::Value>(&x);
    draw.Y = to<&Source::Value>(&y);
    draw.onDraw = toRecorder(&done);
  }
  // The event value is independent of the four inputs, because all of them are linked; it only has
  // to arrive unchanged at onDraw.
  void run(Bitmap& surface, Bitmap& pic, int px, int py, TData value = IntData(77)) {
    target.Answer = BitmapData(&surface);
    picture.Answer = BitmapData(&pic);
    x.Answer = IntData(px);
    y.Answer = IntData(py);
    send<&THIImg_AlphaBmp::doDraw>(draw, value);
  }

  THIImg_AlphaBmp draw;
  Source target, picture, x, y;
  Recorder done;
};

TEST_F(DrawOnPicture, IdenticalBytesToTheReferenceBlendAtEveryPlace) {
  std::uint32_t seed = 20;
  struct Place {
    int x, y;
  };
  for (Size size : Sizes()) {
    Bitmap pic = PremultipliedPicture(size.width, size.height, seed++);
    // The places cover the clipping: the origin, a shift inwards, a cut at the left and top, one
    // at the right and bottom for pictures larger than 41 x 83, and -width + 1, which leaves just
    // the last column on the surface.
    for (Place at : {Place{0, 0}, {5, 3}, {-3, -2}, {600, 400}, {-size.width + 1, 10}}) {
      for (PixelFormat surfaceFormat : {PixelFormat::Device, PixelFormat::Bgra32}) {
        SCOPED_TRACE(Name(size) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
        const Bitmap before = RandomPicture(641, 483, seed++, surfaceFormat);
        // Both start from the same pixels, so the comparison also covers the area around the
        // picture, which must not change.
        Bitmap expected = before, surface = before;
        reference::Blend(expected, at.x, at.y, pic, 255, true);
        run(surface, pic, at.x, at.y);
        ASSERT_TRUE(SameBytes(expected, surface));
      }
    }
  }
  // Five places times two surface formats make ten draws per size, and each fires once, even where
  // most of the picture is cut off.
  EXPECT_EQ(done.count(), Sizes().size() * 10);
}

TEST_F(DrawOnPicture, ConstantAlphaAndPlainPictures) {
  Bitmap pic = PremultipliedPicture(70, 50, 1);
  for (int ca : {0, 1, 128, 254}) {
    // Only the value 1 turns on the picture's own alpha. 2 is included to show that it acts like
    // 0, leaving ConstantAlpha alone to decide.
    for (std::uint8_t perPixel : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
      SCOPED_TRACE(std::to_string(ca) + " per pixel " + std::to_string(perPixel));
      draw.ConstantAlpha = static_cast<std::uint8_t>(ca);
      draw.PerPixelAlpha = perPixel;
      const Bitmap before = RandomPicture(100, 80, ca + 3);
      Bitmap expected = before, surface = before;
      reference::Blend(expected, 20, 15, pic, ca, perPixel == 1);
      run(surface, pic, 20, 15);
      ASSERT_TRUE(SameBytes(expected, surface));
    }
  }
  // A device picture counts as fully opaque: with ConstantAlpha 255 it is copied.
  draw.ConstantAlpha = 255;
  draw.PerPixelAlpha = 1;
  Bitmap plain = RandomPicture(30, 20, 4);
  Bitmap surface = RandomPicture(40, 40, 5);
  run(surface, plain, 5, 6);
  for (int yy = 0; yy < 20; ++yy)
    for (int xx = 0; xx < 30; ++xx) ASSERT_EQ(plain.pixel(xx, yy), surface.pixel(xx + 5, yy + 6));
  // A picture without alpha is first turned into a 32-bit one in Working, and the blend reads from
  // there.
  EXPECT_EQ(PixelFormat::Bgra32, draw.Working.format());
  EXPECT_TRUE(SameBytes(plain.converted(PixelFormat::Bgra32), draw.Working));
}

TEST_F(DrawOnPicture, OpaquePixelsAreCopiedAndTransparentOnesLeaveTheSurface) {
  Bitmap pic(2, 1, PixelFormat::Bgra32);
  // The bytes run blue, green, red, alpha, so the first pixel is MakeColor(30, 20, 10) and opaque;
  // the second is fully transparent.
  const std::uint8_t bytes[8] = {10, 20, 30, 255, 0, 0, 0, 0};
  std::copy(bytes, bytes + 8, pic.row(0));
  Bitmap surface = FlatPicture(4, 2, MakeColor(1, 2, 3));
  run(surface, pic, 1, 1);
  EXPECT_EQ(MakeColor(30, 20, 10), surface.pixel(1, 1));
  EXPECT_EQ(MakeColor(1, 2, 3), surface.pixel(2, 1));
  EXPECT_EQ(MakeColor(1, 2, 3), surface.pixel(0, 1));
}

TEST_F(DrawOnPicture, EventsWithAndWithoutPictureOrTarget) {
  Bitmap surface = FlatPicture(10, 10, 0x404040);
  // An empty picture is no failure: nothing is drawn, but the event still goes on with its value,
  // so the rest of the chain runs.
  Bitmap empty(0, 3);
  run(surface, empty, 0, 0, TextData("tick"));
  ASSERT_EQ(1u, done.count());
  EXPECT_EQ("str tick", probes::Show(done.last()));
  EXPECT_EQ(Color{0x404040}, surface.pixel(0, 0));
  // A bitmap target that fails: nothing drawn, nothing fired.
  Bitmap noSurface;
  Bitmap pic = PremultipliedPicture(3, 3, 2);
  run(noSurface, pic, 0, 0);
  EXPECT_EQ(1u, done.count());
  // The element carries no state over from the failed target; the next run with a proper surface
  // draws and fires again.
  run(surface, pic, 0, 0, IntData(5));
  ASSERT_EQ(2u, done.count());
  EXPECT_EQ("int 5", probes::Show(done.last()));
}

TEST_F(AlphaElements, DrawingOnAWindowSurface) {
  platform::Form form;
  form.setBorderStyle(0);
  form.setSize(120, 90);
  form.setColor(MakeColor(0, 0, 200));
  form.repaint();
  platform::Bitmap* surface = form.surface();
  // The surface is dereferenced on the next line, so the test has to stop here if the window has
  // none.
  ASSERT_NE(nullptr, surface);
  const Bitmap before = *surface;

  THIImg_AlphaBmp draw;
  // With DrawSource 1 the target is a window handle, and the element finds the surface itself.
  draw.DrawSource = 1;
  draw.ConstantAlpha = 255;
  draw.PerPixelAlpha = 1;
  Source handle(IntData(static_cast<std::int32_t>(form.handle())));
  Bitmap pic = PremultipliedPicture(50, 40, 3);
  Source picture(BitmapData(&pic));
  draw.Target = to<&Source::Value>(&handle);
  draw.Picture = to<&Source::Value>(&picture);
  // The picture reaches past the 120 x 90 window on both axes: 80 + 50 = 130 and 60 + 40 = 100, so
  // ten columns and ten rows are cut off.
  draw.FX = 80;
  draw.FY = 60;
  Recorder done;
  draw.onDraw = toRecorder(&done);
  send<&THIImg_AlphaBmp::doDraw>(draw, TData{});
  ASSERT_EQ(1u, done.count());
  Bitmap expected = before;
  reference::Blend(expected, 80, 60, pic, 255, true);
  EXPECT_TRUE(SameBytes(expected, *surface));

  // A device context (DrawSource 2) takes the picture through the stretching path: same size, 1:1.
  draw.DrawSource = 2;
  draw.FX = -10;
  draw.FY = 5;
  send<&THIImg_AlphaBmp::doDraw>(draw, TData{});
  // The window still shows the first picture, so the second blend is added to the same expected
  // picture instead of starting again from before.
  reference::Blend(expected, -10, 5, pic, 255, true);
  EXPECT_TRUE(SameBytes(expected, *surface));
}

// The moving pictures' path: the key colour read at the stretched picture's corner, the (turned)
// picture keyed with it, drawn over the display's picture: the background shows through.
TEST_F(AlphaElements, KeyPointKeyingAndDrawingTogether) {
  Bitmap figure = FlatPicture(40, 30, kKey);
  // The square is 20 x 20 at (10, 5), so its centre (20, 15) is also the centre of the 40 x 30
  // figure and stays in the middle when the figure is turned.
  platform::fillRect(figure, {10, 5, 20, 20}, MakeColor(250, 10, 10));
  THIImg_GetPoint keyPoint;
  Source figureSource(BitmapData(&figure));
  keyPoint.Target = to<&Source::Value>(&figureSource);
  THIImg_Rotate rotate;
  rotate.FAngle = 6;
  rotate.Bitmap = to<&Source::Value>(&figureSource);
  // The rotation fills its new corners with the same colour that the keying takes as its key. With
  // another fill the corners would come out opaque and hide the display.
  rotate.BackColor = to<&THIImg_GetPoint::Color>(&keyPoint);
  THIAlphaShadow keying;
  keying.FOpacity = 255;
  keying.Bitmap = to<&THIImg_Rotate::Result>(&rotate);
  keying.KeyColor = to<&THIImg_GetPoint::Color>(&keyPoint);
  THIImg_AlphaBmp draw;
  draw.ConstantAlpha = 255;
  draw.PerPixelAlpha = 1;
  Bitmap display = RandomPicture(100, 80, 11);
  // The display is drawn on in place, so its first state is copied for the checks below.
  const Bitmap before = display;
  Source displaySource(BitmapData(&display));
  draw.Target = to<&Source::Value>(&displaySource);
  draw.Picture = to<&THIAlphaShadow::Result>(&keying);
  draw.FX = 30;
  draw.FY = 20;
  // Events push the work along: colour, rotation, keying, drawing. Each element then pulls its
  // picture or colour through a data link from one that has already run, so the colour has to be
  // read first.
  keyPoint.onColor = to<&THIImg_Rotate::doRotate>(&rotate);
  rotate.onResult = to<&THIAlphaShadow::doShadow>(&keying);
  keying.onResult = to<&THIImg_AlphaBmp::doDraw>(&draw);
  Recorder done;
  draw.onDraw = toRecorder(&done);
  send<&THIImg_GetPoint::doGetColor>(keyPoint, IntData(0));
  ASSERT_EQ(1u, done.count());
  // The turned picture grows to hold its corners: 40 * cos 6° + 30 * sin 6° = 39.78 + 3.14 =
  // 42.92, which becomes 43.
  ASSERT_EQ(43, rotate.FResult.width());
  // The corners of the turned picture are background (key colour) and show the display.
  for (auto [px, py] : {std::pair{0, 0}, {42, 0}, {0, rotate.FResult.height() - 1}})
    EXPECT_EQ(before.pixel(30 + px, 20 + py), display.pixel(30 + px, 20 + py));
  // The middle of the red square is drawn.
  EXPECT_EQ(MakeColor(250, 10, 10), display.pixel(30 + 21, 20 + 16));
  // The expected display is built from the rotated picture the element made, so this comparison
  // checks the keying and the drawing but not the rotation itself.
  Bitmap expected = before;
  reference::Blend(expected, 30, 20, reference::AlphaShadow(rotate.FResult, 0, 0, kKey, 0, 255), 255, true);
  EXPECT_TRUE(SameBytes(expected, display));
}

}  // namespace
