// The image kinds on windows: drawing on a window's surface, reading a window's pixel and copying
// a window's client area as it shows, composed with its child windows, while the form is fully
// transparent. The preview picture of the control window is grabbed exactly this way.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "elements/image/THIImg_Bmp.h"
#include "elements/image/THIImg_Copy.h"
#include "elements/image/THIImg_GetPoint.h"
#include "elements/window/THIImage.h"
#include "elements/window/THIMainForm.h"
#include "platform/gui/controls.h"
#include "runtime/runtime.h"
#include "tests/platform/bitmap_fixtures.h"
#include "tests/support/probes.h"

namespace {

using bitmap_fixtures::colors;
using platform::Bitmap;
using platform::Color;
using platform::MakeColor;
using platform::Rect;
using probes::Recorder;
using probes::Source;
using probes::toRecorder;

constexpr Color kRed = MakeColor(255, 0, 0), kWhite = MakeColor(255, 255, 255);

// A picture with a different colour in every pixel, so any misplaced pixel shows.
Bitmap gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, MakeColor(x * 20, y * 30, 100 + x + y));
  return b;
}

// A form at opacity 0 holding a picture box (the preview picture), a drawer that draws directly
// on the box's window, and a grabber that copies the box's client area: Source, Width and Height
// from the box, X and Y 0.
class PreviewScheme : public TScheme {
 public:
  PreviewScheme() {
    Form = make<THIMainForm>(nullptr);
    Form->FWidth = 300;
    Form->FHeight = 200;
    Form->setBorderStyle(0);
    Form->Color = kWhite;
    Form->Transparency = 0;
    Form->setup();

    Box = make<THIImage>(Form->window());
    Box->Left = 10;
    Box->Top = 15;
    Box->FWidth = 100;
    Box->FHeight = 80;
    Box->Color = 0;
    Box->setup();

    Draw = make<THIImg_Bmp>();
    Draw->DrawSource = 1;
    Draw->Target = to<&THIWin::Handle>(Box);

    Grab = make<THIImg_Copy>();
    Grabbed = make<Recorder>("grabbed");
    Grab->Source = to<&THIWin::Handle>(Box);
    Grab->Width = to<&THIWin::Width>(Box);
    Grab->Height = to<&THIWin::Height>(Box);
    Grab->onResult = toRecorder(Grabbed);
  }

  platform::Handle handle() const { return Box->window()->handle(); }
  void load(Bitmap& picture) {
    TData v = BitmapData(&picture);
    FireEvent(to<&THIImage::doLoad>(Box), v);
  }
  void draw(Bitmap& picture, int x, int y) {
    Draw->FX = x;
    Draw->FY = y;
    TData v = BitmapData(&picture);
    FireEvent(to<&THIImg_Bmp::doDraw>(Draw), v);
  }
  void grab() {
    TData v;
    FireEvent(to<&THIImg_Copy::doCopyWindow>(Grab), v);
  }

  THIMainForm* Form;
  THIImage* Box;
  THIImg_Bmp* Draw;
  THIImg_Copy* Grab;
  Recorder* Grabbed;
};

class WindowImageTest : public probes::GateTest {
 protected:
  void SetUp() override {
    ResetStartup();
    probes::GateTest::SetUp();
  }
  void TearDown() override {
    probes::GateTest::TearDown();
    ResetStartup();
    QApplication::processEvents();
  }
};

TEST_F(WindowImageTest, GrabOfTheTransparentPreviewGivesTheComposedPixels) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "form shown" : "form never shown");
    PreviewScheme s;
    if (shown) s.Form->form()->setVisible(true);
    ASSERT_EQ(s.Form->form()->opacity(), 0);

    Bitmap picture = gradient(7, 5);
    s.load(picture);
    Bitmap drawn = gradient(12, 9);
    s.draw(drawn, 30, 20);
    platform::ChildWindow child(s.Box->window());
    child.setColor(kRed);
    child.setBounds(60, 50, 30, 20);
    child.setVisible(true);

    // What the box shows: its picture stretched over it, the directly drawn picture, the child.
    Bitmap expected(100, 80);
    platform::stretchCopy(expected, picture, platform::StretchMode::ColorOnColor);
    platform::blockCopy(expected, Rect{30, 20, 12, 9}, drawn, platform::Point{0, 0});
    platform::fillRect(expected, Rect{60, 50, 30, 20}, kRed);

    s.grab();
    ASSERT_EQ(s.Grabbed->count(), 1u);
    const Bitmap* got = s.Grabbed->last().bitmap();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, s.Grab->FResult.get());
    EXPECT_EQ(colors(*got), colors(expected));
  }
}

