// Picture box painting and the read-back of window pixels: a window's surface composed with its
// visible child windows, whatever the form's opacity and whether it is on screen.
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "elements/window/THIImage.h"
#include "elements/window/THILabel.h"
#include "elements/window/THIMainForm.h"
#include "platform/gui/controls.h"
#include "tests/support/test_support.h"
#include "tests/window/window_fixture.h"

namespace {
using namespace wintest;
using platform::Bitmap;
using platform::Color;
using platform::MakeColor;
using test_support::kStateCeiling;

constexpr Color kRed = MakeColor(255, 0, 0);
constexpr Color kGreen = MakeColor(0, 255, 0);
constexpr Color kBlue = MakeColor(0, 0, 255);
constexpr Color kYellow = MakeColor(255, 255, 0);
constexpr Color kWhite = MakeColor(255, 255, 255);

Bitmap solid(int w, int h, Color c) {
  Bitmap b(w, h);
  platform::fillRect(b, platform::Rect{0, 0, w, h}, c);
  return b;
}

class ReadbackTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    form = std::make_unique<THIMainForm>(nullptr);
    form->Left = 0;
    form->Top = 0;
    form->FWidth = 300;
    form->FHeight = 200;
    form->setBorderStyle(0);
    form->Color = kWhite;
    form->Transparency = 0;
    form->setup();
  }

  std::unique_ptr<THIImage> image(int l, int t, int w, int h, Color color, bool smooth = false) {
    auto img = std::make_unique<THIImage>(form->window());
    img->Left = l;
    img->Top = t;
    img->FWidth = w;
    img->FHeight = h;
    img->Color = color;
    img->Smooth = smooth ? 1 : 0;
    img->setup();
    return img;
  }

  static Bitmap copyOf(platform::Handle h, int x, int y, int w, int ht) {
    Bitmap out(w, ht);
    EXPECT_TRUE(platform::copyWindowRect(h, x, y, w, ht, out, 0, 0));
    return out;
  }

  std::unique_ptr<THIMainForm> form;
};

TEST_F(ReadbackTest, EmptyPictureBoxShowsItsColour) {
  auto img = image(10, 15, 40, 30, kRed);
  const Bitmap b = copyOf(img->window()->handle(), 0, 0, 40, 30);
  for (int y = 0; y < 30; y += 7)
    for (int x = 0; x < 40; x += 7) EXPECT_EQ(b.pixel(x, y), kRed);
  // A loaded empty picture changes nothing; a missing one neither.
  Bitmap empty;
  TData v = BitmapData(&empty);
  img->doLoad(v, 0);
  TData none;
  img->doLoad(none, 0);
  EXPECT_EQ(platform::windowPixel(img->window()->handle(), 5, 5), kRed);
}

