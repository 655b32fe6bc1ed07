#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "runtime/element.h"

namespace platform {
class Stream;
}

// Holds one JPEG file's data and sends it on as a picture, decoded on demand (platform/gfx/jpeg.h
// gives the decoding and the picture formats: 8-bit palette for greyscale, 24-bit for RGB,
// 32-bit for CMYK). Data that does not decode is dropped at its first sending: the previous
// picture stays and goes out instead, as after a load of a missing file.
class THIJpeg : public TElement {
 public:
  // name := FileName (fallback empty: unlinked, the event value is the name), expanded by
  // FullPath. A name that leads to no readable regular file changes nothing; otherwise the file's
  // data replace the held data.
  void doLoadFile(TData& value, std::uint16_t index);
  // Data loaded since the last sending are decoded first: decoded, their picture replaces the
  // element's; not, they are dropped. Then chains onPicture with the element's picture (its own
  // until the next decoded load; receivers copy it); nothing while there is none.
  void doSendPicture(TData& value, std::uint16_t index);
  // Build time: the stream's remaining bytes replace the held data, as a load does.
  void loadFromStream(platform::Stream& stream);

  TEventLink FileName;
  TEventLink onPicture;

 private:
  std::optional<std::vector<std::uint8_t>> FLoaded;  // loaded, not yet decoded
  std::unique_ptr<platform::Bitmap> FPicture;        // the last picture decoded
};
