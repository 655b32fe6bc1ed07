/*
 * Tests a two-state switch that turns values into events, and a convertor that turns a number into
 * padded text. For the switch, three recorders write to one journal, so a test can check which
 * events fired and in what order: changed comes before on or off, and a request for the state it
 * already has fires nothing. The convertor scheme has a single recorder and returns the text that
 * arrived. Both elements prefer a linked source to the event value and pass the caller's own value
 * on down the chain.
 */
#include <gtest/gtest.h>

#include "elements/flow/THIConvertor.h"
#include "elements/flow/THISwitch.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using probes::Journal;
using probes::Recorder;
using probes::Show;
using probes::Source;
using probes::toRecorder;

// The opacity switch of the hide key: 255 when on, 0 when off, starting off.
class OpacitySwitchScheme : public TScheme {
 public:
  OpacitySwitchScheme() {
    Switch = make<THISwitch>();
    Switch->FOnValue = IntData(255);
    Switch->FOffValue = IntData(0);
    // This comes after the two values because the setter fills Current from them; assigning
    // FOnValue or FOffValue later would not update it.
    Switch->setInitiallyOff(1);
    Changed = make<Recorder>("changed", &Log);
    On = make<Recorder>("on", &Log);
    Off = make<Recorder>("off", &Log);
    Switch->onChanged = toRecorder(Changed);
    Switch->onTurnedOn = toRecorder(On);
    Switch->onTurnedOff = toRecorder(Off);
  }
  void toggle(TData value) {
    // The value is kept in a member so that its address is still valid after the call, when a test
    // compares it with the address a recorder noted.
    Caller = value;
    FireEvent(to<&THISwitch::doToggle>(Switch), Caller);
  }
  Journal Log;
  TData Caller;
  THISwitch* Switch;
  Recorder* Changed;
  Recorder* On;
  Recorder* Off;
};

using SwitchTest = probes::GateTest;

TEST_F(SwitchTest, StartsAsSetAndTurnsOnlyWhenItChanges) {
  OpacitySwitchScheme s;
  EXPECT_EQ(s.Switch->State, 0);
  EXPECT_EQ(Show(s.Switch->Current), "int 0");

  TData value;
  // The switch starts off, so turning it off is no change and leaves the journal empty.
  FireEvent(to<&THISwitch::doTurnOff>(s.Switch), value);
  EXPECT_TRUE(s.Log.empty());

  FireEvent(to<&THISwitch::doTurnOn>(s.Switch), value);
  EXPECT_EQ(s.Log, (Journal{"changed", "on"}));
  EXPECT_EQ(Show(s.Changed->last()), "int 255");
  EXPECT_EQ(Show(s.On->last()), "int 255");
  EXPECT_EQ(s.On->Calls[0].address, &value);  // the turned-on event is chained

  FireEvent(to<&THISwitch::doTurnOn>(s.Switch), value);
  EXPECT_EQ(s.Log.size(), 2u);

  FireEvent(to<&THISwitch::doToggle>(s.Switch), value);
  EXPECT_EQ(s.Log, (Journal{"changed", "on", "changed", "off"}));
  // By now value holds the 255 left by turning on, but the off property is set and wins over it.
  EXPECT_EQ(s.Off->shown(), (std::vector<std::string>{"int 0"}));
  EXPECT_EQ(s.Switch->State, 0);
}

TEST_F(SwitchTest, ChangedFiresTheEventValueHoldingTheCurrentValue) {
  OpacitySwitchScheme s;
  // What the changed target does to its value reaches neither Current nor the chained event.
  s.Changed->Action = [](TData& v, std::uint16_t) { v = TextData("spoilt"); };
  s.toggle(TextData("incoming"));
  // Changed receives the caller's variable itself, so its action really does overwrite Caller. The
  // 255 seen by the next event therefore has to be put there afresh.
  EXPECT_EQ(s.Changed->Calls[0].address, &s.Caller);
  EXPECT_EQ(Show(s.On->last()), "int 255");
  EXPECT_EQ(Show(s.Switch->Current), "int 255");
}

