#pragma once
#include <cstdint>

#include "runtime/element.h"

// One arithmetic operation on two operands: 0 add, 1 subtract, 2 multiply, 3 divide.
class THIMath : public TElement {
 public:
  // The values of Operation.
  enum : std::int32_t { kAdd = 0, kSubtract = 1, kMultiply = 2, kDivide = 3 };

  // ResetValue := Result := v; Error := 0.
  void setResetValue(double v);

  // Reads First (fallback FirstDefault), then Second (fallback SecondDefault), applies the
  // operation chosen by Operation and fires onResult. Dividing by 0 sets Error, resets Result
  // and fires onDivideByZero instead. An Operation outside 0..3 computes and fires nothing.
  void doCompute(TData& value, std::uint16_t index);
  // The same, each with its own operation whatever Operation says; a scheme links the one that
  // matches the element's Operation.
  void doAdd(TData& value, std::uint16_t index);
  void doSubtract(TData& value, std::uint16_t index);
  void doMultiply(TData& value, std::uint16_t index);
  void doDivide(TData& value, std::uint16_t index);
  // Result := ResetValue; Error := 0; nothing fires.
  void doReset(TData& value, std::uint16_t index);
  // Var point: empty while Error is set; else the real Result (RealResult set) or its nearest integer.
  void Result(TData& dest, std::uint16_t index);

  std::uint8_t Error = 0;
  double FResult = 0.0;
  double ResetValue = 0.0;
  std::int32_t Operation = 0;
  double FirstDefault = 0.0;
  double SecondDefault = 0.0;
  std::uint8_t RealResult = 0;
  TEventLink onResult;
  TEventLink onDivideByZero;
  TEventLink First;
  TEventLink Second;

 private:
  void compute(TData& value, std::int32_t operation);
  TData resultValue() const;
};
