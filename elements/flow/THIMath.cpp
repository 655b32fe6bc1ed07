/*
 * Does arithmetic on two doubles. The operation methods all go through compute, which leaves its
 * outcome in FResult and Error; onResult and the Result point then give it out as a real or a
 * rounded integer.
 */
#include "elements/flow/THIMath.h"

#include "runtime/convert.h"
#include "runtime/fire.h"
#include "runtime/read.h"

void THIMath::setResetValue(double v) {
  ResetValue = v;
  FResult = v;
  Error = 0;
}

void THIMath::compute(TData& value, std::int32_t operation) {
  // Tested before the operands are read, so an unknown operation leaves FResult and Error as they
  // were.
  if (operation < 0 || operation > 3) return;
  const double a = ReadReal(value, First, FirstDefault);
  const double b = ReadReal(value, Second, SecondDefault);
  switch (operation) {
    case 0: FResult = a + b; break;
    case 1: FResult = a - b; break;
    case 2: FResult = a * b; break;
    case 3:
      // True for negative zero too. Error is set before the event fires, so a handler that reads
      // Result gets an empty value.
      if (b == 0.0) {
        Error = 1;
        FResult = ResetValue;
        FireEmpty(onDivideByZero);
        return;
      }
      FResult = a / b;
      break;
    default: break;
  }
  Error = 0;
  if (RealResult)
    FireReal(onResult, FResult);
  else
    FireInteger(onResult, RoundToInteger(FResult));
}

TData THIMath::resultValue() const { return RealResult ? RealData(FResult) : IntData(RoundToInteger(FResult)); }

void THIMath::doCompute(TData& value, std::uint16_t) { compute(value, Operation); }
void THIMath::doAdd(TData& value, std::uint16_t) { compute(value, 0); }
void THIMath::doSubtract(TData& value, std::uint16_t) { compute(value, 1); }
void THIMath::doMultiply(TData& value, std::uint16_t) { compute(value, 2); }
void THIMath::doDivide(TData& value, std::uint16_t) { compute(value, 3); }

void THIMath::doReset(TData&, std::uint16_t) {
  FResult = ResetValue;
  Error = 0;
}

void THIMath::Result(TData& dest, std::uint16_t) { dest = Error ? TData{} : resultValue(); }
