// The still picture element on arbitrary bytes: loaded as a file (an in-memory file reached by
// its /proc path), then sent. Whatever comes must be a whole picture of a format and size the
// decoder makes; bytes that do not decode leave the previous input's picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "elements/media/THIJpeg.h"
#include "fuzz/memory_file.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/jpeg.h"
#include "runtime/runtime.h"

namespace {


// Receives the sent picture and checks it is whole.
class Check : public TElement {
 public:
  void doPicture(TData& value, std::uint16_t) {
    const platform::Bitmap* b = value.bitmap();
    if ((value.Kind & ~kChained) != kBitmap || !b || b->empty()) __builtin_trap();
    if (std::int64_t{b->width()} * b->height() > platform::kJpegMaxPixels) __builtin_trap();
    const bool palette = b->format() == platform::PixelFormat::Indexed8;
    if (!palette && b->format() != platform::PixelFormat::Bgr24 && b->format() != platform::PixelFormat::Device)
      __builtin_trap();
    if (palette != (b->palette().size() == 256)) __builtin_trap();
    if (b->sizeInBytes() < static_cast<std::size_t>(b->stride()) * static_cast<std::size_t>(b->height())) __builtin_trap();
    // The last byte of rows down the picture: the rows are all there to read.
    unsigned sum = 0;
    for (int y = 0; y < b->height(); y += 1 + b->height() / 64) sum += b->row(y)[b->stride() - 1];
    sink = sum;
  }
  volatile unsigned sink = 0;
};

}  // namespace

// This target is built without the platform's application object (application.cpp brings the
// audio device and signal handling along); the folder lookups ask whether one exists, and in the
// fuzzer none does.
namespace platform {
bool haveGuiApplication() { return false; }
}  // namespace platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = fuzz_support::memoryFileHolding(data, size);
  if (fd < 0) return 0;
  OpenGate();
  static THIJpeg jpeg;
  static Check check;
  jpeg.onPicture = to<&Check::doPicture>(&check);
  TData name = TextData(fuzz_support::memoryFileName(fd));
  FireEvent(to<&THIJpeg::doLoadFile>(&jpeg), name);
  TData none;
  FireEvent(to<&THIJpeg::doSendPicture>(&jpeg), none);
  return 0;
}
