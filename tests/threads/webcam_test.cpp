// The web camera element over the camera service, with FFmpeg's test pattern (lavfi) standing in
// for the capture device: the capture window's place and size, frames at the preview rate, the
// picture read back through the parent, and the cases without a device. The capture thread runs
// for real, so these also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "elements/media/THIWebCam.h"
#include "elements/window/THIImage.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using platform::Bitmap;
using platform::Color;
using probes::Recorder;
using test_support::runLoopFor;
using test_support::runLoopUntil;
using test_support::kStateCeiling;

constexpr const char* kPattern = "lavfi:testsrc=size=320x240:rate=30";

class WebCamTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    form_ = std::make_unique<platform::Form>();
    form_->setBounds(0, 0, 500, 400);
    camera_ = std::make_unique<THIWebCam>();
    camera_->PreviewRate = 33;
    camera_->Scale = 1;
    camera_->ParentWindow = to<&THIWin::Handle>(&box());
    camera_->onConnected = probes::toRecorder(&connected_);
    useCamera(kPattern);
  }
  void TearDown() override {
    camera_.reset();
    picture_.reset();
    form_.reset();
    unsetenv("MIRELVAXTO_CAMERA");
    GateTest::TearDown();
  }

  static void useCamera(const char* named) { setenv("MIRELVAXTO_CAMERA", named, 1); }

  // The picture box the capture window goes into, made on first use with the given size.
  THIImage& box(int width = 200, int height = 200) {
    if (!picture_) {
      picture_ = std::make_unique<THIImage>(form_.get());
      picture_->Left = 30;
      picture_->Top = 40;
      picture_->FWidth = width;
      picture_->FHeight = height;
      picture_->Color = 0x00FF00FF;
      picture_->setup();
    }
    return *picture_;
  }
  void remakeBox(int width, int height) {
    camera_.reset();
    picture_.reset();
    camera_ = std::make_unique<THIWebCam>();
    camera_->PreviewRate = 33;
    camera_->Scale = 1;
    camera_->ParentWindow = to<&THIWin::Handle>(&box(width, height));
    camera_->onConnected = probes::toRecorder(&connected_);
  }

  void connect() { probes::send<&THIWebCam::doConnect>(*camera_, TData{}); }
  void disconnect() { probes::send<&THIWebCam::doDisconnect>(*camera_, TData{}); }
  platform::Window& boxWindow() { return *box().window(); }
  std::size_t captureWindows() { return boxWindow().children().size(); }
  platform::Window* captureWindow() {
    const platform::CaptureWindow* c = camera_->captureWindow();
    return c ? platform::findWindow(c->handle()) : nullptr;
  }
  std::uint64_t frames() { return camera_->captureWindow() ? camera_->captureWindow()->framesShown() : 0; }
  bool waitForFrames(std::uint64_t n) { return runLoopUntil([&] { return frames() >= n; }, kStateCeiling); }

  // The box as read back: its surface with the capture window over it.
  Bitmap readBack() {
    Bitmap out(boxWindow().clientWidth(), boxWindow().clientHeight());
    platform::copyWindowRect(boxWindow().handle(), 0, 0, out.width(), out.height(), out, 0, 0);
    return out;
  }

  std::unique_ptr<platform::Form> form_;
  std::unique_ptr<THIImage> picture_;
  std::unique_ptr<THIWebCam> camera_;
  Recorder connected_{"connected"};
};

// How many pixels of a rectangle have the colour, and how many colours the rectangle has.
struct Census {
  int matching = 0;
  std::size_t colours = 0;
};
Census census(const Bitmap& b, platform::Rect r, Color colour) {
  Census c;
  std::set<Color> seen;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      const Color p = b.pixel(x, y);
      seen.insert(p);
      if (p == colour) ++c.matching;
    }
  c.colours = seen.size();
  return c;
}

TEST_F(WebCamTest, ConnectOpensOneWindowOfTheParentsSizeAtItsCorner) {
  connect();
  ASSERT_EQ(connected_.count(), 1u);
  EXPECT_EQ(connected_.shown().front(), "empty");
  ASSERT_EQ(captureWindows(), 1u);
  platform::Window* w = captureWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w, boxWindow().children().front());
  EXPECT_EQ(w->left(), 0);
  EXPECT_EQ(w->top(), 0);
  EXPECT_EQ(w->width(), 200);
  EXPECT_EQ(w->height(), 200);
  EXPECT_TRUE(w->isVisible());
}

// The test pattern, not the capture window's background nor the box's colour, fills the box when
// it is read back; scaled, it fills the whole window, unscaled it keeps its own 320 x 240.
TEST_F(WebCamTest, ThePatternShowsThroughTheParentScaledOrAtItsOwnSize) {
  for (const int scale : {1, 0}) {
    SCOPED_TRACE(scale);
    remakeBox(400, 300);
    camera_->Scale = scale;
    connect();
    ASSERT_TRUE(waitForFrames(2));
    const Bitmap shown = readBack();
    const Color background = platform::resolveColor(captureWindow()->color());
    const Census picture = census(shown, {0, 0, 320, 240}, background);
    EXPECT_EQ(picture.matching, 0);
    EXPECT_GE(picture.colours, 8u);  // colour bars, a gradient, the counter
    const Census right = census(shown, {320, 0, 80, 300}, background);
    const Census below = census(shown, {0, 240, 320, 60}, background);
    if (scale) {
      EXPECT_EQ(right.matching, 0);
      EXPECT_EQ(below.matching, 0);
    } else {
      EXPECT_EQ(right.matching, 80 * 300);
      EXPECT_EQ(below.matching, 320 * 60);
    }
    disconnect();
  }
}

