#pragma once
#include <cstdint>
#include <string>

#include "elements/window/THIWin.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/controls.h"

// The colour operations of the gradient label, on the red, green and blue bytes of a colour
// (0x00BBGGRR; a system colour is resolved first).
namespace glabel {

// Each channel c becomes (p * (255 - c) + 100 * c) div 100, at most 255.
platform::Color Lighten(std::uint32_t color, int percent);
// Each channel c becomes max(0, c - amount), at most 255.
platform::Color Darken(std::uint32_t color, int amount);
// Fills a rectangle of `surface` with a two-colour gradient: with `gradient` on, from the light
// colour Lighten(base, max(0, 100 - level)) at the top-left to `dark` at the bottom-right
// (`reverse` swaps the ends); with it off, flat in `base`. Left to right when `horizontal`,
// else top to bottom.
void TwoColourFill(platform::Bitmap& surface, platform::Rect area, bool gradient, bool reverse, bool horizontal,
                   std::uint32_t dark, std::uint32_t base, int level);

}  // namespace glabel

// A child window showing one line of text over a background gradient, with a shadow, the text
// filled with a gradient from a lightened to a darkened text colour. It paints itself from a face
// picture that is rendered again whenever its text, size or look changes (and on hover when a
// hover colour or underline is set). Texts are shown up to their first zero byte, as UTF-8 when
// they are valid UTF-8 and as CP1251 otherwise; an empty text shows as one space.
//
// Defaults are the values both tag labels of the display window use; the font and the window
// properties of THIWin are set per label.
class ThiGLabel : public THIWin {
 public:
  explicit ThiGLabel(platform::Window* parent);
  ~ThiGLabel() override;

  // Properties.
  std::uint8_t HAlign = 2;  // 0 left, 1 right, 2 centre
  std::uint8_t VAlign = 0;  // 0 centre, 1 top, 2 bottom
  ByteString FText = "GLabel";  // the Text property (data point Text)
  std::uint8_t AutoSize = 1;
  std::int32_t ShadowOffset = 4;
  std::int32_t TextLightLevel = 80;
  std::uint32_t ShadowColor = platform::MakeColor(0, 0, 255);
  std::uint32_t HoverColor = 0;  // 0: none
  std::uint32_t TextColor = 0;   // the font colour, or HoverColor while hovered; set by setup
  std::uint8_t GradientReverse = 0;
  std::uint8_t HorizontalGradient = 0;
  std::uint8_t UnderlineOnHover = 0;
  std::uint8_t BackGradient = 1;
  std::uint8_t BackGradientReverse = 0;
  std::uint8_t BackGradientHorizontal = 0;
  std::int32_t BackLightLevel = 100;
  std::int32_t TextDarken = 100;
  std::uint8_t TextGradient = 1;
  std::uint8_t GradientPerLetter = 0;
  std::uint8_t Antialias = 0;

  TEventLink Text;     // data point: the text doSetText reads (no fallback)
  TEventLink onClick;  // empty value

  // Reads Text (unlinked: the event value); an empty text becomes one space; renders.
  void doSetText(TData& value, std::uint16_t index);

  // Creates the window, takes the font and its colour, installs the painting, click and (with a
  // hover colour or underline on hover) hover handlers, runs the base set-up and renders.
  void setup() override;

  // The face picture the window shows and the strip that held the last text gradient.
  const platform::Bitmap& face() const { return face_; }
  const platform::Bitmap& strip() const { return strip_; }
  // The text as drawn: cut at the first zero byte, decoded, one space when empty.
  std::string shownText() const;

 private:
  platform::PictureBox* box() const { return static_cast<platform::PictureBox*>(control_.get()); }
  platform::FontSpec fontSpec() const;
  // Rendering steps 1 to 12 into the face picture, then the repaint of the whole window.
  void render();
  void renderFace();
  void autoSize(int textWidth, int textHeight);
  void applyTextGradient(std::uint32_t darkColor, int boxLeft, int boxTop, int clientWidth, int clientHeight);
  void paint(platform::Bitmap& surface);
  void hover(bool inside);

  platform::Bitmap face_;
  platform::Bitmap strip_;
  std::uint8_t fontStyle_ = 0;  // the font's style bits, with the underline while hovered
  bool ready_ = false;          // set up: size changes render
  bool rendering_ = false;      // inside renderFace: a resize it makes does not render again
};
