// The program's windows on a desktop as people run it: openbox with a 40-pixel panel at the top of
// a 1366 x 768 screen, and PulseAudio. Looked at from outside only: the window manager's own
// properties (the active window, frame extents), the windows' places and screenshots of the whole
// screen, keys and clicks as a person gives them, the exit status and the files left behind.
#include "tests/app/control_window_faces.h"
#include "tests/app/desktop_fixture.h"
#include "tests/support/state_ceiling.h"

namespace {
using namespace desktop;
using xvfb::Geometry;
using test_support::kStateCeiling;

class DesktopWindowsTest : public DesktopFixture {
 protected:
  bool becomesActive(unsigned long window) {
    return eventually([&] { return activeWindow() == window; }, kStateCeiling);
  }

  // Shows the control window with the hide key and waits until it is drawn in front; presses
  // again when a late release let the program hide it again, as a person watching would.
  void showControlWindowByKey() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      ASSERT_TRUE(pressHideKeyUntil(true)) << "the hide key did not show the control window";
      if (drawnOrHiddenAgain()) return;
    }
    FAIL() << "the control window is not drawn in front";
  }

  // The frame's extents the window manager gives a window: left, right, top, bottom.
  std::vector<int> frameExtents(unsigned long window) {
    const std::string text = property(window, "_NET_FRAME_EXTENTS");
    std::vector<int> out;
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return out;
    std::istringstream values(text.substr(eq + 1));
    for (std::string v; std::getline(values, v, ',');) out.push_back(std::atoi(v.c_str()));
    return out;
  }

  // With MIRELVAXTO_DESKTOP_SHOTS naming a folder, the whole screen as it is now is kept there
  // under that name (the README's pictures: tools/program-screenshots.sh).
  void keepScreen(const std::string& name) {
    const char* folder = std::getenv("MIRELVAXTO_DESKTOP_SHOTS");
    if (folder && *folder) sh("import -window root '" + std::string(folder) + "/" + name + "'");
  }

  // After a close: the program ends with status 0 and leaves no file behind.
  void expectEndedInOrder(const std::string& close) {
    const std::optional<int> code = xvfb::waitExit(pid_, 60s);
    if (!code) xvfb::stop(pid_);
    pid_ = -1;
    ASSERT_TRUE(code) << close << " did not end the program";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(eventually([&] { return folder_.tempFiles().empty(); }, kStateCeiling)) << "files left behind";
  }

  bool coversTheScreen(unsigned long window) {
    const Geometry g = geometry(window);
    return g.x == 0 && g.y == 0 && g.width == kScreenWidth && g.height == kScreenHeight;
  }
};

// At the start the display window covers the whole screen, the panel included, and has the focus.
// The hide key brings the control window in front of it with the focus: its layout is on the
// screen, and its title bar lies below the panel. The key again hides it and gives the display
// window the focus back.
TEST_F(DesktopWindowsTest, TheDisplayCoversTheScreenAndTheHideKeyBringsTheControlWindowInFront) {
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_TRUE(eventually([&] { return coversTheScreen(display_); }, kStateCeiling))
      << "the display window is at " << geometry(display_).x << ", " << geometry(display_).y << " "
      << geometry(display_).width << " x " << geometry(display_).height;
  EXPECT_TRUE(becomesActive(display_)) << "the display window has not got the focus";
  EXPECT_TRUE(controlTransparent());
  // The video mosaic with the moving pictures fills the screen once the start has settled.
  const Geometry screen{0, 0, kScreenWidth, kScreenHeight, true};
  EXPECT_TRUE(eventually([&] { return screenshot().countIn(screen, 0, 0, 0) < kScreenWidth * kScreenHeight / 4; }, kStateCeiling))
      << "the display shows no picture";
  keepScreen("display-window.png");

  // In front: its face is what the screen shows at its place, once it has been drawn.
  ASSERT_NO_FATAL_FAILURE(showControlWindowByKey());
  EXPECT_TRUE(becomesActive(control_)) << "the control window did not get the focus";
  const Shot shot = screenshot();
  ASSERT_EQ(shot.width, kScreenWidth);
  xvfb::expectControlWindowLayout(shot, origin_);
  keepScreen("control-window.png");
  // Its caption: the frame above the client area lies below the panel.
  const std::vector<int> extents = frameExtents(control_);
  ASSERT_EQ(extents.size(), 4u) << property(control_, "_NET_FRAME_EXTENTS");
  EXPECT_GT(extents[2], 0) << "the window manager gave the control window no title bar";
  EXPECT_GE(origin_.y - extents[2], kPanelHeight) << "the title bar lies under the panel";

  ASSERT_TRUE(pressHideKeyUntil(false)) << "the hide key did not hide the control window";
  EXPECT_TRUE(becomesActive(display_)) << "the focus did not go back to the display window";
  EXPECT_TRUE(eventually([&] { return coversTheScreen(display_); }, kStateCeiling));
}

// A double click shrinks the display window to 300 x 300 in the middle of the screen, the next one
// covers the screen again.
TEST_F(DesktopWindowsTest, ADoubleClickRestoresTheDisplayAndTheNextCoversTheScreenAgain) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(eventually([&] { return coversTheScreen(display_); }, kStateCeiling));
  const auto restored = [&] {
    const Geometry g = geometry(display_);
    return g.x == (kScreenWidth - 300) / 2 && g.y == (kScreenHeight - 300) / 2 && g.width == 300 && g.height == 300;
  };
  click(kScreenWidth / 2, kScreenHeight / 2, 2);
  EXPECT_TRUE(eventually(restored, kStateCeiling)) << "the display window is at " << geometry(display_).x << ", "
                                         << geometry(display_).y << " " << geometry(display_).width << " x "
                                         << geometry(display_).height;
  click(kScreenWidth / 2, kScreenHeight / 2, 2);
  EXPECT_TRUE(eventually([&] { return coversTheScreen(display_); }, kStateCeiling)) << "the second double click did nothing";
}

