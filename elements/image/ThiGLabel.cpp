/*
 * Renders a text label into an off-screen picture, face_, and copies that picture to the window
 * when it paints. Text, hover and set-up changes end in render(), which rebuilds the face and asks
 * for a repaint; painting also rebuilds it when the sizes no longer match. A text gradient is made
 * by recolouring: the text is drawn in one marker colour, then face pixels of exactly that colour
 * take new colours from a gradient laid out in strip_. Nothing is rendered until setup() has set
 * ready_.
 */
#include "elements/image/ThiGLabel.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/core/text_codec.h"
#include "platform/gfx/text_placed.h"
#include "platform/gui/hover.h"

namespace glabel {
namespace {

std::uint8_t channel(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// Moves each channel percent of the way to white in integer arithmetic: 100 at 50 percent gives
// (50 * 155 + 100 * 100) / 100 = 177.
platform::Color Lighten(std::uint32_t color, int percent) {
  const platform::Color c = platform::resolveColor(color);
  auto lighten = [percent](int v) { return channel((percent * (255 - v) + 100 * v) / 100); };
  return platform::MakeColor(lighten(platform::RedOf(c)), lighten(platform::GreenOf(c)), lighten(platform::BlueOf(c)));
}

// Subtracts a fixed amount, not a percentage; the clamp stops at 0, so a channel of 60 darkened by
// 100 becomes 0.
platform::Color Darken(std::uint32_t color, int amount) {
  const platform::Color c = platform::resolveColor(color);
  auto darken = [amount](int v) { return channel(v - amount); };
  return platform::MakeColor(darken(platform::RedOf(c)), darken(platform::GreenOf(c)), darken(platform::BlueOf(c)));
}

void TwoColourFill(platform::Bitmap& surface, platform::Rect area, bool gradient, bool reverse, bool horizontal,
                   std::uint32_t dark, std::uint32_t base, int level) {
  // Without a gradient both ends stay the base colour, so dark, level and reverse have no effect.
  // With one, level 30 lightens the light end by 70 percent, and 100 or more leaves it at the base
  // colour.
  platform::Color light = platform::resolveColor(base);
  platform::Color far = light;
  if (gradient) {
    light = Lighten(base, std::max(0, 100 - level));
    far = platform::resolveColor(dark);
  }
  if (reverse) std::swap(light, far);
  platform::gradientFill(surface, area, light, far,
                         horizontal ? platform::GradientDirection::Horizontal : platform::GradientDirection::Vertical);
}

}  // namespace glabel

namespace {

// The characters of a UTF-8 text, one string each.
std::vector<std::string_view> characters(std::string_view utf8) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= utf8.size(); ++i) {
    // Cuts before each byte that is not a continuation byte (10xxxxxx): 41 C3 A9 gives a piece of
    // one byte and a piece of two. The size test comes first, so utf8[i] is not read past the end
    // and the last piece is still pushed. The pieces are views into the argument, which must
    // outlive them.
    if (i == utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      out.push_back(utf8.substr(start, i - start));
      start = i;
    }
  }
  return out;
}

}  // namespace

ThiGLabel::ThiGLabel(platform::Window* parent) : THIWin(parent) {}

// The window goes first, while the pictures its painting copies still exist.
ThiGLabel::~ThiGLabel() { control_.reset(); }

std::string ThiGLabel::shownText() const {
  std::string_view bytes = FText.view();
  // Without a zero byte find gives npos, and substr then keeps the whole text.
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string text = platform::displayTextOf(bytes);
  return text.empty() ? std::string(" ") : text;
}

platform::FontSpec ThiGLabel::fontSpec() const {
  const platform::WindowFont f = windowFont();
  platform::FontSpec spec;
  spec.family = platform::mapFontFamily(f.name);
  if (f.pointSize > 0) spec.pixelHeight = -FontHeight(f.pointSize);
  else spec.pointSize = 8;
  // Bold comes from the window font or the mapped family, while the three styles below come from
  // fontStyle_, the copy that hover() edits; that is how an underline on hover reaches the drawn
  // text.
  spec.bold = (f.style & platform::kFontBold) || platform::mappedFontIsBold(f.name);
  spec.italic = fontStyle_ & platform::kFontItalic;
  spec.underline = fontStyle_ & platform::kFontUnderline;
  spec.strikeOut = fontStyle_ & platform::kFontStrikeOut;
  return spec;
}