// testsrc at 60 frames a second through a 100 ms preview period: about ten frames a second reach
// the window, never many more.
TEST_F(WebCamTest, FramesArriveAtThePreviewRate) {
  useCamera("lavfi:testsrc=size=160x120:rate=60");
  camera_->PreviewRate = 100;
  connect();
  ASSERT_TRUE(waitForFrames(1));
  const std::uint64_t first = frames();
  runLoopFor(2000ms);
  const std::uint64_t shown = frames() - first;
  EXPECT_GE(shown, 6u);
  EXPECT_LE(shown, 22u);
}

TEST_F(WebCamTest, ConnectingTwiceLeavesOneWindowOfItsFirstSize) {
  connect();
  const platform::Handle first = camera_->captureWindow()->handle();
  ASSERT_TRUE(waitForFrames(1));
  boxWindow().setSize(300, 250);
  connect();
  EXPECT_EQ(connected_.count(), 2u);
  EXPECT_EQ(captureWindows(), 1u);
  EXPECT_EQ(camera_->captureWindow()->handle(), first);
  EXPECT_EQ(captureWindow()->width(), 200);
  EXPECT_EQ(captureWindow()->height(), 200);
  const std::uint64_t before = frames();
  EXPECT_TRUE(waitForFrames(before + 2));  // the running capture goes on
}

TEST_F(WebCamTest, DisconnectEndsTheCaptureAndClosesTheWindow) {
  disconnect();  // not connected: nothing
  EXPECT_EQ(camera_->captureWindow(), nullptr);
  EXPECT_EQ(captureWindows(), 0u);
  EXPECT_EQ(connected_.count(), 0u);

  connect();
  ASSERT_TRUE(waitForFrames(1));
  const platform::Handle handle = camera_->captureWindow()->handle();
  disconnect();
  EXPECT_EQ(camera_->captureWindow(), nullptr);
  EXPECT_EQ(captureWindows(), 0u);
  EXPECT_EQ(platform::findWindow(handle), nullptr);
  runLoopFor(200ms);  // frames posted before the end find no window
  disconnect();
  EXPECT_EQ(captureWindows(), 0u);
}

// Without a parent there is no capture window, yet onConnected fires.
TEST_F(WebCamTest, NoParentMakesNoWindowButReportsTheConnection) {
  camera_->ParentWindow = TEventLink{};
  probes::send<&THIWebCam::doConnect>(*camera_, IntData(0));
  EXPECT_EQ(camera_->captureWindow(), nullptr);
  EXPECT_EQ(connected_.count(), 1u);
  probes::send<&THIWebCam::doConnect>(*camera_, IntData(987654));  // no such window
  EXPECT_EQ(camera_->captureWindow(), nullptr);
  EXPECT_EQ(connected_.count(), 2u);
  // The event value stands in for the data point.
  probes::send<&THIWebCam::doConnect>(*camera_, IntData(boxWindow().handle()));
  EXPECT_NE(camera_->captureWindow(), nullptr);
  EXPECT_EQ(camera_->Parent, boxWindow().handle());
}

// A device that is missing or named wrongly: the window is there with its background, nothing is
// painted, no box is shown, and disconnecting ends at once.
TEST_F(WebCamTest, NoDeviceLeavesAnEmptyWindow) {
  for (const char* named : {"v4l2:/dev/mirelvaxto-no-such-camera", "video4linux2:/dev/null",
                            "no-such-format:testsrc", "testsrc-without-a-format",
                            "lavfi:no_such_filter=1"}) {
    SCOPED_TRACE(named);
    useCamera(named);
    connect();
    EXPECT_EQ(connected_.count(), 1u);
    ASSERT_EQ(captureWindows(), 1u);
    runLoopFor(300ms);
    EXPECT_EQ(frames(), 0u);
    const Color background = platform::resolveColor(captureWindow()->color());
    EXPECT_EQ(census(readBack(), {0, 0, 200, 200}, background).matching, 200 * 200);
    EXPECT_TRUE(test_support::scriptedDialogs().messageBoxes().empty());
    disconnect();
    EXPECT_EQ(captureWindows(), 0u);
    connected_.Calls.clear();
  }
}

TEST_F(WebCamTest, DestroyingTheElementWhileConnectedClosesTheWindow) {
  connect();
  ASSERT_TRUE(waitForFrames(1));
  const platform::Handle handle = camera_->captureWindow()->handle();
  camera_.reset();
  EXPECT_EQ(platform::findWindow(handle), nullptr);
  EXPECT_EQ(captureWindows(), 0u);
  runLoopFor(200ms);  // posted frames of the ended capture land nowhere
}

// Quick connects and disconnects, with and without the loop running in between, leave no window
// and no thread behind, and a last connect still shows frames.
TEST_F(WebCamTest, QuickConnectAndDisconnectInALoop) {
  for (int i = 0; i < 30; ++i) {
    connect();
    if (i % 3 == 0) runLoopFor(std::chrono::milliseconds(i % 7));
    disconnect();
    ASSERT_EQ(captureWindows(), 0u);
  }
  connect();
  EXPECT_TRUE(waitForFrames(2));
  EXPECT_EQ(captureWindows(), 1u);
}

}  // namespace
