// The edit kind: the number parse, the restore and caret rules typed key by key through real key
// events on the QLineEdit, the text mode, doSetText and Enter.
#include <QLineEdit>
#include <QTest>

#include "elements/window/THIEdit.h"
#include "tests/window/window_fixture.h"

namespace {
using namespace wintest;

TEST(ParseEditNumber, Table) {
  struct Row {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  const Row rows[] = {
      {"12", true, 12},        {"+12", true, 12},         {"-12", true, -12},
      {"$1F", true, 31},       {"0x1f", true, 31},        {"0X1F", true, 31},
      {"$ff", true, 255},      {"1e3", false, 0},         {"-", false, 0},
      {"+", false, 0},         {"$", false, 0},           {"0x", false, 0},
      {"", false, 0},          {"-0x10", false, 0},       {"4294967297", true, 1},
      {"4294967295", true, -1}, {"-2147483648", true, INT32_MIN}, {" 5", false, 0},
      {"5 ", false, 0},        {"$-1", false, 0},         {"0x+1", false, 0},
      {"1f", false, 0},        {"007", true, 7},          {"--1", false, 0},
  };
  for (const Row& r : rows) {
    const std::optional<std::int32_t> v = ParseEditNumber(r.text);
    EXPECT_EQ(v.has_value(), r.ok) << '"' << r.text << '"';
    if (v && r.ok) {
      EXPECT_EQ(*v, r.value) << '"' << r.text << '"';
    }
  }
}

class EditTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    host.setBounds(10, 10, 300, 200);
    host.setVisible(true);
  }

  THIEdit* makeEdit(std::uint8_t mode, const char* initial) {
    edit = std::make_unique<THIEdit>(&host);
    edit->Mode = mode;
    edit->FText = initial;
    edit->Left = 5;
    edit->Top = 5;
    edit->FWidth = 100;
    edit->FHeight = 25;
    edit->TextAlign = 2;
    edit->ClearOnEnter = 1;
    edit->onChange = toRecorder(&changes);
    edit->setup();
    line = static_cast<QLineEdit*>(platform::qtWidget(*edit->window()));
    return edit.get();
  }

  TData value() {
    TData v;
    edit->Value(v, 0);
    return v;
  }

  platform::Form host;
  std::unique_ptr<THIEdit> edit;
  QLineEdit* line = nullptr;
  Recorder changes;
};

