/*
 * Checks an arithmetic element: its operations and rounding, where its operands come from, and how
 * it behaves after a division by zero. A scheme wires the result and the zero report to two
 * recorders with a shared log, so a test can tell which one fired. The outcome is looked at in two
 * ways, as the value sent by the event and as the value read back through Result. The two differ
 * after an error, when nothing new is sent and Result reads empty.
 */
#include <gtest/gtest.h>

#include "elements/flow/THIMath.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using probes::Journal;
using probes::Recorder;
using probes::Show;
using probes::Source;
using probes::toRecorder;

class MathScheme : public TScheme {
 public:
  explicit MathScheme(std::int32_t operation, std::uint8_t realResult = 0) {
    Math = make<THIMath>();
    Math->Operation = operation;
    Math->RealResult = realResult;
    Result = make<Recorder>("result", &Log);
    ByZero = make<Recorder>("zero", &Log);
    Math->onResult = toRecorder(Result);
    Math->onDivideByZero = toRecorder(ByZero);
  }
  // Computes with both operands from links.
  std::string compute(TData a, TData b) {
    Source first(std::move(a));
    Source second(std::move(b));
    // The sources are locals of this call, so the links to them must be cleared before it returns
    // or they would dangle.
    Math->First = to<&Source::Value>(&first);
    Math->Second = to<&Source::Value>(&second);
    TData value;
    FireEvent(to<&THIMath::doCompute>(Math), value);
    Math->First = Math->Second = TEventLink{};
    // This is the last result ever recorded, so after a failed operation it is the earlier one;
    // "nothing" means none has arrived yet.
    return Result->count() ? Show(Result->last()) : "nothing";
  }
  std::string result() const {
    // A number no test expects, so a Result that wrote nothing would be noticed.
    TData r = IntData(12345);
    Math->Result(r, 0);
    return Show(r);
  }
  Journal Log;
  THIMath* Math;
  Recorder* Result;
  Recorder* ByZero;
};

using MathTest = probes::GateTest;

TEST_F(MathTest, OperationsAndTheirRounding) {
  struct Case {
    std::int32_t operation;
    std::uint8_t realResult;
    TData a, b;
    const char* expected;
  };
  // Rounding comes last, on the result and not on the operands: -4 times 2.5 is -10, while a 2.5
  // rounded to 2 first would give -8. RealResult skips the rounding.
  const Case cases[] = {
      {0, 0, IntData(2), IntData(3), "int 5"},
      {0, 1, RealData(0.25), IntData(1), "real 1.25"},
      {1, 0, IntData(2), IntData(3), "int -1"},
      {1, 0, TextData("10"), IntData(1), "int 9"},
      {2, 0, IntData(-4), RealData(2.5), "int -10"},
      {2, 1, RealData(1.5), RealData(1.5), "real 2.25"},
      {3, 0, IntData(5), IntData(2), "int 2"},   // 2.5: ties to even
      {3, 0, IntData(7), IntData(2), "int 4"},   // 3.5
      {3, 0, IntData(-5), IntData(2), "int -2"},
      {3, 1, IntData(1), IntData(4), "real 0.25"},
      {3, 0, IntData(1920), IntData(7), "int 274"},  // 274.28...
  };
  for (const Case& c : cases) {
    MathScheme s(c.operation, c.realResult);
    EXPECT_EQ(s.compute(c.a, c.b), c.expected) << "operation " << c.operation;
    EXPECT_EQ(s.result(), c.expected) << "operation " << c.operation;
  }
}

TEST_F(MathTest, DivisionByZeroResetsAndReportsInsteadOfAResult) {
  MathScheme s(3);
  s.Math->setResetValue(9);
  EXPECT_EQ(s.compute(IntData(8), IntData(4)), "int 2");
  // Empties the shared log but not the recorder's calls, which is why the next compute still shows
  // the old 2.
  s.Log.clear();

  EXPECT_EQ(s.compute(IntData(8), IntData(0)), "int 2");  // no new result
  EXPECT_EQ(s.Log, (Journal{"zero"}));
  EXPECT_EQ(Show(s.ByZero->last()), "empty");
  EXPECT_EQ(s.Math->Error, 1);
  // The reset value is already in place, but Result stays empty while Error is set. Once doReset
  // clears the error the 9 can be read.
  EXPECT_EQ(s.Math->FResult, 9.0);
  EXPECT_EQ(s.result(), "empty");

  // The next good operation clears the error.
  EXPECT_EQ(s.compute(IntData(9), IntData(3)), "int 3");
  EXPECT_EQ(s.Math->Error, 0);
  EXPECT_EQ(s.result(), "int 3");

  // doReset also clears it, and sends nothing.
  s.compute(IntData(1), RealData(0.0));
  s.Log.clear();
  TData value;
  FireEvent(to<&THIMath::doReset>(s.Math), value);
  EXPECT_TRUE(s.Log.empty());
  EXPECT_EQ(s.result(), "int 9");
}