TEST_F(ReadbackTest, PictureIsStretchedOverTheClientArea) {
  auto img = image(0, 0, 4, 4, 0);
  Bitmap pic(2, 2);
  pic.setPixel(0, 0, kRed);
  pic.setPixel(1, 0, kGreen);
  pic.setPixel(0, 1, kBlue);
  pic.setPixel(1, 1, kWhite);
  TData v = BitmapData(&pic);
  img->doLoad(v, 0);
  EXPECT_EQ(v.Kind, kNone);  // the event value's picture was taken
  pic.setPixel(0, 0, kYellow);  // the box holds its own copy
  const platform::Handle h = img->window()->handle();
  const Color expected[4][4] = {{kRed, kRed, kGreen, kGreen},
                                {kRed, kRed, kGreen, kGreen},
                                {kBlue, kBlue, kWhite, kWhite},
                                {kBlue, kBlue, kWhite, kWhite}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(platform::windowPixel(h, x, y), expected[y][x]) << x << ',' << y;
}

TEST_F(ReadbackTest, SmoothStretchAverages) {
  Bitmap pic(2, 1);
  pic.setPixel(0, 0, MakeColor(0, 0, 0));
  pic.setPixel(1, 0, MakeColor(255, 255, 255));
  auto plain = image(0, 0, 3, 1, 0, false);
  auto smooth = image(0, 10, 3, 1, 0, true);
  TData v1 = BitmapData(&pic), v2 = BitmapData(&pic);
  plain->doLoad(v1, 0);
  smooth->doLoad(v2, 0);
  Bitmap reference(3, 1);
  platform::stretchCopy(reference, pic, platform::StretchMode::Halftone);
  // The middle pixel covers half of each source pixel: grey when smooth, a source colour when not.
  const Color mid = platform::windowPixel(smooth->window()->handle(), 1, 0);
  EXPECT_EQ(mid, reference.pixel(1, 0));
  EXPECT_NE(mid, MakeColor(0, 0, 0));
  EXPECT_NE(mid, MakeColor(255, 255, 255));
  const Color plainMid = platform::windowPixel(plain->window()->handle(), 1, 0);
  EXPECT_TRUE(plainMid == MakeColor(0, 0, 0) || plainMid == MakeColor(255, 255, 255));
}

// The preview picture's case: a picture box that holds a picture, has been drawn on directly and
// has a visible child window over part of it, on a form whose opacity is 0.
TEST_F(ReadbackTest, ComposesDrawnSurfaceAndChildWindowAtOpacityZero) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "form shown" : "form never shown");
    if (shown) form->form()->setVisible(true);
    ASSERT_EQ(form->form()->opacity(), 0);
    auto img = image(10, 15, 100, 80, 0);
    Bitmap pic = solid(10, 8, kBlue);
    TData v = BitmapData(&pic);
    img->doLoad(v, 0);
    TData handle;
    img->Handle(handle, 0);
    const platform::Handle h = handle.Int;

    Bitmap* surface = platform::windowSurface(h);
    ASSERT_NE(surface, nullptr);
    platform::fillRect(*surface, platform::Rect{5, 5, 20, 10}, kGreen);
    platform::updateWindow(h);

    platform::ChildWindow child(img->window());
    child.setColor(kRed);
    child.setBounds(60, 50, 30, 20);
    child.setVisible(true);

    const Bitmap b = copyOf(h, 0, 0, 100, 80);
    EXPECT_EQ(b.pixel(0, 0), kBlue);
    EXPECT_EQ(b.pixel(99, 79), kBlue);
    EXPECT_EQ(b.pixel(5, 5), kGreen);    // drawn directly, still there
    EXPECT_EQ(b.pixel(24, 14), kGreen);
    EXPECT_EQ(b.pixel(25, 15), kBlue);
    EXPECT_EQ(b.pixel(60, 50), kRed);    // the child window, at its place
    EXPECT_EQ(b.pixel(89, 69), kRed);
    EXPECT_EQ(b.pixel(90, 70), kBlue);
    EXPECT_EQ(b.pixel(59, 49), kBlue);

    // A rectangle at an offset, into an offset place of the destination.
    Bitmap part = solid(12, 12, kYellow);
    ASSERT_TRUE(platform::copyWindowRect(h, 55, 45, 10, 10, part, 2, 2));
    EXPECT_EQ(part.pixel(0, 0), kYellow);  // outside the target rectangle: untouched
    EXPECT_EQ(part.pixel(2, 2), kBlue);    // (55, 45)
    EXPECT_EQ(part.pixel(7, 7), kRed);     // (60, 50)

    // The form's own read-back has the picture box (and its child) at its place.
    EXPECT_EQ(platform::windowPixel(form->form()->handle(), 0, 0), kWhite);
    EXPECT_EQ(platform::windowPixel(form->form()->handle(), 10 + 60, 15 + 50), kRed);
    EXPECT_EQ(platform::windowPixel(form->form()->handle(), 10 + 5, 15 + 5), kGreen);

    // A hidden child is not composed.
    child.setVisible(false);
    EXPECT_EQ(platform::windowPixel(h, 60, 50), kBlue);

    // The window's own painting (a new picture) replaces what was drawn.
    img->doLoad(v = BitmapData(&pic), 0);
    EXPECT_EQ(platform::windowPixel(h, 5, 5), kBlue);
  }
}

