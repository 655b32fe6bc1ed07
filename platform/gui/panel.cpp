/*
 * Draws a panel's face, two nested bevels and centred text into the window's surface, which the
 * widget then shows. The setters store their values and ask for a repaint. The drawing works
 * inwards on one shrinking rectangle: outer bevel, border, inner bevel, text.
 */
#include <QFrame>
#include <algorithm>

#include "platform/gui/controls.h"
#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {

using PanelWidget = SurfaceHooked<QFrame>;

// One pixel-wide rings of a bevel, outermost first: the right column and bottom row of each ring
// take `lowerRight`, the rest `upperLeft`. Returns the rectangle inside the bevel.
Rect drawBevel(Bitmap& s, Rect r, int width, Color upperLeft, Color lowerRight) {
  // Stops once the rectangle is used up: width 3 on a 4x4 area draws rings of 4x4 and 2x2, then
  // skips the third.
  for (int i = 0; i < width && r.width > 0 && r.height > 0; ++i) {
    fillRect(s, Rect{r.x, r.y, r.width, 1}, upperLeft);
    fillRect(s, Rect{r.x, r.y, 1, r.height}, upperLeft);
    // Drawn after the upper-left lines, so the top right and bottom left corners get lowerRight.
    fillRect(s, Rect{r.x + r.width - 1, r.y, 1, r.height}, lowerRight);
    fillRect(s, Rect{r.x, r.y + r.height - 1, r.width, 1}, lowerRight);
    r = Rect{r.x + 1, r.y + 1, r.width - 2, r.height - 2};
  }
  return r;
}

}  // namespace

Panel::Panel(Window* parent) : SurfaceWindow(parent) {
  auto* w = new PanelWidget(widgetOf(parent));
  w->impl = d_.get();
  w->clickOnRelease = true;
  w->setFrameStyle(QFrame::NoFrame);
  registerWindow(this, w);
}

void Panel::setBevels(Bevel outer, int borderWidth, Bevel inner, int bevelWidth) {
  outer_ = outer;
  borderWidth_ = std::max(0, borderWidth);
  inner_ = inner;
  bevelWidth_ = std::max(0, bevelWidth);
  repaint();
}

void Panel::setText(std::string_view text) {
  d_->text = std::string(text);
  repaint();
}

void Panel::paintBackground(Bitmap& s) {
  const Color face = resolveColor(color());
  const Color dark = resolveColor(SystemColor(16));
  const Color light = resolveColor(SystemColor(20));
  fillRect(s, Rect{0, 0, s.width(), s.height()}, face);
  Rect r{0, 0, s.width(), s.height()};
  auto bevel = [&](Bevel kind) {
    if (kind == Bevel::Lowered) r = drawBevel(s, r, bevelWidth_, dark, light);
    else if (kind == Bevel::Raised) r = drawBevel(s, r, bevelWidth_, light, dark);
  };
  bevel(outer_);
  // A 100x40 panel with bevels of 1 and a border of 2 goes to 98x38, 94x34 and then 92x32. Too
  // wide a border makes the size negative, for which neither the inner bevel nor the text is
  // drawn.
  r = Rect{r.x + borderWidth_, r.y + borderWidth_, r.width - 2 * borderWidth_, r.height - 2 * borderWidth_};
  bevel(inner_);
  if (!d_->text.empty() && r.width > 0 && r.height > 0)
    drawText(s, r, d_->text, fontSpecOf(font()), resolveColor(font().color), HAlign::Center, VAlign::Center);
}

}  // namespace platform