TEST_F(MathTest, OnlyTheFirstUnsetOperandTakesTheEventValue) {
  MathScheme s(1);  // a - b
  // A default other than 0 counts as set, so Second keeps its 1 and the event's 5 goes to First: 5
  // - 1 = 4.
  s.Math->SecondDefault = 1;
  TData value = IntData(5);
  FireEvent(to<&THIMath::doCompute>(s.Math), value);
  EXPECT_EQ(Show(s.Result->last()), "int 4");
  EXPECT_EQ(Show(value), "empty");  // taken by First
  EXPECT_NE(s.Result->Calls[0].address, &value);  // a plain fire, not a chain

  // Second falls back to its 0, which gives 5 - 0 = 5.
  s.Math->SecondDefault = 0;  // both unset: First takes the value, Second finds it gone
  value = IntData(5);
  FireEvent(to<&THIMath::doCompute>(s.Math), value);
  EXPECT_EQ(Show(s.Result->last()), "int 5");

  s.Math->FirstDefault = 10;  // First set: Second takes the value
  value = IntData(3);
  FireEvent(to<&THIMath::doCompute>(s.Math), value);
  EXPECT_EQ(Show(s.Result->last()), "int 7");
}

TEST_F(MathTest, FirstIsReadBeforeSecond) {
  MathScheme s(0);
  Journal reads;
  Source first(IntData(1), "first", &reads);
  Source second(IntData(2), "second", &reads);
  s.Math->First = to<&Source::Value>(&first);
  s.Math->Second = to<&Source::Value>(&second);
  TData value;
  FireEvent(to<&THIMath::doCompute>(s.Math), value);
  EXPECT_EQ(reads, (Journal{"first", "second"}));
}

TEST_F(MathTest, EachNamedOperationIsItsOwnRoutine) {
  // Operation steers doCompute alone. The last two results are both 6 / 3 = 2, once by name and
  // once through Operation.
  MathScheme s(3);  // doCompute would divide
  s.Math->FirstDefault = 6;
  s.Math->SecondDefault = 3;
  TData value;
  FireEvent(to<&THIMath::doAdd>(s.Math), value);
  FireEvent(to<&THIMath::doSubtract>(s.Math), value);
  FireEvent(to<&THIMath::doMultiply>(s.Math), value);
  FireEvent(to<&THIMath::doDivide>(s.Math), value);
  FireEvent(to<&THIMath::doCompute>(s.Math), value);
  EXPECT_EQ(s.Result->shown(), (std::vector<std::string>{"int 9", "int 3", "int 18", "int 2", "int 2"}));
}

TEST_F(MathTest, AnUnknownOperationLeavesEverythingAsItWas) {
  MathScheme s(4);
  Source first(IntData(1));
  s.Math->First = to<&Source::Value>(&first);
  s.Math->setResetValue(2.5);
  TData value = IntData(3);
  FireEvent(to<&THIMath::doCompute>(s.Math), value);
  EXPECT_TRUE(s.Log.empty());
  // The operation is checked before any operand is read: the link is untouched and the event value
  // is not consumed.
  EXPECT_EQ(first.Reads, 0);
  EXPECT_EQ(Show(value), "int 3");
  // The reset value 2.5 read as an integer; the tie goes to the even 2.
  EXPECT_EQ(s.result(), "int 2");
}

TEST_F(MathTest, SetResetValueSetsTheResultAndClearsTheError) {
  MathScheme s(2, 1);
  s.compute(IntData(1), IntData(0));  // multiplying by 0 is no error
  EXPECT_EQ(s.result(), "real 0");
  // Set by hand, so the test shows that setResetValue clears the error without a division or
  // doReset.
  s.Math->Error = 1;
  s.Math->setResetValue(-1.5);
  EXPECT_EQ(s.result(), "real -1.5");
  EXPECT_EQ(s.Math->ResetValue, -1.5);
}

}  // namespace