// A child covering the whole rectangle hides what lies under it (the parent's drawing and the
// children below it); children above it still show, and a hidden one covers nothing.
TEST_F(ReadbackTest, ChildCoveringTheRectangleShowsWithWhatLiesOverIt) {
  auto img = image(0, 0, 100, 80, kBlue);
  const platform::Handle h = img->window()->handle();
  platform::fillRect(*platform::windowSurface(h), platform::Rect{0, 0, 10, 10}, kGreen);
  platform::ChildWindow below(img->window());
  below.setColor(kYellow);
  below.setBounds(20, 20, 10, 10);
  below.setVisible(true);
  platform::ChildWindow cover(img->window());
  cover.setColor(kRed);
  cover.setBounds(0, 5, 100, 70);
  cover.setVisible(true);
  platform::ChildWindow above(img->window());
  above.setColor(kWhite);
  above.setBounds(40, 30, 5, 5);
  above.setVisible(true);

  const Bitmap inside = copyOf(h, 0, 10, 100, 60);  // covered whole
  EXPECT_EQ(inside.pixel(0, 0), kRed);
  EXPECT_EQ(inside.pixel(20, 10), kRed);  // the child below is hidden
  EXPECT_EQ(inside.pixel(40, 20), kWhite);
  EXPECT_EQ(inside.pixel(99, 59), kRed);
  const Bitmap whole = copyOf(h, 0, 0, 100, 80);  // covered in part
  EXPECT_EQ(whole.pixel(0, 0), kGreen);
  EXPECT_EQ(whole.pixel(0, 5), kRed);
  EXPECT_EQ(whole.pixel(50, 79), kBlue);
  cover.setVisible(false);
  const Bitmap uncovered = copyOf(h, 0, 10, 100, 60);
  EXPECT_EQ(uncovered.pixel(0, 0), kBlue);
  EXPECT_EQ(uncovered.pixel(20, 10), kYellow);
  EXPECT_EQ(uncovered.pixel(40, 20), kWhite);
}

TEST_F(ReadbackTest, RectangleLargerThanTheWindowKeepsTheRest) {
  auto img = image(0, 0, 20, 10, kRed);
  Bitmap out = solid(30, 15, kYellow);
  ASSERT_TRUE(platform::copyWindowRect(img->window()->handle(), -5, -2, 30, 15, out, 0, 0));
  EXPECT_EQ(out.pixel(0, 0), kYellow);
  EXPECT_EQ(out.pixel(5, 2), kRed);
  EXPECT_EQ(out.pixel(24, 11), kRed);
  EXPECT_EQ(out.pixel(25, 12), kYellow);
}

TEST_F(ReadbackTest, QtControlsAreComposedToo) {
  THILabel label(form->window());
  label.Left = 100;
  label.Top = 100;
  label.Caption = "шаг";
  label.Color = kYellow;
  label.setup();
  EXPECT_EQ(platform::windowPixel(form->form()->handle(), 100, 100), kYellow);
  EXPECT_EQ(platform::windowPixel(form->form()->handle(), 99, 99), kWhite);
  TData zero = IntData(0);
  label.doSetVisible(zero, 0);
  EXPECT_EQ(platform::windowPixel(form->form()->handle(), 100, 100), kWhite);
}