// Alt+F4 on the display window ends the program as closing the control window does.
TEST_F(DesktopWindowsTest, AltF4OnTheDisplayEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(eventually([&] { return folder_.tempFiles().size() == 2; }, kStateCeiling)) << "no track and video files";
  ASSERT_TRUE(becomesActive(display_));
  sh("xdotool key alt+F4");
  ASSERT_NO_FATAL_FAILURE(expectEndedInOrder("Alt+F4 on the display window"));
}

// A window of another program, which a person clicks into.
class OtherWindow {
 public:
  explicit OtherWindow(const std::string& display) {
    d_ = XOpenDisplay(display.c_str());
    if (!d_) return;
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 900, 400, 300, 200, 0, 0, 0xFFFFFF);
    XStoreName(d_, w_, "another program");
    XSync(d_, False);
  }
  // Opens it on the screen; the window manager gives it the focus.
  void show() {
    XMapWindow(d_, w_);
    XSync(d_, False);
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  ~OtherWindow() {
    if (d_) XCloseDisplay(d_);
  }
  unsigned long id() const { return w_; }

 private:
  Display* d_ = nullptr;
  Window w_ = 0;
};

// The hide key pressed in the program and let go while another program has the focus: the program
// never hears the release, and the key must not count as held from then on.
TEST_F(DesktopWindowsTest, TheHideKeyLetGoInAnotherProgramTogglesNothingAfterwards) {
  ASSERT_NO_FATAL_FAILURE(start());
  OtherWindow other(xDisplay_);
  ASSERT_NE(other.id(), 0u);
  ASSERT_TRUE(becomesActive(display_));
  sh("xdotool keydown 1");
  ASSERT_TRUE(eventually([&] { return !controlTransparent(); }, kStateCeiling, 50ms)) << "the hide key did not show the window";
  other.show();
  if (!becomesActive(other.id())) sh("xdotool windowactivate --sync " + std::to_string(other.id()));
  ASSERT_TRUE(becomesActive(other.id()));
  sh("xdotool keyup 1");
  // A toggle the key started before it was let go may still land (it comes 100 ms after the look
  // that saw the key); after that, the opacity stays for the three looks that follow.
  std::this_thread::sleep_for(300ms);
  const bool transparent = controlTransparent();
  int changes = 0;
  for (const auto end = Clock::now() + 3500ms; Clock::now() < end; std::this_thread::sleep_for(100ms))
    changes += controlTransparent() != transparent;
  EXPECT_EQ(changes, 0) << "the control window kept toggling after the key was let go";
}

// Closing the control window ends the program whenever the close comes: at moments spread over the
// start and the first seconds of playing.
TEST_F(DesktopWindowsTest, ClosingTheControlWindowAtAnyMomentEndsTheProgram) {
  for (int i = 0; i < 20; ++i) {
    const auto after = std::chrono::milliseconds(400 * i);
    SCOPED_TRACE("closed " + std::to_string(after.count()) + " ms after the start");
    const auto launched = Clock::now();
    ASSERT_NO_FATAL_FAILURE(begin());
    std::optional<unsigned long> control;
    ASSERT_TRUE(eventually(
        [&] {
          const std::vector<unsigned long> w = windowsNamed(pid_, xvfb::kControlCaption);
          if (!w.empty()) control = w[0];
          return control.has_value();
        },
        60s, 20ms))
        << "no control window";
    std::this_thread::sleep_until(launched + after);
    sendDeleteWindow(*control);
    ASSERT_NO_FATAL_FAILURE(expectEndedInOrder("the close"));
  }
}

// A close while a dialog is up (the file dialog of "загрузка JPG") ends the program too, whichever
// of its windows the person closes (from the task bar, say): the dialog goes as its Escape key
// would take it, and the program ends in order.
TEST_F(DesktopWindowsTest, ClosingAWindowWhileTheFileDialogIsUpEndsTheProgram) {
  for (const std::string& caption : {xvfb::kControlCaption, xvfb::kDisplayCaption}) {
    SCOPED_TRACE(caption);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(becomesActive(display_));
    ASSERT_NO_FATAL_FAILURE(showControlWindowByKey());
    click(screenX(470 + 50), screenY(355 + 12));  // "загрузка JPG"
    ASSERT_TRUE(waitForWindow(pid_, "Open Dialog")) << "no file dialog";
    sendDeleteWindow(caption == xvfb::kControlCaption ? control_ : display_);
    ASSERT_NO_FATAL_FAILURE(expectEndedInOrder("the close while the dialog was up"));
  }
}

// The X server gone under the running program (a session that ends): the program ends in order
// with status 1, no abort, and leaves no file.
TEST_F(DesktopWindowsTest, TheDisplayServerGoneEndsTheProgramInOrder) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(eventually([&] { return folder_.tempFiles().size() == 2; }, kStateCeiling)) << "no track and video files";
  panel_.close();  // the test's own connection would end the test with the server
  server_.end();
  const std::optional<int> code = xvfb::waitExit(pid_, 60s);
  ASSERT_TRUE(code) << "the program did not end after its display went away";
  pid_ = -1;
  EXPECT_EQ(*code, 1) << "128 + 6 is an abort";
  EXPECT_TRUE(folder_.tempFiles().empty());
}

}  // namespace
