#pragma once
#include <cstdint>

#include "runtime/element.h"

// Reads one item of an array value.
class THIArrayRW : public TElement {
 public:
  // Reads the array from Array (nothing linked or no array: nothing happens); the index from
  // Index (fallback the Index property, else the event value); gets that item into Item and
  // chains onItem with a copy of it. An index out of range sends nothing.
  void doRead(TData& value, std::uint16_t index);

  TData Item;    // the last item read
  TData FIndex;  // the fallback of the Index data point
  TEventLink Index;
  TEventLink Value;  // the item to write; this program only reads, so nothing uses it
  TEventLink Array;
  TEventLink onItem;
};
