#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "elements/flow/THIMessage.h"
#include "platform/gui/dialogs.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using probes::Recorder;
using probes::Source;

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::resetDialogs();
    OpenGate();
  }
  void TearDown() override { CloseGate(); }

  // A message element with every event wired to its own recorder; heard lists what reached them as
  // "<name> <value>", in arrival order.
  void wire(THIMessage& m) {
    const char* names[] = {"answer", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
    TEventLink* events[] = {&m.onAnswer, &m.onOk,     &m.onCancel, &m.onAbort,
                            &m.onRetry,  &m.onIgnore, &m.onYes,    &m.onNo};
    for (int i = 0; i < 8; ++i) {
      Recorder& r = listeners.emplace_back(names[i]);
      r.Action = [this, &r](TData& v, std::uint16_t) { heard.push_back(r.Name + " " + probes::Show(v)); };
      *events[i] = probes::toRecorder(&r);
    }
  }
  // doShow as an event reaches it: through the fire routine, which follows the chained event.
  void show(THIMessage& m, TData value = {}) { FireEvent(to<&THIMessage::doShow>(&m), value); }
  platform::MessageBoxRequest lastBox() { return test_support::scriptedDialogs().messageBoxes().back(); }

  std::vector<std::string> heard;
  std::deque<Recorder> listeners;  // stays in place as it grows
};

struct StyleCase {
  std::uint8_t buttons, icon, defaultButton;
  platform::MessageButtons wantButtons;
  platform::MessageIcon wantIcon;
  int wantDefault;
};

TEST_F(MessageTest, StyleTable) {
  using B = platform::MessageButtons;
  using I = platform::MessageIcon;
  const StyleCase cases[] = {
      {0, 0, 0, B::Ok, I::None, 0},
      {1, 1, 1, B::OkCancel, I::Error, 1},
      {2, 2, 0, B::YesNo, I::Question, 0},
      {3, 3, 2, B::YesNoCancel, I::Warning, 2},
      {4, 4, 1, B::RetryCancel, I::Information, 1},
      {5, 5, 2, B::AbortRetryIgnore, I::None, 2},
      {6, 255, 3, B::Ok, I::None, 0},
      {255, 0, 255, B::Ok, I::None, 0},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Buttons " << int(c.buttons) << " Icon " << int(c.icon) << " Default "
                                      << int(c.defaultButton));
    THIMessage m;
    m.FText = "text";
    m.FTitle = "title";
    m.Buttons = c.buttons;
    m.Icon = c.icon;
    m.DefaultButton = c.defaultButton;
    show(m);
    const platform::MessageBoxRequest box = lastBox();
    EXPECT_EQ(box.buttons, c.wantButtons);
    EXPECT_EQ(box.icon, c.wantIcon);
    EXPECT_EQ(box.defaultButton, c.wantDefault);
    EXPECT_TRUE(box.ownedByMainWindow);
  }
}

// The program's three error boxes: a text and the title "Error" as properties.
TEST_F(MessageTest, PropertiesWinOverTheEventValue) {
  THIMessage m;
  m.FText = "InitRecord failed!";
  m.FTitle = "Error";
  m.Icon = 1;
  show(m, TextData("from the event"));
  EXPECT_EQ(lastBox().text, "InitRecord failed!");
  EXPECT_EQ(lastBox().caption, "Error");
}

TEST_F(MessageTest, LinkedTextsWinOverProperties) {
  THIMessage m;
  Source text(TextData("Окно контроля"));
  Source title(TextData("Заголовок"));
  m.FText = "property text";
  m.FTitle = "property title";
  m.Text = to<&Source::Value>(&text);
  m.Title = to<&Source::Value>(&title);
  show(m, TextData("from the event"));
  EXPECT_EQ(lastBox().text, "Окно контроля");
  EXPECT_EQ(lastBox().caption, "Заголовок");
}

// Without properties or links the text takes the event value; the title, read after it, finds the
// value consumed and stays empty.
TEST_F(MessageTest, EventValueGoesToTheTextOnly) {
  THIMessage m;
  show(m, IntData(42));
  EXPECT_EQ(lastBox().text, "42");
  EXPECT_EQ(lastBox().caption, "");

  m.FText = "set";
  show(m, TextData("title from the event"));
  EXPECT_EQ(lastBox().text, "set");
  EXPECT_EQ(lastBox().caption, "title from the event");
}

// onAnswer with the code first, then the pressed button's event with the empty value.
TEST_F(MessageTest, AnswerThenTheButtonEvent) {
  const std::pair<int, const char*> answers[] = {{1, "ok"},    {2, "cancel"}, {3, "abort"}, {4, "retry"},
                                                 {5, "ignore"}, {6, "yes"},    {7, "no"}};
  for (const auto& [code, name] : answers) {
    SCOPED_TRACE(name);
    heard.clear();
    listeners.clear();
    THIMessage m;
    m.Buttons = 3;
    wire(m);
    test_support::scriptedDialogs().queueAnswer(code);
    show(m);
    EXPECT_EQ(heard, (std::vector<std::string>{"answer int " + std::to_string(code), std::string(name) + " empty"}));
  }
}

// A box that could not be shown answers 0: onAnswer only.
TEST_F(MessageTest, AnswerZeroFiresOnlyOnAnswer) {
  THIMessage m;
  wire(m);
  show(m);  // the scripted service has no answer queued
  EXPECT_EQ(heard, (std::vector<std::string>{"answer int 0"}));
  EXPECT_EQ(test_support::scriptedDialogs().messageBoxes().size(), 1u);
}

}  // namespace
