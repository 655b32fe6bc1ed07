/*
 * Turns the picture read from Bitmap into FResult, asking the cache of earlier turns first and
 * computing only on a miss. The source is converted to 24-bit before the angle and colour are
 * read. When the source is FResult itself, the cache is emptied and bypassed.
 */
#include "elements/image/THIImg_Rotate.h"

#include "effects/rotate.h"
#include "platform/gui/window.h"

THIImg_Rotate::THIImg_Rotate() : FResult(1, 1, platform::PixelFormat::Bgr24) {}

void THIImg_Rotate::doRotate(TData& value, std::uint16_t) {
  platform::Bitmap* source = ReadBitmap(value, Bitmap, nullptr);
  if (!source || source->empty()) return;
  Source = source;
  if (source == &FResult) source->convert(platform::PixelFormat::Bgr24);
  else turns_.convertSource(*source);
  const double angle = ReadReal(value, Angle, FAngle);
  const std::int32_t back = ReadInteger(value, BackColor, static_cast<std::int32_t>(FBackColor));
  const platform::Color backColour = platform::resolveColor(static_cast<std::uint32_t>(back));
  if (source == &FResult) {
    turns_.clear();  // its own result turned again: the source changes as it is turned
    if (!effects::RotatePicture(*source, angle, backColour, FResult)) return;
  } else if (!turns_.take(*source, angle, backColour, FResult)) {
    // A failed turn returns here, so it is neither kept in the cache nor passed on.
    if (!effects::RotatePicture(*source, angle, backColour, FResult)) return;
    turns_.keep(angle, backColour, FResult);
  }
  ChainValue(value, onResult, BitmapData(&FResult));
}

void THIImg_Rotate::Result(TData& dest, std::uint16_t) { dest = BitmapData(&FResult); }
