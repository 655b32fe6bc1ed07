#pragma once
#include <cstdint>

#include "runtime/link.h"

namespace platform {
class Stream;
class Bitmap;
}  // namespace platform

// --- The event gate -------------------------------------------------------------------------
// While closed (from program load until the top-level form starts, and again after the main
// window closes), firing does nothing and every linked read leaves its destination as it was.
void OpenGate();
void CloseGate();
bool IsGateOpen();

// --- Firing -----------------------------------------------------------------------------------
// The fire routine: calls the link's target with the value itself, then follows the chain the
// targets left in it (see ChainValue) in a loop, with constant stack depth.
void FireEvent(const TEventLink& link, TData& value);
// The read routine: calls the link's var point into dest; an unconnected link leaves dest alone.
void ReadData(const TEventLink& link, TData& dest);

void FireValue(const TEventLink& link, const TData& value);  // fires a copy
void FireInteger(const TEventLink& link, std::int32_t n);
void FireReal(const TEventLink& link, double x);
void FireText(const TEventLink& link, const ByteString& s);
void FireStream(const TEventLink& link, platform::Stream* s);
void FireBitmap(const TEventLink& link, platform::Bitmap* b);
void FireEmpty(const TEventLink& link);

// --- Chaining ---------------------------------------------------------------------------------
// A work point whose last act is to pass a value on writes it into the event value it got and
// names the event link; its caller's fire routine then calls that link. The link must outlive
// the call (it is always a field of the element).
void ChainEmpty(TData& value, const TEventLink& link);
void ChainInteger(TData& value, const TEventLink& link, std::int32_t n);
void ChainText(TData& value, const TEventLink& link, const ByteString& s);
void ChainValue(TData& value, const TEventLink& link, const TData& source);
void MarkChained(TData& value, const TEventLink& link);
