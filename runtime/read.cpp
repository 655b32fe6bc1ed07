/*
 * Fetches the inputs of a work point from up to three sources in turn: a link, a preset fallback
 * and the event value. The scalar and object reads ask the link through readLinked and move on
 * only when it is unconnected or reports kNoValue. Taking the event value also consumes it, so the
 * order of a caller's reads decides which item each one gets.
 */
#include "runtime/read.h"

#include "runtime/convert.h"
#include "runtime/fire.h"

void ConsumeEventValue(TData& event) {
  if (event.Next) {
    // The copy brings the next item's own Next along, so repeated calls walk the whole list.
    const TData next = *event.Next;
    event = next;
  } else {
    event.Kind = kNone;
  }
}

namespace {

// Step 1 of every read with fallback: true when a connected link gave an answer.
bool readLinked(const TEventLink& link, TData& answer) {
  if (!link.connected()) return false;
  // A closed gate or a target that writes nothing leaves kNone, which still counts as an answer:
  // the caller gets 0, empty text or null, not its fallback.
  answer.Kind = kNone;
  ReadData(link, answer);
  return answer.Kind != kNoValue;
}

// Steps 2 to 4 for the scalar reads: the fallback when set, else the event value, consumed.
template <class T, class Convert>
T fallBack(TData& event, const T& fallback, bool fallbackSet, Convert convert) {
  if (fallbackSet || event.Kind == kNone) return fallback;
  // Converted first, because consuming overwrites the event.
  T result = convert(event);
  ConsumeEventValue(event);
  return result;
}

}  // namespace

std::int32_t ReadInteger(TData& event, const TEventLink& link, std::int32_t fallback) {
  TData answer;
  if (readLinked(link, answer)) return ToInteger(answer);
  // A fallback of 0 counts as unset: with no link and an event holding the text "12", the result
  // is 12.
  return fallBack(event, fallback, fallback != 0, [](const TData& v) { return ToInteger(v); });
}

ByteString ReadText(TData& event, const TEventLink& link, const ByteString& fallback) {
  TData answer;
  if (readLinked(link, answer)) return ToText(answer);
  return fallBack(event, fallback, !fallback.empty(), [](const TData& v) { return ToText(v); });
}

double ReadReal(TData& event, const TEventLink& link, double fallback) {
  TData answer;
  if (readLinked(link, answer)) return ToReal(answer);
  return fallBack(event, fallback, fallback != 0.0, [](const TData& v) { return ToReal(v); });
}

namespace {
template <class T>
T* readObject(TData& event, const TEventLink& link, T* fallback, std::uint8_t kind) {
  TData answer;
  if (readLinked(link, answer)) return answer.Kind == kind ? static_cast<T*>(answer.Ref) : nullptr;
  // Unlike in the scalar reads, an event value of another kind is left in place for a later read.
  if (fallback || event.Kind != kind) return fallback;
  T* result = static_cast<T*>(event.Ref);
  ConsumeEventValue(event);
  return result;
}
}  // namespace

platform::Stream* ReadStream(TData& event, const TEventLink& link, platform::Stream* fallback) {
  return readObject(event, link, fallback, kStream);
}

platform::Bitmap* ReadBitmap(TData& event, const TEventLink& link, platform::Bitmap* fallback) {
  return readObject(event, link, fallback, kBitmap);
}

void ReadValue(TData& event, const TEventLink& link, const TData* fallback, TData& out) {
  if (link.connected()) {
    out = TData{};
    ReadData(link, out);
    out.Next = nullptr;
    if (out.Kind != kNoValue) return;
  }
  if (fallback && fallback->Kind != kNone) {
    out = *fallback;
    return;
  }
  out = event;
  out.Next = nullptr;
  // Without this, an empty event that still has a Next would have that item brought up by the
  // consuming step.
  if (event.Kind == kNone) event.Next = nullptr;
  ConsumeEventValue(event);
}

TArrayAccess* ReadArray(const TEventLink& link) {
  if (!link.connected()) return nullptr;
  TData answer;
  ReadData(link, answer);
  return answer.Kind == kArray ? answer.array() : nullptr;
}

void ForwardRead(TData& dest, const TEventLink& link) {
  if (link.connected())
    ReadData(link, dest);
  else
    dest.Kind = kNoValue;
}

// With a blank link and no fallback, ReadValue goes straight to its last step.
void TakeEventValue(TData& event, TData& out) { ReadValue(event, TEventLink{}, nullptr, out); }
