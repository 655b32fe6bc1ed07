// The form kind: opacity, start action and first showing, close handling, doSetVisible.
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <QScreen>
#include <QWindow>

#include "elements/window/THIMainForm.h"
#include "platform/core/resources.h"
#include "platform/gui/controls.h"
#include "runtime/program.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"
#include "tests/window/window_fixture.h"

namespace {
using namespace wintest;
using test_support::kStateCeiling;

class FormTest : public WindowTest {
 protected:
  static void setUpForm(THIMainForm& f, std::uint8_t transparency) {
    f.Left = 20;
    f.Top = 30;
    f.FWidth = 200;
    f.FHeight = 150;
    f.Transparency = transparency;
    f.setup();
  }
  static TData n(std::int32_t v) { return IntData(v); }
};

TEST_F(FormTest, OpacitySequenceFromTransparent) {
  THIMainForm main(nullptr);
  setUpForm(main, 0);
  platform::Form* f = main.form();
  EXPECT_EQ(f->opacity(), 0);
  QWidget* w = platform::qtWidget(*f);
  EXPECT_DOUBLE_EQ(w->windowOpacity(), 0.0);
  EXPECT_FALSE(w->mask().isEmpty());  // an empty shape: nothing of it reaches the screen

  const struct {
    int set;
    int expected;
  } steps[] = {{0, 0}, {255, 255}, {0, 0}, {128, 128}, {300, 255}, {-5, 0}};
  for (const auto& s : steps) {
    TData v = n(s.set);
    main.doSetTransparency(v, 0);
    EXPECT_EQ(f->opacity(), s.expected) << s.set;
    EXPECT_DOUBLE_EQ(w->windowOpacity(), s.expected / 255.0) << s.set;
    EXPECT_EQ(w->mask().isEmpty(), s.expected != 0) << s.set;
  }
}

TEST_F(FormTest, OpaqueFormStaysOpaque) {
  THIMainForm main(nullptr);
  setUpForm(main, 255);
  TData v = n(255);
  main.doSetTransparency(v, 0);
  EXPECT_EQ(main.form()->opacity(), 255);
  EXPECT_DOUBLE_EQ(platform::qtWidget(*main.form())->windowOpacity(), 1.0);
  EXPECT_TRUE(platform::qtWidget(*main.form())->mask().isEmpty());
}

TEST_F(FormTest, SetUpKeepsHiddenAndStartShows) {
  THIMainForm main(nullptr);
  Recorder started;
  main.onStart = toRecorder(&started);
  main.setCaption("Окно контроля и отладки");
  setUpForm(main, 0);
  QWidget* w = platform::qtWidget(*main.form());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->windowTitle().toStdString(), "Окно контроля и отладки");
  // Outer size 200 x 150 with a fixed frame: the client area is smaller by the frame.
  EXPECT_EQ(main.form()->width(), 200);
  EXPECT_EQ(main.form()->height(), 150);
  EXPECT_EQ(w->width(), 200 - 2 * platform::Form::kFrameSide);
  EXPECT_EQ(w->height(), 150 - platform::Form::kFrameTop - platform::Form::kFrameSide);
  EXPECT_EQ(w->minimumSize(), w->maximumSize());  // not resizable

  CloseGate();
  ASSERT_TRUE(HasFormStart(&main));
  main.formStart();  // opens the gate and runs the start-up list
  EXPECT_TRUE(IsGateOpen());
  EXPECT_EQ(started.gates(), std::vector<bool>{true});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(main.form()->opacity(), 0);  // shown, yet invisible
  EXPECT_TRUE(IsStarted());
}

TEST_F(FormTest, MaximisedAtFirstShowingAndCentred) {
  THIMainForm main(nullptr);
  THIMainForm display(main.form());
  display.setBorderStyle(0);
  display.WindowState = 2;
  display.CenterOnStart = 1;
  display.FWidth = 300;
  display.FHeight = 300;
  display.Transparency = 255;
  display.setup();
  EXPECT_EQ(display.form()->left(), (platform::screenWidth() - 300) / 2);
  EXPECT_EQ(display.form()->top(), (platform::screenHeight() - 300) / 2);
  RunStartupList();
  QWidget* w = platform::qtWidget(*display.form());
  ASSERT_TRUE(test_support::runLoopUntil([&] { return display.form()->state() == 2; }, kStateCeiling));
  EXPECT_TRUE(w->isVisible());
  // Frameless: outer size is client size.
  EXPECT_EQ(display.form()->width(), w->width());
  // Borderless, the maximised state is full screen: the whole screen, panels included, which
  // with no window manager the form takes itself.
  EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
  const QRect screen = w->screen()->geometry();
  EXPECT_TRUE(test_support::runLoopUntil([&] { return w->geometry() == screen; }, kStateCeiling))
      << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x" << w->height();
}