void ThiGLabel::setup() {
  if (FText.empty()) FText = " ";
  control_ = std::make_unique<platform::PictureBox>(parent_);
  const platform::WindowFont font = windowFont();
  box()->setFont(font);
  // Working copies: hover() changes these and leaves the window font alone.
  TextColor = font.color;
  fontStyle_ = font.style;
  box()->setPainter([this](platform::Bitmap& surface) { paint(surface); });
  box()->setOnClick([this] { FireEmpty(onClick); });
  // A HoverColor of 0 means no colour change, so hovering is tracked only when it would alter the
  // label.
  if (HoverColor != 0 || UnderlineOnHover) platform::setOnHover(*box(), [this](bool inside) { hover(inside); });
  applyBase(Visible != 0);
  ready_ = true;
  render();
}

void ThiGLabel::doSetText(TData& value, std::uint16_t) {
  FText = ReadText(value, Text, ByteString());
  if (FText.empty()) FText = " ";
  render();
}

void ThiGLabel::hover(bool inside) {
  if (inside) {
    if (HoverColor != 0) TextColor = HoverColor;
    if (UnderlineOnHover) fontStyle_ |= platform::kFontUnderline;
  } else {
    if (HoverColor != 0) TextColor = windowFont().color;
    if (UnderlineOnHover) fontStyle_ &= static_cast<std::uint8_t>(~platform::kFontUnderline);
  }
  render();
}

// The face picture 1:1 at (0, 0). A window whose size changed since the last rendering (its
// parent's layout, doSetWidth) renders first.
void ThiGLabel::paint(platform::Bitmap& surface) {
  // rendering_ is set while renderFace() may resize the window, so a paint arriving from that
  // resize does not start a second rendering inside the first.
  if (ready_ && !rendering_ && (face_.width() != surface.width() || face_.height() != surface.height())) renderFace();
  platform::fillRect(surface, platform::Rect{0, 0, surface.width(), surface.height()}, platform::resolveColor(Color));
  platform::blockCopy(surface, platform::Rect{0, 0, face_.width(), face_.height()}, face_, platform::Point{0, 0});
}

void ThiGLabel::render() {
  // A text set before setup() has finished is only stored; the render() at the end of setup()
  // shows it.
  if (!control_ || !ready_) return;
  renderFace();
  control_->repaint();
}

void ThiGLabel::autoSize(int textWidth, int textHeight) {
  platform::Window* w = control_.get();
  // Only a side the alignment leaves free follows the text: a Top label keeps its width and takes
  // the text's height.
  switch (static_cast<platform::Align>(Align)) {
    case platform::Align::None: w->setSize(textWidth, textHeight); break;
    case platform::Align::Top:
    case platform::Align::Bottom: w->setSize(w->width(), textHeight); break;
    case platform::Align::Left:
    case platform::Align::Right: w->setSize(textWidth, w->height()); break;
    default: break;  // filling the client area, or an alignment the platform does not know
  }
}

