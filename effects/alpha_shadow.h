#pragma once
#include <cstdint>

#include "effects/blur.h"
#include "platform/gfx/bitmap.h"

namespace effects {

// Keying a picture by colour into a premultiplied 32-bit alpha picture, with an optional soft
// shadow of its opaque part laid into the transparent part.
struct ShadowSettings {
  std::int32_t ShiftX = 0;    // where the shadow's silhouette lies, relative to the picture
  std::int32_t ShiftY = 0;
  platform::Color Key = 0;    // the transparent colour, plain 0x00BBGGRR
  double Blur = 0.0;          // sigma of the shadow's blur; 0 makes no shadow
  std::uint8_t Opacity = 0;   // shadow strength, 0 to 255
};

// result becomes a Bgra32 picture of the picture's size:
//   a pixel whose colour is not the key keeps its colour bytes, alpha 255;
//   a key-coloured pixel is (0, 0, 0, e): e = 0 without a shadow (Blur 0), otherwise
//     e = (blue byte of the blur of C at that place) * Opacity div 255,
//   where C is a black 24-bit picture of that size with, from (ShiftX, ShiftY) on and clipped
//   to it, every place (x, y) painted white when picture pixel (x - ShiftX, y - ShiftY) is not
//   the key (and left black when it is); the blur is the parallel Gaussian blur with sigma Blur.
//   Places the shifted silhouette does not reach cast no shadow.
// That is the mask-and-invert construction of the keying kind step by step; the shadow is
// skipped where it cannot change a byte (no key pixel, or Opacity 0). The picture is never
// changed (it may be result itself); result's pixel store is reused when it has the size.
// blur says how the shadow's blur runs, and its Level also picks the vectors of the keying;
// every choice gives the same bytes. Returns false, leaving result empty, when the picture is
// empty or its alpha picture too large to hold.
bool AlphaShadowPicture(const platform::Bitmap& picture, const ShadowSettings& settings, platform::Bitmap& result,
                        const BlurOptions& blur = {});

}  // namespace effects