// The person sees a form only at an opacity above 0, so only then may it take the keyboard focus:
// a transparent one refuses it from the window system too. Made visible, a form comes in front
// with the focus, except an owned form beside its owner in view (the video buffer beside the
// control window), which leaves it with the owner; made transparent again, it hands the focus back
// to the form that had it before.
TEST_F(FormTest, OnlyFormsInViewTakeTheFocus) {
  THIMainForm control(nullptr);
  setUpForm(control, 0);
  THIMainForm display(control.form());
  setUpForm(display, 255);
  THIMainForm buffer(control.form());
  setUpForm(buffer, 0);
  RunStartupList();
  const auto refusesFocus = [](THIMainForm& f) {
    const QWindow* native = platform::qtWidget(*f.form())->windowHandle();
    return native && (native->flags() & Qt::WindowDoesNotAcceptFocus);
  };
  const auto active = [](THIMainForm& f) {
    return test_support::runLoopUntil([&] { return platform::activeWindow() == f.form()->handle(); }, kStateCeiling);
  };
  // (Qt's offscreen platform activates every window it shows, as a window manager that ignores the
  // windows' focus hints would; the end-to-end tests show the start on a real desktop.)
  display.form()->raiseAndActivate();
  ASSERT_TRUE(active(display));
  EXPECT_TRUE(refusesFocus(control));
  EXPECT_TRUE(refusesFocus(buffer));
  EXPECT_FALSE(refusesFocus(display));

  TData opaque = n(255), clear = n(0);
  control.doSetTransparency(opaque, 0);
  EXPECT_FALSE(refusesFocus(control));
  EXPECT_TRUE(active(control));
  buffer.doSetTransparency(opaque, 0);
  EXPECT_FALSE(refusesFocus(buffer));
  test_support::runLoopUntil([] { return false; }, 100ms);
  EXPECT_EQ(platform::activeWindow(), control.form()->handle()) << "the owned form took the focus";
  // The form that comes up has the focus itself, not a box on it.
  EXPECT_EQ(QApplication::focusWidget(), platform::qtWidget(*control.form()));

  control.doSetTransparency(clear, 0);
  EXPECT_TRUE(refusesFocus(control));
  EXPECT_TRUE(active(display)) << "the focus did not go back";
  buffer.doSetTransparency(clear, 0);
  EXPECT_TRUE(refusesFocus(buffer));
}

// A form's frame is placed inside the screen's work area as far as it fits; its client area keeps
// its place inside the frame.
TEST_F(FormTest, FramesArePlacedInsideTheWorkArea) {
  THIMainForm main(nullptr);
  setUpForm(main, 255);
  platform::Form* f = main.form();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const int w = f->width(), h = f->height();
  const struct {
    int left, top, expectedLeft, expectedTop;
  } rows[] = {
      {20, 30, 20, 30},
      {area.x() - 50, area.y() - 20, area.x(), area.y()},
      {area.right() - w / 2, area.bottom() - h / 2, area.right() + 1 - w, area.bottom() + 1 - h},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top));
    f->setPosition(r.left, r.top);
    EXPECT_EQ(f->left(), r.expectedLeft);
    EXPECT_EQ(f->top(), r.expectedTop);
    EXPECT_EQ(f->width(), w);
    EXPECT_EQ(platform::qtWidget(*f)->geometry().topLeft(),
              QPoint(r.expectedLeft + platform::Form::kFrameSide, r.expectedTop + platform::Form::kFrameTop));
  }
}

TEST_F(FormTest, NonMainFormHidesOnCloseAndShowsAgain) {
  THIMainForm main(nullptr);
  setUpForm(main, 255);
  THIMainForm child(main.form());
  Recorder closed;
  child.onClose = toRecorder(&closed);
  setUpForm(child, 255);
  RunStartupList();
  QWidget* w = platform::qtWidget(*child.form());
  ASSERT_TRUE(w->isVisible());
  const platform::Handle h = child.form()->handle();

  child.form()->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(child.form()->isVisible());
  EXPECT_EQ(platform::findWindow(h), child.form());  // kept, not destroyed
  EXPECT_TRUE(closed.Calls.empty());
  EXPECT_TRUE(IsGateOpen());

  TData one = n(1);
  child.doSetVisible(one, 0);
  EXPECT_TRUE(w->isVisible());
  TData zero = n(0);
  child.doSetVisible(zero, 0);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(FormTest, MainFormCloseClosesOwnedFormsFiresOnCloseThenClosesGate) {
  THIMainForm main(nullptr);
  setUpForm(main, 255);
  THIMainForm child(main.form());
  setUpForm(child, 255);
  Recorder closed;
  main.onClose = toRecorder(&closed);
  int quits = 0;
  platform::setMainFormClosedAction([&] {
    ++quits;
    // By now the owned form is hidden and the gate is closed.
    EXPECT_FALSE(child.form()->isVisible());
    EXPECT_FALSE(IsGateOpen());
  });
  RunStartupList();
  ASSERT_TRUE(platform::qtWidget(*child.form())->isVisible());

  main.form()->close();
  platform::setMainFormClosedAction(nullptr);
  EXPECT_EQ(closed.gates(), std::vector<bool>{true});  // onClose came while the gate was open
  EXPECT_FALSE(IsGateOpen());
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(platform::qtWidget(*main.form())->isVisible());
}

TEST_F(FormTest, CloseQueryRefuses) {
  THIMainForm main(nullptr);
  setUpForm(main, 255);
  Source refuse(IntData(1));
  main.CloseQuery = to<&Source::Value>(&refuse);
  Recorder closed;
  main.onClose = toRecorder(&closed);
  RunStartupList();
  main.form()->close();
  EXPECT_TRUE(platform::qtWidget(*main.form())->isVisible());
  EXPECT_TRUE(closed.Calls.empty());
  EXPECT_TRUE(IsGateOpen());
}

TEST_F(FormTest, DoSetVisibleGivesActivationBack) {
  THIMainForm main(nullptr);
  setUpForm(main, 255);
  THIMainForm other(main.form());
  other.Visible = 0;
  setUpForm(other, 255);
  RunStartupList();
  QWidget* mw = platform::qtWidget(*main.form());
  mw->activateWindow();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return platform::activeWindow() == main.form()->handle(); }, kStateCeiling));

  TData one = n(1);
  other.doSetVisible(one, 0);
  QWidget* ow = platform::qtWidget(*other.form());
  EXPECT_TRUE(ow->isVisible());
  EXPECT_TRUE(test_support::runLoopUntil([&] { return platform::activeWindow() == other.form()->handle(); }, kStateCeiling));
  TData zero = n(0);
  other.doSetVisible(zero, 0);
  EXPECT_FALSE(ow->isVisible());
  EXPECT_TRUE(test_support::runLoopUntil([&] { return platform::activeWindow() == main.form()->handle(); }, kStateCeiling));
}

