// An end of the loop asked for before the main loop runs, while a modal box or file dialog of the
// start holds its own loop: the dialog ends as cancelled, and the main loop then ends at once with
// the code instead of running on (Qt's loop forgets an exit its nested loop took).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/core/loop.h"
#include "platform/gui/dialogs.h"

namespace {

enum class Dialog { MessageBox, OpenFile };

class LoopExitTest : public ::testing::TestWithParam<Dialog> {};

bool anyWindowShown() {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return true;
  return false;
}

TEST_P(LoopExitTest, ExitTakenByADialogBeforeTheLoopEndsTheLoop) {
  // A bound for the failure: the loop would otherwise run for ever.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(-1); });
  platform::quitLoop(143);
  platform::QtDialogService qt;
  if (GetParam() == Dialog::MessageBox) {
    platform::MessageBoxRequest box;
    box.text = "Error BASS initialization";
    box.caption = "Error";
    EXPECT_EQ(qt.messageBox(box), platform::kAnswerNone);
  } else {
    platform::OpenFileRequest dialog;
    dialog.title = "Open Dialog";
    dialog.startFolder = ".";
    dialog.filter = "*.mp3";
    EXPECT_EQ(qt.openFile(dialog), std::nullopt);
  }
  EXPECT_FALSE(anyWindowShown());
  EXPECT_EQ(platform::runLoop(), 143);
}

// Without a main loop to end (the information box alone), the code is there to take, once.
TEST(LoopExit, AnExitTakenByABoxCanBeTakenOnce) {
  EXPECT_EQ(platform::takePendingExit(), std::nullopt);
  platform::quitLoop(130);
  platform::MessageBoxRequest box;
  box.text = "Сделано в ZoZor.";
  box.caption = "ZoZor Info";
  box.ownedByMainWindow = false;
  EXPECT_EQ(platform::QtDialogService().messageBox(box), platform::kAnswerNone);
  EXPECT_EQ(platform::takePendingExit(), 130);
  EXPECT_EQ(platform::takePendingExit(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LoopExitTest, ::testing::Values(Dialog::MessageBox, Dialog::OpenFile),
                         [](const ::testing::TestParamInfo<Dialog>& info) {
                           return std::string(info.param == Dialog::MessageBox ? "MessageBox" : "OpenFile");
                         });

}  // namespace
