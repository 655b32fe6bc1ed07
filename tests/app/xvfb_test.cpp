// The real executable on a real X server (Xvfb): the control window exists with its caption and
// opacity 0 and shows nothing on the screen; closing it ends the program with code 0; "/ih" shows
// its box and ends when the box is answered; "/IH" runs normally.
#include "tests/app/xvfb_fixture.h"

namespace {
using namespace xvfb;
using XvfbTest = XvfbFixture;

const std::string kCaption = "Окно контроля и отладки";

TEST_F(XvfbTest, ControlWindowExistsInvisibleAndClosingEndsTheProgram) {
  const pid_t pid = launch({MIRELVAXTO_EXE});
  ASSERT_GT(pid, 0);
  const std::optional<unsigned long> window = waitForWindow(pid, kCaption);
  if (!window) stop(pid);
  ASSERT_TRUE(window) << "no window \"" << kCaption << "\" appeared";

  EXPECT_NE(sh("xprop -id " + std::to_string(*window) + " _NET_WM_WINDOW_OPACITY").find("= 0"), std::string::npos);
  const Geometry g = geometry(*window);
  EXPECT_TRUE(g.viewable);  // mapped: it exists and takes input
  EXPECT_GT(g.width, 800);
  EXPECT_GT(g.height, 580);
  const Shot shot = screenshot();
  ASSERT_GT(shot.width, 0);
  // The display window lies over the screen; of the control window's face (147, 183, 191)
  // nothing shows, where an opaque control window would fill most of its area with it.
  EXPECT_LT(shot.countIn(g, 147, 183, 191), static_cast<long>(g.width) * g.height / 100)
      << "the transparent control window shows on the screen";

  sendDeleteWindow(*window);
  const std::optional<int> code = waitExit(pid, 30s);
  if (!code) stop(pid);
  ASSERT_TRUE(code) << "the program did not end after its main window closed";
  EXPECT_EQ(*code, 0);
}

TEST_F(XvfbTest, InfoBoxShowsAndEndsWhenAnswered) {
  const pid_t pid = launch({MIRELVAXTO_EXE, "/ih"});
  ASSERT_GT(pid, 0);
  const std::optional<unsigned long> box = waitForWindow(pid, "ZoZor Info");
  if (!box) stop(pid);
  ASSERT_TRUE(box) << "no \"ZoZor Info\" box appeared";
  // The box is on the screen (this also shows the screenshot sees windows), and nothing else was built.
  const Shot shot = screenshot();
  ASSERT_GT(shot.width, 0);
  EXPECT_FALSE(shot.blackIn(geometry(*box)));
  EXPECT_TRUE(windowsNamed(pid, kCaption).empty());

  sh("xdotool windowfocus --sync " + std::to_string(*box) + " key Return");
  const std::optional<int> code = waitExit(pid, 30s);
  if (!code) stop(pid);
  ASSERT_TRUE(code) << "the program did not end after the box was answered";
  EXPECT_EQ(*code, 0);
}

// Only a first argument of exactly "/ih" asks for the box. The first argument is the user's: a
// window-system option before "/ih" (one the application object takes out of argv) makes "/ih"
// the second argument, so the program runs normally.
TEST_F(XvfbTest, OtherFirstArgumentsRunNormally) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{MIRELVAXTO_EXE, "/IH"},
                                               std::vector<std::string>{MIRELVAXTO_EXE, "-reverse", "/ih"}}) {
    SCOPED_TRACE(args[1]);
    const pid_t pid = launch(args);
    ASSERT_GT(pid, 0);
    const std::optional<unsigned long> window = waitForWindow(pid, kCaption);
    if (!window) stop(pid);
    ASSERT_TRUE(window);
    EXPECT_TRUE(windowsNamed(pid, "ZoZor Info").empty());
    sendDeleteWindow(*window);
    const std::optional<int> code = waitExit(pid, 30s);
    if (!code) stop(pid);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
  }
}

}  // namespace
