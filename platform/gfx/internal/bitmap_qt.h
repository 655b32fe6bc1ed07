#pragma once
// Bridges between platform::Bitmap and Qt, for platform code only (window surfaces, text).
// Elements include platform/gfx/bitmap.h, never this header.
#include "platform/core/internal/only_platform.h"

#include <QColor>
#include <QImage>

#include "platform/gfx/bitmap.h"

namespace platform {

// A colour of the program (0x00BBGGRR) as an opaque QColor, and back (alpha dropped).
inline QColor toQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline Color fromQColor(const QColor& c) { return MakeColor(c.red(), c.green(), c.blue()); }

// A QImage over the picture's own pixels, no copy: Device as RGB32, Bgra32 as
// ARGB32_Premultiplied, Bgr24 as BGR888. Painting on it paints on the picture. It stays valid
// while the picture keeps its size and layout. A null image for Indexed8 and empty pictures.
QImage imageView(Bitmap& bitmap);
// The same over a picture that must not change: Qt copies the pixels before any write.
QImage constImageView(const Bitmap& bitmap);

// A deep copy in the matching Qt format (Indexed8 as Indexed8 with the palette as colour table).
QImage toQImage(const Bitmap& bitmap);
// A deep copy of a QImage: RGB32 gives Device, ARGB32_Premultiplied Bgra32, BGR888 Bgr24,
// Indexed8 Indexed8; other formats are first converted by Qt to ARGB32_Premultiplied when they
// have alpha, else to RGB32. A null image gives an empty picture.
Bitmap fromQImage(const QImage& image);

}  // namespace platform
