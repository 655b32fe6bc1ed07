/*
 * Saves an image as PNG through Qt, choosing the pixel format by channel count.
 */
#include <QImage>
#include <QString>

#include "image.h"

namespace mediagen {

bool savePng(const Image& image, const std::string& path) {
  QImage::Format format = image.channels == 1   ? QImage::Format_Grayscale8
                          : image.channels == 3 ? QImage::Format_RGB888
                                                : QImage::Format_RGBA8888;
  // The row length is passed explicitly because QImage otherwise expects rows padded to 32 bits.
  QImage view(image.pixels.data(), image.width, image.height, image.width * image.channels, format);
  return view.save(QString::fromStdString(path), "PNG");
}

}  // namespace mediagen
