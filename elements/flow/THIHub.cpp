/*
 * Resizes the list of outputs and fires them in index order.
 */
#include "elements/flow/THIHub.h"

#include "runtime/fire.h"

void THIHub::setOutputs(std::uint8_t n) {
  onOut.resize(n);
}

void THIHub::doFanOut(TData& value, std::uint16_t) {
  for (const TEventLink& out : onOut) FireValue(out, value);
}
