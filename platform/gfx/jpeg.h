#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

// JPEG pictures: reading a picture file whole and decoding it with libjpeg-turbo.
namespace platform {

// The largest picture decoded, in pixels (width x height): 64 million.
inline constexpr std::int64_t kJpegMaxPixels = 64'000'000;
// The largest file read whole: far more than a JPEG of kJpegMaxPixels needs, far less than would
// exhaust memory.
inline constexpr std::int64_t kJpegMaxFileBytes = std::int64_t{512} << 20;

// Decodes a whole JPEG held in memory into a new picture: full size, the library's default
// output colour space, accurate integer DCT, block smoothing on, progressive files in one go,
// orientation tags not read.
//  - One-component (greyscale) files: quantised to 236 grey levels by the library's one-pass
//    quantiser with its default Floyd-Steinberg dithering, into an Indexed8 picture whose palette
//    is the decoder's colour map (the entries past it black).
//  - Three-component files (YCbCr or RGB): RGB output as a Bgr24 picture.
//  - Four-component files (CMYK or YCCK): CMYK output as a Device picture, each channel
//    (255 - C)(255 - K) / 255 with C the ink of its channel, rounded; a file with an Adobe marker
//    stores the inks inverted (255 no ink), as Adobe's programs write them, so there it is C K / 255.
// Returns false and leaves `picture` untouched when the data is no JPEG libjpeg decodes (it
// reports an error), ends before the picture is complete (also where a marker cuts a scan's data
// short), has another number of components, or has more than kJpegMaxPixels pixels (refused
// before anything is allocated for it).
bool decodeJpeg(std::span<const std::uint8_t> data, Bitmap& picture);

// The whole contents of a regular file. nullopt when the name cannot be opened, names no regular
// file (a directory, a named pipe, a device: it is opened without blocking and its type checked
// before anything is read), is larger than kJpegMaxFileBytes, or reading fails.
std::optional<std::vector<std::uint8_t>> readJpegFile(const std::string& path);

}  // namespace platform
