#include "elements/flow/THIHub.h"

#include "runtime/fire.h"

void THIHub::setOutputs(std::uint8_t n) {
  onOut.resize(n);
  Outputs = n;
}

void THIHub::doFanOut(TData& value, std::uint16_t) {
  // The count is the property, the links are the array: never fire past the array's end.
  for (std::size_t i = 0; i < Outputs && i < onOut.size(); ++i) FireValue(onOut[i], value);
}
