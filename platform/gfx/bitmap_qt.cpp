/*
 * Carries pictures between Bitmap and QImage, either by lending the pixels or by copying them. The
 * two view functions wrap the bitmap's own bytes, so the bitmap must outlive the view and keep its
 * pixel store meanwhile. The other two copy row by row and return a picture independent of its
 * source. Both ways rely on the same pairing of layouts, in which the bytes of a pixel need no
 * reordering.
 */
#include "platform/gfx/internal/bitmap_qt.h"

#include <QList>
#include <cstring>

namespace platform {
namespace {

QImage::Format qtFormatOf(PixelFormat format) {
  switch (format) {
    case PixelFormat::Device: return QImage::Format_RGB32;
    case PixelFormat::Bgra32: return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat::Bgr24: return QImage::Format_BGR888;
    case PixelFormat::Indexed8: return QImage::Format_Indexed8;
  }
  return QImage::Format_Invalid;
}

// A QImage wrapped around indexed bytes would have no colour table, so Indexed8 gets no view;
// toQImage copies the palette along instead.
bool viewable(const Bitmap& bitmap) { return !bitmap.empty() && bitmap.format() != PixelFormat::Indexed8; }

// Red and blue trade places: Color has red in the low byte, QRgb has blue there, so 0x000000FF
// becomes 0xFFFF0000.
QRgb toQRgb(Color c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }
Color fromQRgb(QRgb c) { return MakeColor(qRed(c), qGreen(c), qBlue(c)); }

}  // namespace

QImage imageView(Bitmap& bitmap) {
  if (!viewable(bitmap)) return {};
  // The non-const bits() marks the contents as changed and ends any sharing first, so painting on
  // the view can't alter another picture's pixels.
  return QImage(bitmap.bits(), bitmap.width(), bitmap.height(), bitmap.stride(), qtFormatOf(bitmap.format()));
}

QImage constImageView(const Bitmap& bitmap) {
  if (!viewable(bitmap)) return {};
  // The const pointer selects QImage's read-only constructor: changing the image makes it detach
  // into its own copy.
  return QImage(bitmap.bits(), bitmap.width(), bitmap.height(), bitmap.stride(), qtFormatOf(bitmap.format()));
}

QImage toQImage(const Bitmap& bitmap) {
  if (bitmap.empty()) return {};
  QImage image(bitmap.width(), bitmap.height(), qtFormatOf(bitmap.format()));
  if (image.isNull()) return {};
  // Only pixel bytes are copied, not row padding, since each side has its own stride: a Bgr24 row
  // 5 wide copies 15 of its 16 bytes.
  const std::size_t bytes = static_cast<std::size_t>(bitmap.width()) * bitmap.bytesPerPixel();
  for (int y = 0; y < bitmap.height(); ++y) std::memcpy(image.scanLine(y), bitmap.row(y), bytes);
  if (bitmap.format() == PixelFormat::Indexed8) {
    QList<QRgb> table;
    for (Color c : bitmap.palette()) table.push_back(toQRgb(c));
    image.setColorTable(table);
  }
  return image;
}

Bitmap fromQImage(const QImage& image) {
  if (image.isNull()) return {};
  PixelFormat format;
  QImage source = image;
  switch (image.format()) {
    case QImage::Format_RGB32: format = PixelFormat::Device; break;
    case QImage::Format_ARGB32_Premultiplied: format = PixelFormat::Bgra32; break;
    case QImage::Format_BGR888: format = PixelFormat::Bgr24; break;
    case QImage::Format_Indexed8: format = PixelFormat::Indexed8; break;
    default:
      if (image.hasAlphaChannel()) {
        // Bgra32 is drawn as premultiplied, so straight alpha must be multiplied in: red 200 at
        // alpha 128 becomes 100.
        source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        format = PixelFormat::Bgra32;
      } else {
        source = image.convertToFormat(QImage::Format_RGB32);
        format = PixelFormat::Device;
      }
  }
  Bitmap bitmap;
  // A size the bitmap can't hold gives an empty picture.
  if (!bitmap.create(source.width(), source.height(), format)) return {};
  const std::size_t bytes = static_cast<std::size_t>(bitmap.width()) * bitmap.bytesPerPixel();
  for (int y = 0; y < bitmap.height(); ++y) std::memcpy(bitmap.row(y), source.constScanLine(y), bytes);
  if (format == PixelFormat::Device) {
    // Qt keeps 0xFF in the fourth byte of RGB32 too, but only by convention: make sure of it.
    for (int y = 0; y < bitmap.height(); ++y) {
      std::uint8_t* line = bitmap.row(y);
      for (int x = 0; x < bitmap.width(); ++x) line[x * 4 + 3] = 0xFF;
    }
  }
  if (format == PixelFormat::Indexed8) {
    std::vector<Color> palette;
    for (QRgb c : source.colorTable()) palette.push_back(fromQRgb(c));
    bitmap.setPalette(palette);
    // An index beyond a short colour table reads as black, as the missing entries are.
  }
  return bitmap;
}

}  // namespace platform
