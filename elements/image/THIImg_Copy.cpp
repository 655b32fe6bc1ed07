#include "elements/image/THIImg_Copy.h"

#include <memory>

#include "platform/gui/window.h"

THIImg_Copy::Rectangle THIImg_Copy::readRectangle(TData& value) {
  Rectangle r{};
  r.x = ReadInteger(value, X, FX);
  r.y = ReadInteger(value, Y, FY);
  r.width = ReadInteger(value, Width, FWidth);
  r.height = ReadInteger(value, Height, FHeight);
  return r;
}

void THIImg_Copy::doCopy(TData& value, std::uint16_t) {
  const platform::Bitmap* source = ReadBitmap(value, Source, nullptr);
  if (!source || source->empty()) return;
  const Rectangle r = readRectangle(value);
  // A rectangle inside the source is copied over every pixel; one reaching outside keeps black
  // where it does.
  const bool inside = r.x >= 0 && r.y >= 0 && r.width <= source->width() - r.x && r.height <= source->height() - r.y;
  std::unique_ptr<platform::Bitmap> retired =
      FResult.renew(r.width, r.height, source, inside ? ResultPicture::Fill::None : ResultPicture::Fill::Black);
  platform::Bitmap& result = *FResult.get();
  if (result.empty()) return;
  platform::blockCopy(result, platform::Rect{0, 0, result.width(), result.height()}, *source,
                      platform::Point{r.x, r.y});
  retired.reset();
  FireBitmap(onResult, &result);
}

void THIImg_Copy::doCopyWindow(TData& value, std::uint16_t) {
  const platform::Handle window = ReadInteger(value, Source, 0);
  const Rectangle r = readRectangle(value);
  // The result is never the source here: a window's pixels are read into it. A rectangle inside
  // the window's client area (the screen's, for 0) gets every pixel from it, so it is not
  // blackened first.
  const int areaWidth = window == 0 ? platform::screenWidth() : platform::windowClientWidth(window);
  const int areaHeight = window == 0 ? platform::screenHeight() : platform::windowClientHeight(window);
  const bool inside = r.x >= 0 && r.y >= 0 && r.width <= areaWidth - r.x && r.height <= areaHeight - r.y;
  WindowCopy& last = lastWindowCopy_;
  const bool sameCopy = FResult.get() && last.window == window && last.rectangle == r &&
                        FResult.get()->contentVersion() == last.written;
  if (platform::windowUnchanged(window, last.stamp) && sameCopy) {
    platform::Bitmap& result = *FResult.get();
    if (!result.empty()) FireBitmap(onResult, &result);
    return;
  }
  (void)FResult.renew(r.width, r.height, nullptr, inside ? ResultPicture::Fill::None : ResultPicture::Fill::Black);
  platform::Bitmap& result = *FResult.get();
  last.window = window;
  last.rectangle = r;
  if (!result.empty()) platform::copyWindowRect(window, r.x, r.y, result.width(), result.height(), result, 0, 0);
  last.written = result.contentVersion();
  if (!result.empty()) FireBitmap(onResult, &result);
}

void THIImg_Copy::Result(TData& dest, std::uint16_t) { FResult.read(dest); }
