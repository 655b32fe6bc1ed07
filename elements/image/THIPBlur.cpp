/*
 * Blurs the incoming picture into Result through a replaceable function pointer and chains a
 * reference to Result.
 */
#include "elements/image/THIPBlur.h"

#include "effects/blur.h"

namespace {
// Has the exact signature of TBlurRoutine, so its address can be stored in BlurRoutine.
void parallelBlur(const platform::Bitmap& source, platform::Bitmap& dest, double sigma) {
  effects::ParallelGaussianBlur(source, dest, sigma);
}
}  // namespace

THIPBlur::THIPBlur() : BlurRoutine(parallelBlur) {}

void THIPBlur::doBlur(TData& value, std::uint16_t) {
  const platform::Bitmap* picture = ReadBitmap(value, Picture, nullptr);
  if (!picture || picture->empty()) return;
  // The call below falls back to parallelBlur if BlurRoutine was set to null.
  const std::int32_t strength = ReadInteger(value, Strength, FStrength);
  (BlurRoutine ? BlurRoutine : parallelBlur)(*picture, Result, static_cast<double>(strength));
  ChainValue(value, onResult, BitmapData(&Result));
}
