#pragma once
#include <cstdint>

#include "runtime/data.h"

// Every work point and every var point of an element has this shape: it gets the event value
// (or, for a var point, the destination to fill) and the index of the link that called it.
using PointFn = void (*)(void* element, TData& value, std::uint16_t index);

// A link from an event point or data point to a work point or var point of another element.
// A plain value: copy it freely. Unconnected while Target is empty.
struct TEventLink {
  PointFn Target = nullptr;
  void* Element = nullptr;
  std::uint16_t Index = 0;

  bool connected() const { return Target != nullptr; }
};

namespace link_detail {
template <class>
struct PointOf;
template <class C>
struct PointOf<void (C::*)(TData&, std::uint16_t)> {
  using Class = C;
};
}  // namespace link_detail

// The link to point Op of element e, with point index `index`:
//   Timer->onTick = to<&THICounter::doStep>(Counter);
//   Gate->onChannel[1] = to<&THIEditMultiEx::doOut>(Face, 0);
// A misspelt point, or an element of another kind, does not compile.
template <auto Op>
TEventLink to(typename link_detail::PointOf<decltype(Op)>::Class* e, std::uint16_t index = 0) {
  using C = typename link_detail::PointOf<decltype(Op)>::Class;
  return TEventLink{[](void* el, TData& v, std::uint16_t i) { (static_cast<C*>(el)->*Op)(v, i); },
                    static_cast<void*>(e), index};
}
