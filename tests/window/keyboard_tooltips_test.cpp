// The key-state table, the shared tooltips, the window tool and the file-open dialog kind.
#include <QEnterEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <memory>

#include "elements/window/THIButton.h"
#include "elements/window/THIHintManager.h"
#include "elements/window/THIMainForm.h"
#include "elements/window/THIODialog.h"
#include "elements/window/THIWinTools.h"
#include "tests/support/test_support.h"
#include "tests/window/window_fixture.h"

namespace {
using namespace wintest;
using test_support::kStateCeiling;

// Key events go to a shown form.
class KeyStateTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    host.setBounds(0, 0, 100, 100);
    host.setVisible(true);
    w = platform::qtWidget(host);
  }

  platform::Form host;
  QWidget* w = nullptr;
};

TEST_F(KeyStateTest, TableFollowsTheProgramsKeyEvents) {
  struct Row {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int vk;
  } rows[] = {
      {Qt::Key_1, Qt::NoModifier, 0x31},      {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
      {Qt::Key_1, Qt::KeypadModifier, 0x61},  {Qt::Key_A, Qt::NoModifier, 0x41},
      {Qt::Key_Z, Qt::NoModifier, 0x5A},      {Qt::Key_Return, Qt::NoModifier, 0x0D},
      {Qt::Key_Escape, Qt::NoModifier, 0x1B}, {Qt::Key_F1, Qt::NoModifier, 0x70},
      {Qt::Key_Left, Qt::NoModifier, 0x25},   {Qt::Key_Space, Qt::NoModifier, 0x20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.vk);
    EXPECT_EQ(platform::keyState(r.vk) & platform::kKeyDown, 0);
    QTest::keyPress(w, r.key, r.mods);
    EXPECT_NE(platform::keyState(r.vk) & platform::kKeyDown, 0);
    QTest::keyRelease(w, r.key, r.mods);
    EXPECT_EQ(platform::keyState(r.vk) & platform::kKeyDown, 0);
  }
  // One key down leaves the others up.
  QTest::keyPress(w, Qt::Key_1);
  EXPECT_NE(platform::keyState(0x31) & platform::kKeyDown, 0);
  EXPECT_EQ(platform::keyState(0x32), 0);
  EXPECT_EQ(platform::keyState(0), 0);
  EXPECT_EQ(platform::keyState(300), 0);
  QTest::keyRelease(w, Qt::Key_1);
}

// The keys of the digit row count by their place (the native scan code, X11 key codes 10..19),
// whatever the layout types on them: the hide key is the key of 1 also on a French layout, where
// it types "&". Other keys, and events without a native scan code, go by the key Qt reports.
TEST_F(KeyStateTest, DigitRowKeysCountByTheirPlace) {
  struct Row {
    const char* press;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
    quint32 scanCode;
    int vk;
  } rows[] = {
      {"French key of 1", Qt::Key_Ampersand, Qt::NoModifier, "&", 10, 0x31},
      {"French key of 1 with Shift", Qt::Key_1, Qt::ShiftModifier, "1", 10, 0x31},
      {"French key of 7", Qt::Key_Egrave, Qt::NoModifier, "\u00e8", 16, 0x37},
      {"French key of 0", Qt::Key_Agrave, Qt::NoModifier, "\u00e0", 19, 0x30},
      {"US key of 1", Qt::Key_1, Qt::NoModifier, "1", 10, 0x31},
      {"US key of 1 with Shift", Qt::Key_Exclam, Qt::ShiftModifier, "!", 10, 0x31},
      {"US key of 7 with Shift", Qt::Key_Ampersand, Qt::ShiftModifier, "&", 16, 0x37},
      {"French A, a letter by its character", Qt::Key_A, Qt::NoModifier, "a", 24, 0x41},
      {"keypad 1", Qt::Key_1, Qt::KeypadModifier, "1", 87, 0x61},
      {"no scan code: the character", Qt::Key_Ampersand, Qt::NoModifier, "&", 0, 0x37},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.press);
    QKeyEvent press(QEvent::KeyPress, r.key, r.mods, r.scanCode, 0, 0, QString::fromUtf8(r.text));
    QApplication::sendEvent(w, &press);
    EXPECT_NE(platform::keyState(r.vk) & platform::kKeyDown, 0);
    QKeyEvent release(QEvent::KeyRelease, r.key, r.mods, r.scanCode, 0, 0, QString::fromUtf8(r.text));
    QApplication::sendEvent(w, &release);
    EXPECT_EQ(platform::keyState(r.vk) & platform::kKeyDown, 0);
  }
  // The French key of 1 is not the key of 7 it would be by its character.
  QKeyEvent ampersand(QEvent::KeyPress, Qt::Key_Ampersand, Qt::NoModifier, 10, 0, 0, QStringLiteral("&"));
  QApplication::sendEvent(w, &ampersand);
  EXPECT_EQ(platform::keyState(0x37), 0);
}

