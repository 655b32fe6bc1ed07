// The program's colour convention resolved against the application palette.
#include <QGuiApplication>
#include <QPalette>

#include "platform/gfx/internal/bitmap_qt.h"
#include "platform/gui/window.h"

namespace platform {

// Without kSystemColorFlag the value is a colour itself, cut to its low 24 bits. With the flag,
// the low byte is an index that picks a palette role, and the bits between are ignored.
Color resolveColor(std::uint32_t programColor) {
  if (!(programColor & kSystemColorFlag)) return programColor & 0x00FFFFFFu;
  const int index = static_cast<int>(programColor & 0xFF);
  if (index == 255) return 0;
  // Read anew on each call, so a changed application palette takes effect at the next one.
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
    case 5: return fromQColor(pal.color(QPalette::Base));
    case 8: return fromQColor(pal.color(QPalette::WindowText));
    case 13: return fromQColor(pal.color(QPalette::Highlight));
    case 14: return fromQColor(pal.color(QPalette::HighlightedText));
    case 15: return fromQColor(pal.color(QPalette::Button));
    case 16: return fromQColor(pal.color(QPalette::Dark));
    case 18: return fromQColor(pal.color(QPalette::ButtonText));
    case 20: return fromQColor(pal.color(QPalette::Light));
    case 23: return fromQColor(pal.color(QPalette::ToolTipText));
    case 24: return fromQColor(pal.color(QPalette::ToolTipBase));
    // An index without a case of its own gets the window background.
    default: return fromQColor(pal.color(QPalette::Window));
  }
}

}  // namespace platform
