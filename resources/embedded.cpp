#include "resources/embedded.h"

#include <cstdint>

// Start and size of each embedded file (defined in the generated media_blobs.cpp).
#define MIREL_MEDIA_SYMBOLS(name)                                                  \
  extern "C" __attribute__((visibility("hidden"))) const std::uint8_t name[];     \
  extern "C" __attribute__((visibility("hidden"))) const std::uint64_t name##_size;
MIREL_MEDIA_SYMBOLS(mirel_media_stream0)
MIREL_MEDIA_SYMBOLS(mirel_media_stream1)
MIREL_MEDIA_SYMBOLS(mirel_media_stream2)
MIREL_MEDIA_SYMBOLS(mirel_media_bitmap0)
MIREL_MEDIA_SYMBOLS(mirel_media_bitmap1)
MIREL_MEDIA_SYMBOLS(mirel_media_asma)
#undef MIREL_MEDIA_SYMBOLS

namespace resources {

std::span<const platform::ResourceEntry> embeddedResources() {
  using platform::ResourceEntry;
  static const ResourceEntry table[] = {
      {"STREAM0", platform::kResourceData, mirel_media_stream0, mirel_media_stream0_size},      // the track (MP3)
      {"STREAM1", platform::kResourceData, mirel_media_stream1, mirel_media_stream1_size},      // the video (AVI)
      {"STREAM2", platform::kResourceData, mirel_media_stream2, mirel_media_stream2_size},      // the photograph (JPEG)
      {"BITMAP0", platform::kResourceBitmap, mirel_media_bitmap0, mirel_media_bitmap0_size},    // first moving picture
      {"BITMAP1", platform::kResourceBitmap, mirel_media_bitmap1, mirel_media_bitmap1_size},    // second moving picture
      {"ASMA", platform::kResourceIconGroup, mirel_media_asma, mirel_media_asma_size},          // the icon
  };
  return table;
}

}  // namespace resources
