/*
 * Carries values along the links between elements. Firing and reading both go through a swappable
 * routine pointer, which the gate sets either to the real routine or to one that does nothing. The
 * Fire helpers wrap a payload in a local value and fire that, while the Chain helpers only mark
 * the value they were given and leave the next call to the loop in realFire.
 */
#include "runtime/fire.h"

#include <atomic>

namespace {

void realFire(const TEventLink& link, TData& value) {
  // Held by value, so the call in progress keeps its own link even if a target rewires the field
  // it came from.
  TEventLink next = link;
  while (next.Target) {
    next.Target(next.Element, value, next.Index);
    if (!value.isChained()) return;
    // The flag comes off before the next call, so a target that does not chain again ends the
    // loop: 130 (128 + 2) travels on as 2, a plain string.
    value.Kind -= kChained;
    if (!value.Link) return;
    next = *value.Link;
  }
}

void realRead(const TEventLink& link, TData& dest) {
  if (link.Target) link.Target(link.Element, dest, link.Index);
}

void closedFire(const TEventLink&, TData&) {}
void closedRead(const TEventLink&, TData&) {}

using Routine = void (*)(const TEventLink&, TData&);
// Atomic because a worker thread may fire while the main thread opens or closes the gate.
std::atomic<Routine> g_fire{closedFire};
std::atomic<Routine> g_read{closedRead};

}  // namespace

void OpenGate() {
  g_fire.store(realFire, std::memory_order_release);
  g_read.store(realRead, std::memory_order_release);
}

void CloseGate() {
  g_fire.store(closedFire, std::memory_order_release);
  g_read.store(closedRead, std::memory_order_release);
}

bool IsGateOpen() { return g_fire.load(std::memory_order_acquire) == realFire; }

void FireEvent(const TEventLink& link, TData& value) { g_fire.load(std::memory_order_acquire)(link, value); }

void ReadData(const TEventLink& link, TData& dest) { g_read.load(std::memory_order_acquire)(link, dest); }

void FireValue(const TEventLink& link, const TData& value) {
  TData copy = value;
  FireEvent(link, copy);
}

void FireInteger(const TEventLink& link, std::int32_t n) {
  TData v = IntData(n);
  FireEvent(link, v);
}

void FireReal(const TEventLink& link, double x) {
  TData v = RealData(x);
  FireEvent(link, v);
}

void FireText(const TEventLink& link, const ByteString& s) {
  TData v = TextData(s);
  FireEvent(link, v);
}

void FireStream(const TEventLink& link, platform::Stream* s) {
  TData v = StreamData(s);
  FireEvent(link, v);
}

void FireBitmap(const TEventLink& link, platform::Bitmap* b) {
  TData v = BitmapData(b);
  FireEvent(link, v);
}

void FireEmpty(const TEventLink& link) {
  TData v;
  FireEvent(link, v);
}

void ChainEmpty(TData& value, const TEventLink& link) {
  value.Kind = kChained;
  value.Link = &link;
}

void ChainInteger(TData& value, const TEventLink& link, std::int32_t n) {
  value.Kind = kChained | kInteger;
  value.Int = n;
  value.Next = nullptr;
  value.Link = &link;
}

void ChainText(TData& value, const TEventLink& link, const ByteString& s) {
  value.Kind = kChained | kString;
  value.Text = s;
  value.Next = nullptr;
  value.Link = &link;
}

void ChainValue(TData& value, const TEventLink& link, const TData& source) {
  if (&value != &source) value = source;
  MarkChained(value, link);
}

void MarkChained(TData& value, const TEventLink& link) {
  // The kind must arrive without the flag: in eight bits 129 + 128 would wrap to 1 and the chain
  // would end.
  value.Kind += kChained;
  value.Link = &link;
}
