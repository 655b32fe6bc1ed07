// The key element over the key-state table: the table is fed by key events sent through the
// application, whose event filter keeps it.
#include <QCoreApplication>
#include <QKeyEvent>

#include "elements/window/THIKeyboard.h"
#include "tests/window/window_fixture.h"

namespace {
using namespace wintest;

void sendKey(QEvent::Type type, Qt::Key key) {
  QKeyEvent e(type, key, Qt::NoModifier, QString());
  QCoreApplication::sendEvent(QCoreApplication::instance(), &e);
}
void press(Qt::Key key) { sendKey(QEvent::KeyPress, key); }
void release(Qt::Key key) { sendKey(QEvent::KeyRelease, key); }

class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The table sees key events from the moment tracking is on; each test runs in a process of
    // its own, so it is switched on here before any key is sent.
    platform::installKeyboardTracking();
    Kbd.onState = toRecorder(&Out);
  }

  // Checks once with the given event value; returns the value the caller's fire routine holds after.
  TData check(TData value = TData{}) {
    FireEvent(to<&THIKeyboard::doCheck>(&Kbd), value);
    return value;
  }

  THIKeyboard Kbd;
  Recorder Out;
};

TEST_F(KeyboardTest, SendsOneWhileTheKeyIsDownAndKeepsTheTablesState) {
  Kbd.FKey = 0x31;
  check();
  EXPECT_EQ(Kbd.State, 0);
  press(Qt::Key_1);
  check();
  EXPECT_EQ(Kbd.State & platform::kKeyDown, platform::kKeyDown);
  EXPECT_EQ(Kbd.State, platform::keyState(0x31));
  release(Qt::Key_1);
  check();
  EXPECT_EQ(Kbd.State, 0);
  EXPECT_EQ(Out.shown(), (std::vector<std::string>{"int 0", "int 1", "int 0"}));
}

TEST_F(KeyboardTest, OtherKeysDoNotCount) {
  Kbd.FKey = 0x31;
  press(Qt::Key_2);
  check();
  release(Qt::Key_2);
  EXPECT_EQ(Out.shown(), (std::vector<std::string>{"int 0"}));
}

// The state is chained: it arrives in the caller's own record, which holds it afterwards.
TEST_F(KeyboardTest, TheStateIsChainedToTheCaller) {
  Kbd.FKey = 0x41;
  press(Qt::Key_A);
  TData v;
  Out.Action = [&](TData& got, std::uint16_t) { EXPECT_EQ(&got, &v); };
  FireEvent(to<&THIKeyboard::doCheck>(&Kbd), v);
  release(Qt::Key_A);
  ASSERT_EQ(Out.count(), 1u);
  EXPECT_EQ(probes::Show(v), "int 1");
}

// Which key is checked: the linked Key point wins over the property; an unlinked point with
// property 0 takes the key from the event value.
TEST_F(KeyboardTest, KeyComesFromTheLinkThenThePropertyThenTheEventValue) {
  press(Qt::Key_B);  // 0x42 down, everything else up
  Source linked(IntData(0x42));
  struct Row {
    const char* name;
    bool link;
    std::int32_t property;
    TData event;
    const char* expected;
  } rows[] = {
      {"linked point", true, 0x31, IntData(0x31), "int 1"},
      {"property", false, 0x42, IntData(0x31), "int 1"},
      {"property over event value", false, 0x31, IntData(0x42), "int 0"},
      {"event value", false, 0, IntData(0x42), "int 1"},
      {"event value as text", false, 0, TextData("66"), "int 1"},
      {"nothing at all: key 0", false, 0, TData{}, "int 0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    THIKeyboard k;
    Recorder rec;
    k.onState = toRecorder(&rec);
    k.FKey = r.property;
    if (r.link) k.Key = to<&Source::Value>(&linked);
    TData v = r.event;
    FireEvent(to<&THIKeyboard::doCheck>(&k), v);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(probes::Show(rec.last()), r.expected);
  }
  release(Qt::Key_B);
}

}  // namespace
