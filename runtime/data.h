#pragma once
#include <cstdint>
#include <string>

#include "runtime/byte_string.h"

namespace platform {
class Stream;
class Bitmap;
}  // namespace platform
struct TEventLink;
struct TArrayAccess;

// Kind codes of a value.
enum : std::uint8_t {
  kNone = 0,
  kInteger = 1,
  kString = 2,
  kReal = 7,
  kStream = 10,
  kBitmap = 11,
  kArray = 13,
  kNoValue = 21,   // a read across a container boundary found nothing linked there
  kChained = 128,  // added to a kind: the value goes on to Link after the current call
};

// The tagged value every event carries and every data read returns. It owns only its Text;
// streams, bitmaps and arrays are references to objects their creators own.
struct TData {
  std::uint8_t Kind = kNone;
  std::int32_t Int = 0;
  ByteString Text;
  double Real = 0.0;
  const TEventLink* Link = nullptr;  // while chained: the link the fire routine calls next
  const TData* Next = nullptr;       // the following item of a multi-item value
  void* Ref = nullptr;               // the object of a stream, bitmap or array value

  platform::Stream* stream() const { return static_cast<platform::Stream*>(Ref); }
  platform::Bitmap* bitmap() const { return static_cast<platform::Bitmap*>(Ref); }
  TArrayAccess* array() const { return static_cast<TArrayAccess*>(Ref); }
  bool isChained() const { return (Kind & kChained) != 0; }
};

// Value constructors: kind and payload, with Link and Next clear.
TData EmptyData();
TData IntData(std::int32_t n);
TData RealData(double x);
TData TextData(ByteString s);
TData StreamData(platform::Stream* s);
TData BitmapData(platform::Bitmap* b);
TData ArrayData(TArrayAccess* a);
// A copy of source with Link and Next cleared.
TData CopyData(const TData& source);

// The operations behind an array value. The owner of the array fills the slots it offers;
// the others stay the do-nothing defaults so every slot may be called.
struct TArrayAccess {
  void* Element = nullptr;
  void (*SetItem)(void* element, TData& index, TData& item) = [](void*, TData&, TData&) {};
  bool (*GetItem)(void* element, TData& index, TData& item) = [](void*, TData&, TData&) { return false; };
  std::int32_t (*Count)(void* element) = [](void*) -> std::int32_t { return 0; };
  void (*AddItem)(void* element, TData& item) = [](void*, TData&) {};
};

// A font as window elements take it.
struct TFontRec {
  std::string Name;
  std::uint8_t Size = 0;
  std::uint8_t Style = 0;
  std::uint32_t Color = 0;
  std::uint8_t CharSet = 1;
};
TFontRec MakeFont(std::string name, std::uint8_t size, std::uint8_t style, std::uint32_t color, std::uint8_t charSet);
