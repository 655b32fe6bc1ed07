#pragma once
#include <cstdint>

#include "runtime/link.h"

namespace platform {
class Stream;
class Bitmap;
}  // namespace platform

// Data reads with fallback. Precedence: a connected link answers (unless it answers "no value"
// from across a container boundary); then a set fallback (non-zero, non-empty); then the event
// value, which the read consumes, so the next unlinked read of the same call finds it empty.
std::int32_t ReadInteger(TData& event, const TEventLink& link, std::int32_t fallback);
ByteString ReadText(TData& event, const TEventLink& link, const ByteString& fallback);
double ReadReal(TData& event, const TEventLink& link, double fallback);
platform::Stream* ReadStream(TData& event, const TEventLink& link, platform::Stream* fallback);
platform::Bitmap* ReadBitmap(TData& event, const TEventLink& link, platform::Bitmap* fallback);
void ReadValue(TData& event, const TEventLink& link, const TData* fallback, TData& out);
TArrayAccess* ReadArray(const TEventLink& link);
// The read across a container boundary: fills dest from a connected link without clearing it
// first, or marks it "no value" (kind 21) when nothing is linked.
void ForwardRead(TData& dest, const TEventLink& link);
// The event value's current item, consumed.
void TakeEventValue(TData& event, TData& out);
// Drops the event value's current item: the next item comes up, or the value becomes empty.
void ConsumeEventValue(TData& event);