// A window's stamp changes with whatever its read-back shows: its drawing, a child's drawing, place,
// size or visibility; nothing else changes it. A Qt control among the parts, the screen and
// unknown handles are never taken as unchanged.
TEST_F(ReadbackTest, TheStampFollowsEverythingTheReadBackShows) {
  auto img = image(10, 15, 100, 80, kBlue);
  TData handle;
  img->Handle(handle, 0);
  const platform::Handle h = handle.Int;
  platform::ChildWindow child(img->window());
  child.setColor(kRed);
  child.setBounds(60, 50, 30, 20);
  child.setVisible(true);
  platform::WindowStamp stamp;
  EXPECT_FALSE(platform::windowUnchanged(h, stamp)) << "the first look knows nothing before it";
  EXPECT_TRUE(platform::windowUnchanged(h, stamp));
  const Bitmap before = copyOf(h, 0, 0, 100, 80);
  EXPECT_TRUE(platform::windowUnchanged(h, stamp)) << "a read-back changes nothing";

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"drawing on the window", [&] { platform::windowSurface(h)->setPixel(1, 1, kGreen); }},
      {"drawing on the child", [&] { platform::fillRect(*child.surface(), platform::Rect{0, 0, 2, 2}, kYellow); }},
      {"the child moved", [&] { child.setBounds(61, 50, 30, 20); }},
      {"the child resized", [&] { child.setBounds(61, 50, 31, 20); }},
      {"the child hidden", [&] { child.setVisible(false); }},
      {"the child shown", [&] { child.setVisible(true); }},
      {"the window resized", [&] { img->window()->setBounds(10, 15, 101, 80); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_FALSE(platform::windowUnchanged(h, stamp)) << what;
    EXPECT_TRUE(platform::windowUnchanged(h, stamp)) << what << ", looked at again";
  }
  EXPECT_NE(std::memcmp(copyOf(h, 0, 0, 100, 80).bits(), before.bits(), before.sizeInBytes()), 0);

  THILabel label(form->window());
  label.Caption = "шаг";
  label.setup();
  platform::WindowStamp formStamp;
  for (int look = 0; look < 2; ++look) {
    EXPECT_FALSE(platform::windowUnchanged(form->form()->handle(), formStamp)) << "a form with a Qt control";
    EXPECT_FALSE(platform::windowUnchanged(0, formStamp)) << "the screen";
    EXPECT_FALSE(platform::windowUnchanged(987654, formStamp)) << "an unknown handle";
  }
}

TEST_F(ReadbackTest, OutsideAndUnknownHandles) {
  auto img = image(0, 0, 20, 10, kRed);
  const platform::Handle h = img->window()->handle();
  EXPECT_EQ(platform::windowPixel(h, 20, 0), platform::kInvalidColor);
  EXPECT_EQ(platform::windowPixel(h, 0, 10), platform::kInvalidColor);
  EXPECT_EQ(platform::windowPixel(h, -1, 0), platform::kInvalidColor);
  EXPECT_EQ(platform::windowPixel(h, 19, 9), kRed);
  img.reset();  // the handle goes stale
  EXPECT_EQ(platform::windowPixel(h, 0, 0), platform::kInvalidColor);
  Bitmap out = solid(4, 4, kYellow);
  EXPECT_FALSE(platform::copyWindowRect(h, 0, 0, 4, 4, out, 0, 0));
  EXPECT_EQ(out.pixel(0, 0), kYellow);
  EXPECT_EQ(platform::windowSurface(h), nullptr);
  EXPECT_EQ(platform::windowSurface(987654), nullptr);
}

TEST_F(ReadbackTest, ScreenShowsVisibleOpaqueFormsOverBlack) {
  const platform::Handle screen = 0;
  form->form()->setPosition(40, 30);
  form->form()->setVisible(true);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return platform::qtWidget(*form->form())->isVisible(); }, kStateCeiling));
  EXPECT_EQ(platform::windowPixel(screen, 45, 35), 0u);  // opacity 0: not on the screen
  TData full = IntData(255);
  form->doSetTransparency(full, 0);
  EXPECT_EQ(platform::windowPixel(screen, 45, 35), kWhite);
  EXPECT_EQ(platform::windowPixel(screen, -1, 0), platform::kInvalidColor);
  EXPECT_EQ(platform::windowPixel(screen, platform::screenWidth(), 0), platform::kInvalidColor);
}

TEST_F(ReadbackTest, ResizingRepaintsAndAlignClientFills) {
  auto img = image(0, 0, 10, 10, kRed);
  img->Align = 5;
  Bitmap* s = platform::windowSurface(img->window()->handle());
  platform::fillRect(*s, platform::Rect{0, 0, 10, 10}, kGreen);
  img->window()->setAlign(platform::Align::Client);
  EXPECT_EQ(img->window()->width(), form->form()->clientWidth());
  EXPECT_EQ(img->window()->height(), form->form()->clientHeight());
  EXPECT_EQ(platform::windowPixel(img->window()->handle(), 0, 0), kRed);
  form->form()->setSize(200, 100);
  EXPECT_EQ(img->window()->width(), 200);
  EXPECT_EQ(img->window()->height(), 100);
}

}  // namespace