TEST_F(EditTest, InitialTextSendsNothing) {
  makeEdit(THIEdit::kNumberMode, "200");
  EXPECT_EQ(line->text(), "200");
  EXPECT_TRUE(changes.Calls.empty());
  EXPECT_EQ(edit->EventsEnabled, 1);
  EXPECT_EQ(value().Kind, kInteger);
  EXPECT_EQ(value().Int, 200);
  EXPECT_EQ(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Each row types its keys one by one into an empty number edit.
TEST_F(EditTest, NumberModeTypedKeyByKey) {
  struct Row {
    const char* keys;
    const char* finalText;
    bool hasValue;
    std::int32_t value;
    std::vector<std::int32_t> sent;
  };
  const std::vector<Row> rows = {
      {"12", "12", true, 12, {1, 12}},
      {"+12", "+12", true, 12, {1, 12}},
      {"-12", "-12", true, -12, {-1, -12}},
      {"$1F", "$1F", true, 31, {1, 31}},
      {"0x1f", "0x1f", true, 31, {0, 1, 31}},
      {"0X1F", "0X1F", true, 31, {0, 1, 31}},
      // "e" makes "1e", which even with "0" appended does not parse: "1" comes back.
      {"1e3", "13", true, 13, {1, 13}},
      // A lone minus stays, with no value and nothing sent.
      {"-", "-", false, 0, {}},
      // "x" after "-0" is refused: "-0" comes back.
      {"-0x10", "-010", true, -10, {0, -1, -10}},
      // 2^32 + 1 wraps around to 1.
      {"4294967297", "4294967297", true, 1, {4, 42, 429, 4294, 42949, 429496, 4294967, 42949672, 429496729, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    changes.Calls.clear();
    makeEdit(THIEdit::kNumberMode, "");
    QTest::keyClicks(line, QString::fromLatin1(r.keys));
    EXPECT_EQ(line->text().toStdString(), r.finalText);
    const TData v = value();
    EXPECT_EQ(v.Kind, r.hasValue ? kInteger : kNone);
    if (r.hasValue) {
      EXPECT_EQ(v.Int, r.value);
    }
    EXPECT_EQ(changes.ints(), r.sent);
  }
}

TEST_F(EditTest, RefusedKeyRestoresTextAndCaret) {
  makeEdit(THIEdit::kNumberMode, "123");
  // The initial text was accepted with the caret at its end.
  line->setCursorPosition(1);
  QTest::keyClick(line, Qt::Key_Q);  // "1q23" does not parse
  EXPECT_EQ(line->text(), "123");
  EXPECT_EQ(line->cursorPosition(), 3);
  EXPECT_TRUE(changes.Calls.empty());
  // An accepted change remembers its caret, and a refused key puts that caret back.
  line->setCursorPosition(1);
  QTest::keyClick(line, Qt::Key_9);  // "1923", caret 2
  ASSERT_EQ(changes.ints(), std::vector<std::int32_t>{1923});
  line->setCursorPosition(0);
  QTest::keyClick(line, Qt::Key_Z);
  EXPECT_EQ(line->text(), "1923");
  EXPECT_EQ(line->cursorPosition(), 2);
  EXPECT_EQ(changes.count(), 1u);
  EXPECT_EQ(edit->lastAccepted(), "1923");
}

TEST_F(EditTest, EmptiedBoxShowsZeroAndSendsNothing) {
  makeEdit(THIEdit::kNumberMode, "5");
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(line->text(), "0");
  EXPECT_TRUE(changes.Calls.empty());
  EXPECT_EQ(value().Int, 0);
  EXPECT_EQ(edit->EventsEnabled, 1);
  // The box keeps working: the next key is a change like any other.
  QTest::keyClick(line, Qt::Key_7);
  EXPECT_EQ(line->text(), "07");
  EXPECT_EQ(changes.ints(), std::vector<std::int32_t>{7});
}

TEST_F(EditTest, WholeTextsThroughDoSetText) {
  struct Row {
    const char* text;
    const char* shown;
    std::vector<std::int32_t> sent;
  };
  const std::vector<Row> rows = {
      {"1e3", "77", {}},  // refused: the previous text comes back
      {"-0x10", "77", {}},
      {"$1F", "$1F", {31}},
      {"0x", "0x", {}},  // a bare prefix stays, with no value
      {"", "0", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    changes.Calls.clear();
    makeEdit(THIEdit::kNumberMode, "77");
    TData v = TextData(r.text);
    edit->doSetText(v, 0);
    EXPECT_EQ(line->text().toStdString(), r.shown);
    EXPECT_EQ(changes.ints(), r.sent);
  }
}

TEST_F(EditTest, TextModeReportsEveryChange) {
  makeEdit(THIEdit::kTextMode, "0");
  QTest::keyClicks(line, "ab");
  TData v = TextData("Счёт 1");
  edit->doSetText(v, 0);
  // doSetText reads the Text data point when it is linked.
  Source src(TextData("linked"));
  edit->Text = to<&Source::Value>(&src);
  TData other = TextData("ignored");
  edit->doSetText(other, 0);
  ASSERT_EQ(changes.count(), 4u);
  EXPECT_EQ(changes.Calls[0].value.Text.str(), "0a");
  EXPECT_EQ(changes.Calls[1].value.Text.str(), "0ab");
  EXPECT_EQ(changes.Calls[2].value.Text.str(), "Счёт 1");
  EXPECT_EQ(changes.Calls[3].value.Text.str(), "linked");
  for (const Recorder::Call& c : changes.Calls) EXPECT_EQ(c.value.Kind, kString);
  EXPECT_EQ(value().Text.str(), "linked");
}

TEST_F(EditTest, DoSetTextKeepsTheCaret) {
  makeEdit(THIEdit::kTextMode, "abcdef");
  line->setCursorPosition(2);
  TData v = TextData("uvwxyz");
  edit->doSetText(v, 0);
  EXPECT_EQ(line->cursorPosition(), 2);
}

TEST_F(EditTest, EnterFiresValueAndClears) {
  Recorder entered;
  makeEdit(THIEdit::kNumberMode, "42");
  edit->onEnter = toRecorder(&entered);
  QTest::keyClick(line, Qt::Key_Return);
  ASSERT_EQ(entered.count(), 1u);
  EXPECT_EQ(entered.Calls[0].value.Kind, kInteger);
  EXPECT_EQ(entered.Calls[0].value.Int, 42);
  EXPECT_EQ(line->text(), "");  // emptied without an event: no "0" put back
  EXPECT_TRUE(changes.Calls.empty());
  // A text that does not convert sends nothing and is left alone.
  QTest::keyClick(line, Qt::Key_Minus);
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_EQ(entered.count(), 1u);
  EXPECT_EQ(line->text(), "-");
}

TEST_F(EditTest, EnterWithoutLinkDoesNothing) {
  makeEdit(THIEdit::kTextMode, "keep");
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_EQ(line->text(), "keep");
  EXPECT_TRUE(changes.Calls.empty());
}

}  // namespace
