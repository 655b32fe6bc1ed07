#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/gui/dialogs.h"
#include "platform/gui/keyboard.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
  // No display, sound card or camera: offscreen windows and SDL's file-backed audio drivers.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "disk", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  platform::setDialogService(&test_support::scriptedDialogs());
  platform::installKeyboardTracking();  // as the program's application object does
  return RUN_ALL_TESTS();
}
