// Text measuring and drawing, through QPainter on a QImage view of the picture's own pixels.
#include <QFontMetrics>
#include <QPainter>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/internal/bitmap_pixels.h"
#include "platform/gfx/internal/bitmap_qt.h"
#include "platform/gfx/internal/fonts_qt.h"
#include "platform/gfx/internal/qt_app.h"
#include "platform/gfx/internal/qt_text.h"

namespace platform {
namespace {

int alignmentFlags(HAlign h, VAlign v) {
  // TextSingleLine keeps a line break in the text from starting a second line, and Qt applies the
  // vertical alignment below only together with it.
  int flags = Qt::TextSingleLine;
  switch (h) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
  }
  switch (v) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
  }
  return flags;
}

}  // namespace

TextSize measureText(std::string_view utf8, const FontSpec& font) {
  if (!haveGuiApplication()) return {};  // no font database
  // Measured on the same kind of device the text is drawn on.
  const QImage device(1, 1, QImage::Format_RGB32);
  const QFontMetrics metrics(drawingQFont(font), &device);
  // The height belongs to the font and not to the characters, so an empty string measures 0 wide
  // but still one line high.
  return {metrics.horizontalAdvance(toQString(utf8)), metrics.height()};
}

bool drawText(Bitmap& dst, Rect box, std::string_view utf8, const FontSpec& font, Color color, HAlign hAlign,
              VAlign vAlign) {
  // Indexed8 has to be turned away here, since imageView gives only a null image for it.
  if (!haveGuiApplication() || dst.empty() || dst.format() == PixelFormat::Indexed8) return false;
  const pixels::Span1D cx = pixels::clip1D(box.x, box.width, dst.width());
  const pixels::Span1D cy = pixels::clip1D(box.y, box.height, dst.height());
  // A box with nothing visible counts as drawn, so false is left for pictures or a setup that
  // cannot take text.
  if (box.width <= 0 || box.height <= 0 || cx.count == 0 || cy.count == 0) return true;

  QImage view = imageView(dst);
  // Declared after the view, so the painter ends before the image it paints on goes away.
  QPainter painter(&view);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Clips to the visible part, but the text is laid out in the whole box so that its alignment
  // does not shift at an edge. A box at x = -10, 50 wide, on a picture 100 wide is clipped to x =
  // 0..39, while centred text still centres on x = 15.
  painter.setClipRect(QRect(box.x + cx.skip, box.y + cy.skip, cx.count, cy.count));
  painter.setFont(drawingQFont(font));
  painter.setPen(toQColor(color));
  painter.drawText(QRectF(box.x, box.y, box.width, box.height), alignmentFlags(hAlign, vAlign), toQString(utf8));
  return true;
}

}  // namespace platform