// Keys released while another program has the focus never reach the program: once none of its
// windows has the focus, every key counts as up.
TEST_F(KeyStateTest, KeysAreUpOnceNoWindowOfTheProgramHasTheFocus) {
  w->activateWindow();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return QGuiApplication::focusWindow() != nullptr; }, kStateCeiling));
  QTest::keyPress(w, Qt::Key_1);
  ASSERT_NE(platform::keyState(0x31) & platform::kKeyDown, 0);
  // The focus going from one window of the program to another keeps the table.
  platform::Form other;
  other.setBounds(200, 0, 100, 100);
  other.setVisible(true);
  Q_EMIT qGuiApp->focusWindowChanged(platform::qtWidget(other)->windowHandle());
  EXPECT_NE(platform::keyState(0x31) & platform::kKeyDown, 0);
  // The focus gone to another program, as the window system tells it (Qt's offscreen platform has
  // no other program to give it to).
  Q_EMIT qGuiApp->focusWindowChanged(nullptr);
  EXPECT_EQ(platform::keyState(0x31) & platform::kKeyDown, 0);
}

// A key held down since before a window got the focus repeats into that window (the hide key that
// has just shown the control window): it types nothing there, while the window it was pressed in
// keeps getting its repeats, and the key stays down.
TEST_F(KeyStateTest, AKeyHeldSinceBeforeAWindowGotTheFocusTypesNothingThere) {
  platform::Form other;
  other.setBounds(200, 0, 100, 100);
  other.setVisible(true);
  QWidget* ow = platform::qtWidget(other);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return w->windowHandle() && ow->windowHandle(); }, kStateCeiling));

  struct Count : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      presses += e->type() == QEvent::KeyPress;
      return false;
    }
  } inHost, inOther;
  w->installEventFilter(&inHost);
  ow->installEventFilter(&inOther);
  const auto press = [](QWidget* into, bool repeat) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, 10, 0, 0, QStringLiteral("1"), repeat);
    QApplication::sendEvent(into->windowHandle(), &e);
  };
  press(w, false);
  press(w, true);
  EXPECT_EQ(inHost.presses, 2);
  press(ow, true);
  press(ow, true);
  EXPECT_EQ(inOther.presses, 0) << "the held key typed into the window that got the focus later";
  EXPECT_NE(platform::keyState(0x31) & platform::kKeyDown, 0);
  press(w, true);
  EXPECT_EQ(inHost.presses, 3);
  // Pressed anew there, the key belongs to that window.
  press(ow, false);
  press(ow, true);
  EXPECT_EQ(inOther.presses, 2);
  w->removeEventFilter(&inHost);
  ow->removeEventFilter(&inOther);
}

class TooltipTest : public WindowTest {};

TEST_F(TooltipTest, ShowsAfterTheDelayAndHidesAfterTheStay) {
  THIMainForm form(nullptr);
  form.FWidth = 300;
  form.FHeight = 200;
  form.setup();
  RunStartupList();
  THIButton withHint(form.window()), without(form.window());
  withHint.Left = 10;
  withHint.FWidth = 100;
  withHint.FHeight = 25;
  withHint.Caption = "[o]";
  withHint.Hint = "останов проигрывания аудио";
  without.Left = 150;
  without.FWidth = 100;
  without.FHeight = 25;
  without.Caption = "загрузка JPG";
  for (THIButton* b : {&withHint, &without}) {
    b->setup();
    b->setupHint(nullptr);
    b->setupSecondWindow(nullptr);
  }
  QWidget* tipped = platform::qtWidget(*withHint.window());
  QWidget* plain = platform::qtWidget(*without.window());
  ASSERT_TRUE(test_support::runLoopUntil([&] { return tipped->isVisible(); }, kStateCeiling));
  EXPECT_TRUE(platform::tooltips().hasTool(withHint.window()->handle()));
  EXPECT_FALSE(platform::tooltips().hasTool(without.window()->handle()));
  EXPECT_EQ(platform::tooltips().settings().showDelayMs, 500);
  EXPECT_EQ(platform::tooltips().settings().stayMs, 5000);
  EXPECT_EQ(platform::tooltips().settings().fontName, "Tahoma");

  // No hint: resting over the control shows nothing.
  QEnterEvent enterPlain(QPointF(5, 5), QPointF(155, 5), QPointF(155, 5));
  QApplication::sendEvent(plain, &enterPlain);
  test_support::runLoopFor(1200ms);
  EXPECT_FALSE(platform::tooltips().isShown());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(plain, &leave);

  QEnterEvent enter(QPointF(5, 5), QPointF(15, 5), QPointF(15, 5));
  QApplication::sendEvent(tipped, &enter);
  EXPECT_FALSE(platform::tooltips().isShown());  // not at once
  ASSERT_TRUE(test_support::runLoopUntil([] { return platform::tooltips().isShown(); }, kStateCeiling));
  EXPECT_EQ(platform::tooltips().shownFor(), withHint.window()->handle());
  EXPECT_EQ(platform::tooltips().shownText(), "останов проигрывания аудио");
  EXPECT_TRUE(test_support::runLoopUntil([] { return !platform::tooltips().isShown(); }, kStateCeiling));

  // Leaving the control hides a shown tip at once.
  QApplication::sendEvent(tipped, &enter);
  ASSERT_TRUE(test_support::runLoopUntil([] { return platform::tooltips().isShown(); }, kStateCeiling));
  QApplication::sendEvent(tipped, &leave);
  EXPECT_FALSE(platform::tooltips().isShown());
}

