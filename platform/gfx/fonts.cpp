/*
 * Takes font descriptions to QFonts in two steps: a window font becomes a FontSpec with its face
 * mapped and its size defaulted, and a FontSpec becomes a QFont for widgets or for drawing. Both
 * QFont builders share the face and style step and prefer a pixel height to a point size. The
 * drawing one turns points into pixels itself, using the screen's resolution.
 */
#include "platform/gfx/fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/gfx/internal/fonts_qt.h"
#include "platform/gfx/internal/qt_app.h"
#include "platform/gfx/internal/qt_text.h"

namespace platform {
namespace {

// Face and style bits; the size is the caller's.
QFont unsized(const FontSpec& font) {
  QFont q(toQString(font.family));
  q.setBold(font.bold);
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  q.setStrikeOut(font.strikeOut);
  return q;
}

}  // namespace

std::string mapFontFamily(std::string_view name) {
  if (name == "MS Sans Serif" || name == "Arial") return "Liberation Sans";
  if (name == "Impact") return "Liberation Sans Narrow";
  if (name == "Courier New") return "Liberation Mono";
  if (name == "Tahoma") return "DejaVu Sans";
  if (name == "Times New Roman") return "Liberation Serif";
  return std::string(name);
}

bool mappedFontIsBold(std::string_view name) { return name == "Impact"; }

FontSpec fontSpecOf(const WindowFont& font) {
  FontSpec spec;
  spec.family = mapFontFamily(font.name);
  spec.pointSize = font.pointSize > 0 ? font.pointSize : 8;
  // Asks about the name before mapping; the mapped family would no longer match.
  spec.bold = (font.style & kFontBold) || mappedFontIsBold(font.name);
  spec.italic = font.style & kFontItalic;
  spec.underline = font.style & kFontUnderline;
  spec.strikeOut = font.style & kFontStrikeOut;
  return spec;
}

int screenDpiY() {
  if (!haveGuiApplication()) return 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
}

// At 96 dpi, 8 points give (768 + 36) / 72 = 11 pixels, from an exact 10.67.
int pointsToPixels(int points) { return (points * screenDpiY() + 36) / 72; }

QFont toQFont(const FontSpec& font) {
  QFont q = unsized(font);
  if (font.pixelHeight > 0) q.setPixelSize(font.pixelHeight);
  else if (font.pointSize > 0) q.setPointSize(font.pointSize);
  return q;
}

QFont drawingQFont(const FontSpec& font) {
  QFont q = unsized(font);
  // With neither size above 0, Qt's default size stays. The floor of 1 below is there because Qt
  // refuses a pixel size of 0.
  if (font.pixelHeight > 0) q.setPixelSize(font.pixelHeight);
  else if (font.pointSize > 0) q.setPixelSize(std::max(1, pointsToPixels(font.pointSize)));
  q.setKerning(false);
  q.setStyleStrategy(QFont::NoAntialias);
  return q;
}

}  // namespace platform
