// Bridges between pictures and QImage.
#include "platform/gfx/internal/bitmap_qt.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>

#include "tests/platform/bitmap_fixtures.h"

namespace {
using namespace bitmap_fixtures;
using platform::constImageView;
using platform::fromQImage;
using platform::imageView;
using platform::toQImage;

// Converts pictures to QImage and back, and wraps a picture's own memory in a QImage, checking
// each result byte by byte. The round trips start from random pictures, go through toQImage and
// fromQImage, and end in sameBytes, which wants equal format, size, palette and store, row padding
// included. Images that start on the Qt side show which picture format they turn into. The view
// tests paint through Qt and then read the picture, so they show whether both sides use one store.
bool sameBytes(const Bitmap& a, const Bitmap& b) {
  return a.format() == b.format() && a.width() == b.width() && a.height() == b.height() &&
         a.sizeInBytes() == b.sizeInBytes() && std::memcmp(a.bits(), b.bits(), a.sizeInBytes()) == 0 &&
         std::equal(a.palette().begin(), a.palette().end(), b.palette().begin(), b.palette().end());
}

TEST(BitmapQt, RoundTripsKeepEveryByte) {
  std::mt19937 rng(5);
  // The widths give 24-bit rows of 3, 6, 9 and 15 bytes, padded to 4, 8, 12 and 16, so a bridge
  // that assumes tightly packed rows fails here.
  for (PixelFormat f : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32, PixelFormat::Indexed8})
    for (int w : {1, 2, 3, 5}) {
      Bitmap b = randomPicture(w, 3, f, rng);
      // A new Indexed8 picture starts with a grey ramp, so only a palette of other colours shows
      // that the entries travel with the pixels. The mask keeps the unused top byte of each entry
      // at 0.
      if (f == PixelFormat::Indexed8) {
        std::vector<Color> palette(256);
        for (Color& c : palette) c = rng() & 0xFFFFFF;
        b.setPalette(palette);
      }
      const QImage image = toQImage(b);
      ASSERT_FALSE(image.isNull());
      if (f != PixelFormat::Bgra32) {  // Qt reads premultiplied pixels back un-premultiplied
        // The last pixel of the last row is reached only if both the stride and the row order are
        // right.
        const Color c = b.pixel(w - 1, 2);
        EXPECT_EQ(image.pixel(w - 1, 2), qRgb(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c))) << int(f);
      }
      EXPECT_TRUE(sameBytes(fromQImage(image), b)) << "format " << int(f) << " width " << w;
    }
  EXPECT_TRUE(fromQImage(QImage()).empty());
  EXPECT_TRUE(toQImage(Bitmap(0, 4)).isNull());
}

TEST(BitmapQt, OtherQtFormatsBecomeDeviceOrPremultipliedAlpha) {
  QImage straight(1, 1, QImage::Format_ARGB32);
  straight.setPixel(0, 0, qRgba(200, 100, 50, 128));
  const Bitmap alpha = fromQImage(straight);
  EXPECT_EQ(alpha.format(), PixelFormat::Bgra32);
  // Each colour byte is scaled by 128 / 255: 50 gives 25, 100 gives 50 and 200 gives 100.
  EXPECT_EQ(bgraAt(alpha, 0, 0), (Bgra{25, 50, 100, 128})) << "premultiplied";
  QImage rgb(1, 1, QImage::Format_RGB888);
  rgb.setPixel(0, 0, qRgb(1, 2, 3));
  const Bitmap device = fromQImage(rgb);
  EXPECT_EQ(device.format(), PixelFormat::Device);
  EXPECT_EQ(bgraAt(device, 0, 0), (Bgra{3, 2, 1, 0xFF}));
}

TEST(BitmapQt, ViewsShareThePicturesMemory) {
  for (PixelFormat f : {PixelFormat::Device, PixelFormat::Bgr24, PixelFormat::Bgra32}) {
    Bitmap b(4, 3, f);
    QImage view = imageView(b);
    ASSERT_FALSE(view.isNull()) << int(f);
    // constBits never detaches a QImage, so comparing the addresses cannot itself cause a copy.
    EXPECT_EQ(view.constBits(), b.bits()) << "no copy";
    {
      // The inner block ends the painter before the pixels are read.
      QPainter p(&view);
      p.fillRect(1, 1, 2, 1, QColor(10, 20, 30));
    }
    EXPECT_EQ(colors(b), grid({{0, 0, 0, 0}, {0, platform::MakeColor(10, 20, 30), platform::MakeColor(10, 20, 30), 0},
                               {0, 0, 0, 0}}))
        << int(f);

    // A read-only view copies before it is written to.
    const Bitmap before = b;
    QImage readOnly = constImageView(b);
    EXPECT_EQ(readOnly.constBits(), b.bits());
    {
      // Qt detaches an image made over constant data before it paints, so the white lands in a
      // private copy.
      QPainter p(&readOnly);
      p.fillRect(0, 0, 4, 3, Qt::white);
    }
    EXPECT_TRUE(sameBytes(b, before)) << int(f);
  }
  Bitmap indexed(2, 2, PixelFormat::Indexed8);
  // A palette picture gets no writable view; the null image is how callers learn of it, as with an
  // empty picture.
  EXPECT_TRUE(imageView(indexed).isNull());
  Bitmap empty;
  EXPECT_TRUE(imageView(empty).isNull());
}

}  // namespace
