// Placed text through QPainter on a QImage view of the picture's own pixels.
#include "platform/gfx/text_placed.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/gfx/internal/bitmap_qt.h"
#include "platform/gfx/internal/fonts_qt.h"
#include "platform/gfx/internal/qt_app.h"
#include "platform/gfx/internal/qt_text.h"

namespace platform {

bool drawTextAt(Bitmap& dst, Rect clip, Point origin, std::string_view utf8, const FontSpec& font, Color color,
                bool antialias) {
  if (!haveGuiApplication()) return false;  // no font database
  if (dst.empty() || dst.format() == PixelFormat::Indexed8) return false;
  const QRect area = QRect(clip.x, clip.y, clip.width, clip.height) & QRect(0, 0, dst.width(), dst.height());
  // An empty area counts as success: nothing is drawn and the result is true. The clip's size is
  // tested on its own because QRect's intersection normalises a negative size and could give an
  // area that is not empty.
  if (clip.width <= 0 || clip.height <= 0 || area.isEmpty()) return true;

  QFont qfont = drawingQFont(font);
  if (antialias) qfont.setStyleStrategy(QFont::PreferAntialias);
  QImage view = imageView(dst);
  // Measured for the view, so the ascent fits the resolution the painter draws at.
  const QFontMetrics metrics(qfont, &view);
  QPainter painter(&view);
  painter.setRenderHint(QPainter::Antialiasing, antialias);
  painter.setRenderHint(QPainter::TextAntialiasing, antialias);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setClipRect(area);
  painter.setFont(qfont);
  painter.setPen(toQColor(color));
  // drawText takes the baseline, while origin is the top of the line: with y 10 and an ascent of
  // 12 the baseline is at 22.
  painter.drawText(QPoint(origin.x, origin.y + metrics.ascent()), toQString(utf8));
  return true;
}

}  // namespace platform