// Grabs of a window nothing has changed give the same pixels each time; a drawing on the window, a
// receiver writing into the grabbed picture and another rectangle each show in the next grab.
TEST_F(WindowImageTest, RepeatedGrabsFollowTheWindowAndIgnoreChangesToTheResult) {
  PreviewScheme s;
  Bitmap picture = gradient(7, 5);
  s.load(picture);
  platform::ChildWindow child(s.Box->window());
  child.setColor(kRed);
  child.setBounds(60, 50, 30, 20);
  child.setVisible(true);
  const auto composed = [&] {
    Bitmap out(s.Box->window()->clientWidth(), s.Box->window()->clientHeight());
    platform::copyWindowRect(s.handle(), 0, 0, out.width(), out.height(), out, 0, 0);
    return colors(out);
  };
  for (int round = 0; round < 3; ++round) {
    s.grab();
    ASSERT_EQ(s.Grabbed->count(), static_cast<std::size_t>(round + 1));
    EXPECT_EQ(colors(*s.Grabbed->last().bitmap()), composed()) << "round " << round;
  }
  Bitmap drawn = gradient(12, 9);
  s.draw(drawn, 30, 20);
  s.grab();
  EXPECT_EQ(colors(*s.Grabbed->last().bitmap()), composed()) << "after a drawing on the window";
  platform::fillRect(*child.surface(), Rect{0, 0, 5, 5}, kWhite);
  s.grab();
  EXPECT_EQ(colors(*s.Grabbed->last().bitmap()), composed()) << "after a drawing on its child";
  s.Grabbed->last().bitmap()->setPixel(0, 0, kWhite);  // a receiver writes into the result
  s.grab();
  EXPECT_EQ(colors(*s.Grabbed->last().bitmap()), composed()) << "after a receiver wrote into the result";
  s.Grab->FX = 5;
  s.grab();
  const std::vector<std::vector<Color>> whole = composed();
  const std::vector<std::vector<Color>> got = colors(*s.Grabbed->last().bitmap());
  ASSERT_EQ(got.size(), whole.size());
  EXPECT_EQ(got[0][0], whole[0][5]) << "another rectangle";
}

// A grab of a rectangle that reaches past the window: black where the window is not.
TEST_F(WindowImageTest, GrabPartlyOutsideTheWindowIsBlackThere) {
  PreviewScheme s;
  Bitmap picture = gradient(4, 4);
  s.load(picture);
  Source x(IntData(90)), y(IntData(-5)), w(IntData(20)), h(IntData(10));
  s.Grab->X = to<&Source::Value>(&x);
  s.Grab->Y = to<&Source::Value>(&y);
  s.Grab->Width = to<&Source::Value>(&w);
  s.Grab->Height = to<&Source::Value>(&h);
  s.grab();
  ASSERT_EQ(s.Grabbed->count(), 1u);
  const Bitmap& got = *s.Grab->FResult.get();
  ASSERT_EQ(got.width(), 20);
  ASSERT_EQ(got.height(), 10);
  for (int py = 0; py < 10; ++py)
    for (int px = 0; px < 20; ++px) {
      const bool inside = px < 10 && py >= 5;
      const Color want = inside ? platform::windowPixel(s.handle(), 90 + px, py - 5) : 0;
      ASSERT_EQ(got.pixel(px, py), want) << px << "," << py;
    }
  EXPECT_EQ(got.pixel(0, 5), picture.pixel(3, 0));
}

// The grab of the display frame when the preview has no width: nothing is fired, the result is
// the empty picture.
TEST_F(WindowImageTest, GrabOfWidthZeroFiresNothing) {
  PreviewScheme s;
  s.grab();
  ASSERT_EQ(s.Grabbed->count(), 1u);
  TData zero = IntData(0);
  FireEvent(to<&THIWin::doSetWidth>(s.Box), zero);
  s.grab();
  EXPECT_EQ(s.Grabbed->count(), 1u);
  TData r;
  s.Grab->Result(r, 0);
  EXPECT_EQ(r.Kind, kNone);
}

// A handle that names no window: the grab has nothing to read, so the picture stays black.
TEST_F(WindowImageTest, GrabOfAnUnknownWindowIsBlack) {
  THIImg_Copy grab;
  Recorder out;
  Source handle(IntData(0x7FFF1234));
  grab.Source = to<&Source::Value>(&handle);
  grab.FWidth = 3;
  grab.FHeight = 2;
  grab.onResult = toRecorder(&out);
  TData v;
  FireEvent(to<&THIImg_Copy::doCopyWindow>(&grab), v);
  ASSERT_EQ(out.count(), 1u);
  EXPECT_EQ(colors(*grab.FResult.get()), colors(Bitmap(3, 2)));
}

