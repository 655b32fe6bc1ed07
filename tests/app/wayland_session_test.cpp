// The program in a Wayland session (weston with XWayland, Qt's Wayland plugin installed, the
// session's variables set as a Wayland desktop sets them): it runs as an X program through
// XWayland, the hide key shows the control window, and closing it ends the program.
#include <QLibraryInfo>

#include "tests/app/desktop_fixture.h"
#include "tests/support/state_ceiling.h"

namespace {
using namespace desktop;
using xvfb::Geometry;
using test_support::kStateCeiling;

using WaylandSessionTest = WaylandFixture;

TEST_F(WaylandSessionTest, TheProgramRunsOnXWaylandAndItsControlWindowShowsAndCloses) {
  // Qt would choose Wayland here by itself: its plugin is there and the session says Wayland.
  const fs::path plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
  ASSERT_TRUE(fs::exists(plugins / "libqwayland-generic.so"))
      << "Qt's Wayland plugin is missing from " << plugins << "; tools/install-deps.sh installs it";
  // Its windows are X windows, found on XWayland's display by the process that made them.
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_TRUE(controlTransparent());
  EXPECT_LT(screenshot().countIn({0, 0, kScreenWidth, kScreenHeight, true}, 147, 183, 191), 1000)
      << "the transparent control window shows";

  // The person clicks the picture, which gives it the keyboard (weston's window manager then names
  // it the active X window), holds the hide key until the control window shows and lets it go.
  // Then it comes in front: the compositor's picture of the screen is largely the control window's
  // face (where weston puts it is weston's choice; the X coordinates of a window on XWayland do not
  // say). Again when the click came before the compositor had the window in place, as a person
  // clicks again, or when a release that reached the program late let its next look at the key
  // hide the window again.
  const Geometry screen{0, 0, kScreenWidth, kScreenHeight, true};
  std::ostringstream seen;  // what each attempt came to, for a failure
  long facePixels = 0;
  bool inFront = false;
  for (int attempt = 0; attempt < 3 && !inFront; ++attempt) {
    clickOnCompositor(kScreenWidth / 2, kScreenHeight / 2);
    if (!eventually([&] { return activeWindow() == display_; }, kStateCeiling)) {
      seen << "\n  the click left the focus with 0x" << std::hex << activeWindow() << std::dec;
      continue;
    }
    input("keydown 1");
    const bool shown = eventually([&] { return !controlTransparent(); }, kStateCeiling, 50ms);
    input("keyup 1");
    if (!shown) {
      seen << "\n  the control window stayed transparent while the key was down";
      continue;
    }
    facePixels = 0;
    inFront = drawnOrHiddenAgain([&] {
      facePixels = screenshot().countIn(screen, 147, 183, 191);
      return facePixels > 100000;
    });
    if (inFront) continue;
    if (controlTransparent())
      seen << "\n  shown, then transparent again";
    else
      seen << "\n  shown but not in front: " << facePixels << " pixels of its face on the screen";
  }
  ASSERT_TRUE(inFront) << "the hide key did not bring the control window in front:" << seen.str();

  sendDeleteWindow(control_);
  const std::optional<int> code = xvfb::waitExit(pid_, 60s);
  ASSERT_TRUE(code) << "closing the control window did not end the program";
  pid_ = -1;
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(folder_.tempFiles().empty());
}

}  // namespace
