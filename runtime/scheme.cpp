/*
 * Tears a scheme down from the newest element to the oldest, popping one at a time because vector
 * destruction promises no order.
 */
#include "runtime/scheme.h"

TScheme* SchemeRoot = nullptr;

TScheme::~TScheme() {
  while (!elements_.empty()) elements_.pop_back();
  if (SchemeRoot == this) SchemeRoot = nullptr;
}
