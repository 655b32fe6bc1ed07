#pragma once
#include <cstdint>
#include <vector>

#include "runtime/link.h"

// The base of every element kind: schemes own their elements through it.
class TElement {
 public:
  TElement() = default;
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;
  virtual ~TElement() = default;
};

// A variable number of event or data points of one kind (hub outputs, container points ...).
using TLinkArray = std::vector<TEventLink>;