// Drawing on a window lands on its surface and stays until the window paints itself again;
// what is outside the window is clipped; a transparent colour is left out.
TEST_F(WindowImageTest, DrawOnAWindowSurface) {
  PreviewScheme s;
  Bitmap picture = gradient(6, 4);
  s.draw(picture, 97, 78);
  EXPECT_EQ(platform::windowPixel(s.handle(), 97, 78), picture.pixel(0, 0));
  EXPECT_EQ(platform::windowPixel(s.handle(), 99, 79), picture.pixel(2, 1));
  EXPECT_EQ(platform::windowPixel(s.handle(), 96, 78), 0u);

  Bitmap keyed = bitmap_fixtures::picture({{kRed, kWhite, kRed}});
  s.Draw->Transparent = 1;
  s.Draw->TransparentColor = kRed;
  s.draw(keyed, 0, 0);
  EXPECT_EQ(platform::windowPixel(s.handle(), 0, 0), 0u);
  EXPECT_EQ(platform::windowPixel(s.handle(), 1, 0), kWhite);

  // The device-context target takes the same window's surface and draws the picture whole.
  s.Draw->DrawSource = 2;
  s.draw(keyed, 0, 1);
  EXPECT_EQ(platform::windowPixel(s.handle(), 0, 1), kRed);
  EXPECT_EQ(platform::windowPixel(s.handle(), 1, 1), kWhite);

  // The box paints itself anew: what was drawn is gone.
  s.Box->box()->repaint();
  EXPECT_EQ(platform::windowPixel(s.handle(), 97, 78), 0u);
}

// The video buffer's band search: a pixel read at X 10 of a window, row by row (the row from the
// event value), composed with the window's children; the row just below the window reads as the
// invalid colour.
TEST_F(WindowImageTest, PixelReadOfAWindowFindsTheFirstNonWhiteRow) {
  PreviewScheme s;
  s.Box->Color = kWhite;
  s.Box->box()->setColor(kWhite);
  s.Box->box()->repaint();
  platform::ChildWindow video(s.Box->window());
  video.setColor(kRed);
  video.setBounds(0, 30, 100, 20);
  video.setVisible(true);

  THIImg_GetPoint probe;
  probe.DrawSource = 1;
  probe.FX = 10;
  probe.Target = to<&THIWin::Handle>(s.Box);
  Recorder colours;
  probe.onColor = toRecorder(&colours);
  for (int row : {0, 29, 30, 49, 50, 79, 80}) {
    TData v = IntData(row);
    FireEvent(to<&THIImg_GetPoint::doGetColor>(&probe), v);
  }
  EXPECT_EQ(colours.shown(), (std::vector<std::string>{"int 16777215", "int 16777215", "int 255", "int 255",
                                                       "int 16777215", "int 16777215", "int -1"}));
  // A read through a drawing surface alone does not see the child window.
  probe.DrawSource = 2;
  TData v = IntData(30);
  FireEvent(to<&THIImg_GetPoint::doGetColor>(&probe), v);
  EXPECT_EQ(colours.last().Int, static_cast<std::int32_t>(kWhite));
}

// A grab inside the window takes every pixel from it; a later grab of the same size that reaches
// past the window's edge has black there, not what the earlier grab left in the kept picture.
TEST_F(WindowImageTest, GrabReachingPastTheWindowIsBlackThere) {
  PreviewScheme s;
  Bitmap picture = gradient(100, 80);
  s.load(picture);
  s.grab();
  ASSERT_EQ(s.Grabbed->count(), 1u);
  EXPECT_EQ(colors(*s.Grab->FResult.get()), colors(picture));
  s.Grab->FX = 60;
  s.Grab->FY = 50;
  s.grab();
  ASSERT_EQ(s.Grabbed->count(), 2u);
  const Bitmap& shifted = *s.Grab->FResult.get();
  EXPECT_EQ(shifted.pixel(0, 0), picture.pixel(60, 50));
  EXPECT_EQ(shifted.pixel(39, 29), picture.pixel(99, 79));
  EXPECT_EQ(shifted.pixel(40, 0), 0u);
  EXPECT_EQ(shifted.pixel(0, 30), 0u);
  EXPECT_EQ(shifted.pixel(99, 79), 0u);
}

}  // namespace