TEST_F(SwitchTest, ValuesComeFromLinksThenPropertiesThenTheEventValue) {
  OpacitySwitchScheme s;
  Source onSource(TextData("linked on"));
  s.Switch->OnValue = to<&Source::Value>(&onSource);
  // Three values compete here: the link's text, the property's 255 and the event's 7. The link
  // wins.
  s.toggle(IntData(7));
  EXPECT_EQ(Show(s.On->last()), "str linked on");

  s.Switch->FOffValue = TData{};  // no off value: the event value serves
  s.toggle(IntData(7));
  EXPECT_EQ(Show(s.Off->last()), "int 7");
  EXPECT_EQ(Show(s.Switch->Current), "int 7");
}

TEST_F(SwitchTest, InitiallyOnTakesTheOnValue) {
  OpacitySwitchScheme s;
  // Changing the starting state is silent: the journal is still empty after this call and after
  // the turn-on that follows it.
  s.Switch->setInitiallyOff(0);
  EXPECT_EQ(s.Switch->State, 1);
  EXPECT_EQ(Show(s.Switch->Current), "int 255");
  TData value;
  FireEvent(to<&THISwitch::doTurnOn>(s.Switch), value);
  EXPECT_TRUE(s.Log.empty());
  FireEvent(to<&THISwitch::doTurnOff>(s.Switch), value);
  EXPECT_EQ(s.Log, (Journal{"changed", "off"}));
}

class CountTextScheme : public TScheme {
 public:
  CountTextScheme() {
    Text = make<THIConvertor>();
    Text->Mode = 0;
    Text->Width = 2;
    Out = make<Recorder>();
    Text->onText = toRecorder(Out);
  }
  std::string convert(TData value) {
    FireEvent(to<&THIConvertor::doConvert>(Text), value);
    // The recorder keeps earlier results, so a conversion that sends nothing would return the
    // previous text. Tests that care about this use a fresh scheme for each conversion.
    return Out->count() ? Show(Out->last()) : "nothing";
  }
  THIConvertor* Text;
  Recorder* Out;
};

using ConvertorTest = probes::GateTest;

TEST_F(ConvertorTest, WritesDecimalTextPaddedOnTheLeft) {
  struct Case {
    TData number;
    std::int32_t width;
    const char* pad;
    const char* expected;
  };
  // Width counts characters of the finished text, sign included: -5 has two, so width 4 adds two
  // zeros in front of the sign and gives 00-5. Only the first character of the pad text is used,
  // and a width that is already reached or negative adds nothing. INT32_MIN is listed because its
  // magnitude does not fit in 32 signed bits. The literal before the last 7 is split because a hex
  // escape would otherwise take the 7 as another digit.
  const Case cases[] = {
      {IntData(5), 2, "", "str 5"},  // the program's setting: no padding
      {IntData(5), 3, "0", "str 005"},
      {IntData(123), 2, "0", "str 123"},
      {IntData(-5), 4, "0", "str 00-5"},
      {IntData(7), 3, "xy", "str xx7"},
      {IntData(7), 3, "\xD0\x96", "str \xD0\x96\xD0\x96" "7"},  // a two-byte character counts once
      {IntData(7), -3, "0", "str 7"},
      {IntData(INT32_MIN), 0, "", "str -2147483648"},
      {TextData("42abc"), 0, "", "str 42"},
      {RealData(2.5), 0, "", "str 2"},
      {TData{}, 2, "", "str 0"},
  };
  for (const Case& c : cases) {
    CountTextScheme s;
    s.Text->Width = c.width;
    s.Text->PadChar = c.pad;
    EXPECT_EQ(s.convert(c.number), c.expected) << Show(c.number) << " width " << c.width;
  }
}

TEST_F(ConvertorTest, ANumberLinkWinsAndTheTextIsChained) {
  CountTextScheme s;
  Source number(IntData(31));
  // The link's 31 is converted instead of the event's 8, but the text still travels in the
  // caller's variable.
  s.Text->Number = to<&Source::Value>(&number);
  TData value = IntData(8);
  FireEvent(to<&THIConvertor::doConvert>(s.Text), value);
  EXPECT_EQ(Show(s.Out->last()), "str 31");
  EXPECT_EQ(s.Out->Calls[0].address, &value);
}

TEST_F(ConvertorTest, OtherModesSendNothing) {
  CountTextScheme s;
  s.Text->Mode = 1;
  EXPECT_EQ(s.convert(IntData(1)), "nothing");
}

}  // namespace
