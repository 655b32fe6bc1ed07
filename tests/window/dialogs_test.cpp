// The owner of a message box: the program's main form (the control window), not whichever form
// happens to be active.
#include <QApplication>

#include "elements/flow/THIMessage.h"
#include "elements/window/THIMainForm.h"
#include "platform/gui/internal/dialogs_qt.h"
#include "tests/support/test_support.h"
#include "tests/window/window_fixture.h"

namespace {
using namespace wintest;
using test_support::kStateCeiling;

class DialogOwnerTest : public WindowTest {
 protected:
  static void setUpForm(THIMainForm& f, int left) {
    f.Left = left;
    f.Top = 20;
    f.FWidth = 200;
    f.FHeight = 150;
    f.setup();
  }

  // Shows the form and waits until it is the active window.
  static bool activate(THIMainForm& f) {
    TData one = IntData(1);
    f.doSetVisible(one, 0);
    QApplication::setActiveWindow(platform::qtWidget(*f.form()));
    return test_support::runLoopUntil([&] { return platform::activeWindow() == f.form()->handle(); }, kStateCeiling);
  }
};

TEST_F(DialogOwnerTest, BoxOfTheMainWindowBelongsToTheMainFormWhileAnotherIsActive) {
  THIMainForm main(nullptr);
  setUpForm(main, 20);
  THIMainForm second(main.form());
  setUpForm(second, 300);
  ASSERT_TRUE(activate(main));
  ASSERT_TRUE(activate(second));

  platform::MessageBoxRequest owned;
  owned.ownedByMainWindow = true;
  EXPECT_EQ(platform::dialogOwnerWidget(owned), platform::qtWidget(*main.form()));
  platform::MessageBoxRequest free;
  free.ownedByMainWindow = false;
  EXPECT_EQ(platform::dialogOwnerWidget(free), nullptr);

  // The message element asks for a box of the main window, with the second form still active.
  THIMessage message;
  message.FText = "Сообщение";
  TData none;
  message.doShow(none, 0);
  const std::vector<platform::MessageBoxRequest> boxes = test_support::scriptedDialogs().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].ownedByMainWindow);
  EXPECT_EQ(platform::activeWindow(), second.form()->handle());
  EXPECT_EQ(platform::dialogOwnerWidget(boxes[0]), platform::qtWidget(*main.form()));
}

TEST_F(DialogOwnerTest, MainFormIsTheOneMarkedMainElseTheFirst) {
  platform::Form first;
  platform::MessageBoxRequest owned;
  EXPECT_EQ(platform::dialogOwnerWidget(owned), platform::qtWidget(first));  // no main form marked
  THIMainForm main(nullptr);  // the program's main window, made after another form
  EXPECT_EQ(platform::dialogOwnerWidget(owned), platform::qtWidget(*main.form()));
}

TEST_F(DialogOwnerTest, NoFormNoOwner) {
  platform::MessageBoxRequest owned;
  EXPECT_EQ(platform::dialogOwnerWidget(owned), nullptr);
}

}  // namespace