void ThiGLabel::renderFace() {
  platform::Window* w = control_.get();
  rendering_ = true;

  // 1-2. Measure; the quality is chosen when the text is drawn.
  const std::string text = shownText();
  const platform::FontSpec font = fontSpec();
  const platform::TextSize size = platform::measureText(text, font);
  const int tw = size.width, th = size.height;
  // 3. Take the text's size.
  if (AutoSize) autoSize(tw, th);
  // 4. The client rectangle.
  const int cw = w->clientWidth(), ch = w->clientHeight();
  const int l = 0, t = 0, r = cw, b = ch;
  // 5. New pictures.
  strip_.create(tw, th);
  face_.create(w->width(), w->height());

  // 6. Where the line lies by the alignment (it may stick out of a box smaller than the text).
  platform::Point at{l, t + (ch - th) / 2};
  // HAlign 1 is right, 2 centred, anything else left; VAlign 1 is top, 2 bottom, anything else
  // centred. A text 30 high centred in a client height of 20 starts at y = -5.
  if (HAlign == 1) at.x = r - tw;
  else if (HAlign == 2) at.x = l + (cw - tw) / 2;
  if (VAlign == 1) at.y = t;
  else if (VAlign == 2) at.y = b - th;
  const bool smooth = Antialias != 0;

  // 7. Background.
  glabel::TwoColourFill(face_, platform::Rect{0, 0, face_.width(), face_.height()}, BackGradient != 0,
                        BackGradientReverse != 0, BackGradientHorizontal != 0, glabel::Darken(Color, 100), Color,
                        BackLightLevel);
  // 8. Shadow, in the client rectangle moved by the offset.
  const platform::Point shadowAt{at.x + ShadowOffset, at.y + ShadowOffset};
  // Drawn after the background and before the text, so the text covers the shadow where they
  // overlap.
  platform::drawTextAt(face_, platform::Rect{l + ShadowOffset, t + ShadowOffset, cw, ch}, shadowAt, text, font,
                       platform::resolveColor(ShadowColor), smooth);
  // 9-10. The text in its dark colour (or plain in the text colour).
  const std::uint32_t dark =
      TextGradient ? glabel::Darken(TextColor, std::clamp(TextDarken, 0, 250)) : platform::resolveColor(TextColor);
  // This exact resolved colour is the marker applyTextGradient() searches for, so both must use
  // the same dark. Smoothed edge pixels that differ from it keep the colour drawn here.
  platform::drawTextAt(face_, platform::Rect{l, t, cw, ch}, at, text, font, platform::resolveColor(dark), smooth);

  // 11. The box the text gradient covers.
  const int boxHeight = std::min(th, ch), boxWidth = std::min(tw, cw);
  int y0 = t + (ch - boxHeight) / 2;
  if (VAlign == 1) y0 = t;
  else if (VAlign == 2) y0 = b - boxHeight;
  int x0 = l;
  if (HAlign == 1) x0 = r - boxWidth;
  else if (HAlign == 2) x0 = l + (cw - boxWidth) / 2;

  // 12. The text gradient.
  applyTextGradient(dark, x0, y0, cw, ch);
  rendering_ = false;
}

void ThiGLabel::applyTextGradient(std::uint32_t dark, int x0, int y0, int cw, int ch) {
  const int tw = strip_.width(), th = strip_.height();
  const platform::Color target = platform::resolveColor(dark);
  auto fill = [&](platform::Rect area, bool horizontal) {
    glabel::TwoColourFill(strip_, area, TextGradient != 0, GradientReverse != 0, horizontal, dark, TextColor,
                          TextLightLevel);
  };

  if (!HorizontalGradient) {
    const int rows = std::min(th, ch);
    // One column is enough, since a vertical gradient has a single colour per row.
    fill(platform::Rect{0, 0, 1, rows}, false);
    if (!TextGradient) return;
    // rows exceeds neither th nor ch, which keeps j inside the strip and y0 + j inside the client
    // height.
    for (int j = 0; j < rows; ++j) {
      const platform::Color colour = strip_.pixel(0, j);
      for (int x = 0; x < cw; ++x)
        if (face_.pixel(x, y0 + j) == target) face_.setPixel(x, y0 + j, colour);
    }
    return;
  }

  if (GradientPerLetter) {
    const std::string text = shownText();
    const platform::FontSpec font = fontSpec();
    int s = 0;
    for (std::string_view letter : characters(text)) {
      const int w = platform::measureText(letter, font).width;
      // Each letter gets a whole gradient of its own: widths 8 and 6 fill columns 0 to 7 and 8 to
      // 13. With tw = 12 the second is cut to 4 columns at the strip's end.
      fill(platform::Rect{s, 0, std::min(tw, s + w) - s, 1}, true);
      s += w;
    }
  } else {
    fill(platform::Rect{0, 0, std::min(tw, cw), 1}, true);
  }
  // Without a text gradient the text already has its final colour.
  if (!TextGradient) return;
  const int columns = std::min(cw, tw);
  for (int j = 0; j < columns; ++j) {
    const platform::Color colour = strip_.pixel(j, 0);
    // The full client height is scanned; the colour test, not the text's box, picks the pixels to
    // change.
    for (int y = 0; y < ch; ++y)
      if (face_.pixel(x0 + j, y) == target) face_.setPixel(x0 + j, y, colour);
  }
}
