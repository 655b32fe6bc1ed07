/*
 * Compares two operands and chains the value, copied before the reads can change it, to one of two
 * outputs.
 */
#include "elements/flow/THIIf_else.h"

#include "elements/flow/ValuesCompare.h"
#include "runtime/fire.h"
#include "runtime/read.h"

void THIIf_else::doTest(TData& value, std::uint16_t) {
  const TData kept = value;
  TData left;
  TData right;
  ReadValue(value, Left, &LeftDefault, left);
  ReadValue(value, Right, &RightDefault, right);
  ChainValue(value, ValuesCompare(left, right, Relation) ? onYes : onNo, kept);
}
