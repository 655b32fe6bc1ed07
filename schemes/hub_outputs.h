#pragma once
#include <cstdint>

#include "elements/flow/THIHub.h"

// A hub as the schemes make it, its number of outputs set: Hub = withOutputs(make<THIHub>(), 2);
inline THIHub* withOutputs(THIHub* hub, std::uint8_t outputs) {
  hub->setOutputs(outputs);
  return hub;
}