// A window that goes away takes its tool with it, and a tip shown for it hides: the manager
// forgets the handle itself, without the window knowing of tooltips.
TEST_F(TooltipTest, AWindowThatGoesAwayTakesItsToolWithIt) {
  auto form = std::make_unique<platform::Form>();
  form->setBounds(0, 0, 120, 80);
  form->setVisible(true);
  const platform::Handle handle = form->handle();
  platform::tooltips().addTool(*form, "подсказка");
  ASSERT_TRUE(platform::tooltips().hasTool(handle));
  QWidget* widget = platform::qtWidget(*form);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return widget->isVisible(); }, 20000ms));
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(widget, &enter);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return platform::tooltips().shownFor() == handle; }, 30000ms));

  form.reset();
  EXPECT_FALSE(platform::tooltips().hasTool(handle));
  EXPECT_FALSE(platform::tooltips().isShown());
}

class WinToolsTest : public WindowTest {};

TEST_F(WinToolsTest, RestoreAndMaximiseByHandle) {
  THIMainForm main(nullptr);
  THIMainForm display(main.form());
  display.setBorderStyle(0);
  display.FWidth = 300;
  display.FHeight = 300;
  display.WindowState = 2;
  display.setup();
  RunStartupList();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return display.form()->state() == 2; }, kStateCeiling));
  THIWinTools tools;
  tools.Handle = to<&THIMainForm::Handle>(&display);
  TData none;
  tools.doRestore(none, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return display.form()->state() == 0; }, kStateCeiling));
  EXPECT_EQ(display.form()->width(), 300);
  EXPECT_EQ(display.form()->height(), 300);
  tools.doMaximize(none, 0);
  EXPECT_TRUE(test_support::runLoopUntil([&] { return display.form()->state() == 2; }, kStateCeiling));
  // Without a linked handle the event value names the window; an unknown handle does nothing.
  THIWinTools byValue;
  TData h = IntData(display.form()->handle());
  byValue.doRestore(h, 0);
  EXPECT_TRUE(test_support::runLoopUntil([&] { return display.form()->state() == 0; }, kStateCeiling));
  TData stale = IntData(999999);
  byValue.doMaximize(stale, 0);
  EXPECT_EQ(display.form()->state(), 0);
}

class ODialogTest : public WindowTest {};

TEST_F(ODialogTest, SelectedAndCancelledThroughTheDialogService) {
  THIODialog dialog;
  dialog.Filter = "*.jpg";
  dialog.Title = "Open Dialog";
  dialog.StartFolder = ".";
  Recorder selected, cancelled;
  dialog.onSelected = toRecorder(&selected);
  dialog.onCancel = toRecorder(&cancelled);

  auto& service = test_support::scriptedDialogs();
  service.queueOpenFile("/home/me/картинка.jpg");
  service.queueOpenFile(std::nullopt);

  TData fromEvent = TextData("start.jpg");
  dialog.doExecute(fromEvent, 0);
  dialog.Title = "changed later";  // the dialog was made at its first use
  TData none;
  dialog.doExecute(none, 0);

  ASSERT_EQ(selected.count(), 1u);
  EXPECT_EQ(selected.Calls[0].value.Kind, kString);
  EXPECT_EQ(selected.Calls[0].value.Text.str(), "/home/me/картинка.jpg");
  ASSERT_EQ(cancelled.count(), 1u);
  EXPECT_EQ(cancelled.Calls[0].value.Kind, kNone);

  const auto requests = service.openFileRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].title, "Open Dialog");
  EXPECT_EQ(requests[0].startFolder, ".");
  EXPECT_EQ(requests[0].filter, "*.jpg");
  EXPECT_EQ(requests[0].fileName, "start.jpg");
  EXPECT_EQ(requests[1].title, "Open Dialog");
  EXPECT_EQ(requests[1].fileName, "");
}

TEST_F(ODialogTest, FileNamePrecedence) {
  struct Row {
    const char* property;
    bool linked;
    const char* eventText;
    const char* shown;
  } rows[] = {
      {"", false, "event.jpg", "event.jpg"},
      {"prop.jpg", false, "event.jpg", "prop.jpg"},   // a non-empty FileName wins over the event
      {"prop.jpg", true, "event.jpg", "linked.jpg"},  // a linked data point wins over both
      {"", true, "event.jpg", "linked.jpg"},
  };
  Source linked(TextData("linked.jpg"));
  for (const Row& r : rows) {
    test_support::resetDialogs();
    THIODialog dialog;
    dialog.FFileName = r.property;
    if (r.linked) dialog.FileName = to<&Source::Value>(&linked);
    TData v = TextData(r.eventText);
    dialog.doExecute(v, 0);
    const auto requests = test_support::scriptedDialogs().openFileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, r.shown);
  }
}

}  // namespace
