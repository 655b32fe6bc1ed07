/*
 * Keeps loaded JPEG bytes apart from the decoded picture: loading only stores bytes, and
 * doSendPicture turns them into the bitmap it sends.
 */
#include "elements/media/THIJpeg.h"

#include <string>

#include "platform/core/stream.h"
#include "platform/gfx/jpeg.h"
#include "runtime/fire.h"
#include "runtime/paths.h"
#include "runtime/read.h"

void THIJpeg::doLoadFile(TData& value, std::uint16_t) {
  const std::string path = FullPath(ReadText(value, FileName, ByteString()).view());
  if (auto bytes = platform::readJpegFile(path)) FLoaded = std::move(*bytes);
}

void THIJpeg::doSendPicture(TData& value, std::uint16_t) {
  if (FLoaded) {
    auto decoded = std::make_unique<platform::Bitmap>();
    // A new object for every picture, so a pointer to the old one never names the new one.
    if (platform::decodeJpeg(*FLoaded, *decoded)) FPicture = std::move(decoded);
    // Dropped after success and failure alike, so the same bytes are not decoded again at the next
    // sending.
    FLoaded.reset();
  }
  if (FPicture) ChainValue(value, onPicture, BitmapData(FPicture.get()));
}

void THIJpeg::loadFromStream(platform::Stream& stream) {
  const std::int64_t left = stream.size() - stream.position();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(left > 0 ? left : 0));
  // The read's return value sets the final size, so a short read leaves no zero padding.
  bytes.resize(stream.read(bytes.data(), bytes.size()));
  FLoaded = std::move(bytes);
}
