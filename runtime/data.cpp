/*
 * Builds tagged values: each constructor starts from a blank TData and sets only the kind and its
 * one payload field, so object values just borrow the pointer they are given.
 */
#include "runtime/data.h"

#include <utility>

TData EmptyData() { return TData{}; }

TData IntData(std::int32_t n) {
  TData d;
  d.Kind = kInteger;
  d.Int = n;
  return d;
}

TData RealData(double x) {
  TData d;
  d.Kind = kReal;
  d.Real = x;
  return d;
}

TData TextData(ByteString s) {
  TData d;
  d.Kind = kString;
  d.Text = std::move(s);
  return d;
}

TData StreamData(platform::Stream* s) {
  TData d;
  d.Kind = kStream;
  d.Ref = s;
  return d;
}

TData BitmapData(platform::Bitmap* b) {
  TData d;
  d.Kind = kBitmap;
  d.Ref = b;
  return d;
}

TData ArrayData(TArrayAccess* a) {
  TData d;
  d.Kind = kArray;
  d.Ref = a;
  return d;
}

// Ref is still shared: the copy points to the same stream, bitmap or array as the source.
TData CopyData(const TData& source) {
  TData d = source;
  d.Link = nullptr;
  d.Next = nullptr;
  return d;
}

TFontRec MakeFont(std::string name, std::uint8_t size, std::uint8_t style, std::uint32_t color, std::uint8_t charSet) {
  return TFontRec{std::move(name), size, style, color, charSet};
}