// A form set up from its client size gets that client area: with a caption the frame (3 pixels at
// the sides and below, 22 above) is added to the outer size, without one nothing.
TEST_F(FormTest, ClientSizingAddsTheFrameOfTheBorderStyle) {
  const struct {
    std::uint8_t border;
    int outerWidth, outerHeight;
  } rows[] = {{1, 206, 175}, {0, 200, 150}};
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.border));
    THIMainForm main(nullptr);
    main.setBorderStyle(r.border);
    const platform::Size outer = main.form()->outerSize({200, 150});
    EXPECT_EQ(outer.width, r.outerWidth);
    EXPECT_EQ(outer.height, r.outerHeight);
    main.ClientSizing = 1;
    main.FWidth = 200;
    main.FHeight = 150;
    main.setup();
    EXPECT_EQ(main.form()->clientWidth(), 200);
    EXPECT_EQ(main.form()->clientHeight(), 150);
    EXPECT_EQ(main.form()->width(), r.outerWidth);
    EXPECT_EQ(main.form()->height(), r.outerHeight);
  }
}

// The form a window lies on: a form is its own, a control on a panel on a form belongs to that form,
// an owned form to itself.
TEST_F(FormTest, FormOfAWindow) {
  THIMainForm main(nullptr);
  THIMainForm owned(main.form());
  platform::Panel panel(main.form());
  platform::Label label(&panel);
  EXPECT_EQ(platform::formOf(main.form()), main.form());
  EXPECT_EQ(platform::formOf(&panel), main.form());
  EXPECT_EQ(platform::formOf(&label), main.form());
  EXPECT_EQ(platform::formOf(owned.form()), owned.form());
  EXPECT_EQ(owned.form()->owner(), main.form());
  EXPECT_EQ(platform::formOf(nullptr), nullptr);
}

TEST_F(FormTest, BaseVarsAndPoints) {
  THIMainForm main(nullptr);
  setUpForm(main, 255);
  TData h, wd, ht;
  main.Handle(h, 0);
  main.Width(wd, 0);
  main.Height(ht, 0);
  EXPECT_EQ(h.Int, main.form()->handle());
  EXPECT_EQ(wd.Int, 200);
  EXPECT_EQ(ht.Int, 150);
  TData v = n(321);
  main.doSetWidth(v, 0);
  main.Width(wd, 0);
  EXPECT_EQ(wd.Int, 321);
  v = n(7);
  main.doSetLeft(v, 0);
  EXPECT_EQ(main.form()->left(), 7);
  EXPECT_EQ(main.form()->width(), 321);
}

TEST_F(FormTest, IconFromResources) {
  // An icon file, as the program's "ASMA" icon group is.
  QByteArray ico;
  {
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(writer.write(image));
  }
  const platform::ResourceEntry table[] = {
      {"ASMA", platform::kResourceIconGroup, reinterpret_cast<const std::uint8_t*>(ico.constData()),
       static_cast<std::size_t>(ico.size())}};
  const test_support::ScopedResources installed(table);
  THIMainForm main(nullptr);
  main.setIcon("ASMA");
  EXPECT_TRUE(main.form()->hasIcon());
  const QIcon icon = platform::qtWidget(*main.form())->windowIcon();
  ASSERT_FALSE(icon.availableSizes().isEmpty());
  EXPECT_EQ(icon.availableSizes().first(), QSize(32, 32));
  main.setIcon("NO_SUCH_ICON");
  EXPECT_FALSE(main.form()->hasIcon());
}

}  // namespace
