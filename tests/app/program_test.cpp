// The program entry run in-process: the "/ih" information box, the normal run from building the
// top-level scheme to destroying it, and the control window the top-level scheme builds.
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "app/entry.h"
#include "elements/window/THIMainForm.h"
#include "platform/audio/audio.h"
#include "platform/core/resources.h"
#include "platform/gui/form.h"
#include "platform/gui/internal/window_qt.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/control_window.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"

namespace {

// Kept outside the scheme because the Witness dies with its scheme, before ProgramMain returns,
// and the test compares the entries only after that.
std::vector<std::string> g_log;

// Notes its events and its destruction in the log.
class Witness : public TElement {
 public:
  explicit Witness(std::string name) : name_(std::move(name)) {}
  // The gate is read at the moment of destruction, so the entry shows whether it was closed before
  // the scheme was torn down.
  ~Witness() override { g_log.push_back(name_ + " destroyed, gate " + (IsGateOpen() ? "open" : "closed")); }
  // The number is the index given to to<>: onStart is bound with 0 and logs "witness start",
  // onClose with 1 and logs "witness close".
  void doIn(TData&, std::uint16_t i) { g_log.push_back(name_ + (i == 0 ? " start" : " close")); }

 private:
  std::string name_;
};

// A top-level scheme with a main form that closes itself once the run has started.
class ClosingScheme : public TScheme {
 public:
  ClosingScheme() {
    SchemeRoot = this;
    Form = make<THIMainForm>(nullptr);
    Form->FWidth = 200;
    Form->FHeight = 100;
    Form->Transparency = 0;
    Form->setup();
    Seen = make<Witness>("witness");
    Form->onStart = to<&Witness::doIn>(Seen, 0);
    Form->onClose = to<&Witness::doIn>(Seen, 1);
    Form->setupHint(nullptr);
    Form->setupSecondWindow(nullptr);
    Form->clearAttachments();
    Form->finishWindow();
    // The timer needs a running event loop, so the close cannot come while the constructor is
    // still at work. It is also what ends the run: no test closes the form itself. The lambda
    // keeps the form's pointer, not the scheme's.
    QTimer::singleShot(50, [f = Form->form()] { f->close(); });
  }
  THIMainForm* Form;
  Witness* Seen;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log, the startup state, the gate and the scripted dialogs outlive a single test in this
    // process, so each test starts by putting them back.
    g_log.clear();
    ResetStartup();
    CloseGate();
    test_support::resetDialogs();
  }
  void TearDown() override {
    CloseGate();
    ResetStartup();
    platform::audio::shutdown();  // the top level's start opens the audio devices
  }

  // Counts the factory's calls in *built, so a test can tell a scheme never built (0) from one
  // built once (1).
  int run(const std::vector<std::string>& args, int* built) {
    return ProgramMain(args, [built] {
      ++*built;
      return std::make_unique<ClosingScheme>();
    });
  }

  // As a fixture member it is there before SetUp and goes after TearDown, so the resources cover
  // the whole test.
  const test_support::ScopedResources resources_{resources::embeddedResources()};
};

TEST_F(ProgramTest, InfoBoxAndNothingElse) {
  // The second spelling has the quotation marks as part of the argument itself.
  for (const char* arg : {"/ih", "\"/ih\""}) {
    SCOPED_TRACE(arg);
    // Without this the second pass would find two boxes where one is expected.
    test_support::resetDialogs();
    int built = 0;
    EXPECT_EQ(run({"mirelvaxto", arg}, &built), 0);
    EXPECT_EQ(built, 0);
    const auto boxes = test_support::scriptedDialogs().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Сделано в ZoZor.");
    EXPECT_EQ(boxes[0].caption, "ZoZor Info");
    EXPECT_EQ(boxes[0].buttons, platform::MessageButtons::Ok);
    EXPECT_FALSE(boxes[0].ownedByMainWindow);
    EXPECT_EQ(SchemeRoot, nullptr);
  }
}

TEST_F(ProgramTest, OtherArgumentsRunNormally) {
  // Another case, a longer word, and "/ih" in second place after "/Ih": none may bring up the box.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"mirelvaxto"}, {"mirelvaxto", "/IH"}, {"mirelvaxto", "/ihx"}, {"mirelvaxto", "/Ih", "/ih"}}) {
    SCOPED_TRACE(args.size() > 1 ? args[1] : "(none)");
    // The passes share one SetUp, so the previous pass's three entries must go before this one's
    // are compared.
    g_log.clear();
    ResetStartup();
    int built = 0;
    EXPECT_EQ(run(args, &built), 0);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(test_support::scriptedDialogs().messageBoxes().empty());
    // Started with the gate open, closed through the form's close handling, destroyed after the
    // loop with the gate closed.
    EXPECT_EQ(g_log, (std::vector<std::string>{"witness start", "witness close", "witness destroyed, gate closed"}));
    EXPECT_EQ(SchemeRoot, nullptr);
    EXPECT_FALSE(IsGateOpen());
  }
}

TEST_F(ProgramTest, ControlWindowOfTheTopLevelScheme) {
  // Declared before the scheme so that it is destroyed after it.
  const test_support::DiskAudio disk;
  TClassMainForm_1F68B90 scheme;
  EXPECT_EQ(SchemeRoot, &scheme);
  platform::Form* f = scheme.ControlWindow->form();
  EXPECT_TRUE(scheme.ControlWindow->isMain());
  EXPECT_EQ(f->caption(), "Окно контроля и отладки");
  EXPECT_EQ(f->left(), 0);
  EXPECT_EQ(f->top(), 0);
  EXPECT_EQ(f->width(), 821);
  EXPECT_EQ(f->height(), 616);
  EXPECT_EQ(f->borderStyle(), 1);
  EXPECT_TRUE(f->hasIcon());
  EXPECT_EQ(f->opacity(), 0);
  EXPECT_EQ(f->state(), 0);
  EXPECT_FALSE(f->dragByClient());
  EXPECT_EQ(platform::windowPixel(f->handle(), 10, 10), platform::MakeColor(147, 183, 191));
  QWidget* w = platform::qtWidget(*f);
  EXPECT_FALSE(w->isVisible());  // hidden until the start
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  // Equal minimum and maximum sizes mean the user cannot resize the window.
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  ASSERT_TRUE(HasFormStart(scheme.ControlWindow));
  scheme.ControlWindow->formStart();
  EXPECT_TRUE(w->isVisible());
  // Shown to Qt but still fully transparent: the start changes visibility, not opacity.
  EXPECT_EQ(f->opacity(), 0);
}

}  // namespace
