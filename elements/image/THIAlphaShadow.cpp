#include "elements/image/THIAlphaShadow.h"

#include "effects/alpha_shadow.h"
#include "platform/gui/window.h"

void THIAlphaShadow::doShadow(TData& value, std::uint16_t) {
  const platform::Bitmap* picture = ReadBitmap(value, Bitmap, nullptr);
  effects::ShadowSettings settings;
  settings.ShiftX = ReadInteger(value, ShiftX, FShiftX);
  settings.ShiftY = ReadInteger(value, ShiftY, FShiftY);
  const std::int32_t key = ReadInteger(value, KeyColor, static_cast<std::int32_t>(FKeyColor));
  settings.Key = platform::resolveColor(static_cast<std::uint32_t>(key));
  settings.Blur = ReadReal(value, Blur, FBlur);
  settings.Opacity = static_cast<std::uint8_t>(ReadInteger(value, Opacity, FOpacity) & 0xFF);
  if (!picture || picture->empty()) return;
  if (picture == &FResult) {
    alphas_.forgetLent();  // keyed again in place: the kept picture lent to it changes
    if (!effects::AlphaShadowPicture(*picture, settings, FResult)) return;
  } else if (!alphas_.take(*picture, settings, FResult)) {
    if (!effects::AlphaShadowPicture(*picture, settings, FResult)) return;
    alphas_.keep(FResult);
  }
  ChainValue(value, onResult, BitmapData(&FResult));
}

void THIAlphaShadow::Result(TData& dest, std::uint16_t) {
  dest = FResult.empty() ? EmptyData() : BitmapData(&FResult);
}
