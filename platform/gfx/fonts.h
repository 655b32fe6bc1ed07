#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/bitmap.h"

// Fonts as the window kinds describe them, and the one way from such a description to the font
// that widgets show and pictures are drawn with.
namespace platform {

// Font style bits.
enum : std::uint8_t { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

// A font as the window kinds take it. The face goes through mapFontFamily; the character set
// is kept for the record only (every text here is Unicode).
struct WindowFont {
  std::string name = "MS Sans Serif";
  int pointSize = 8;
  std::uint8_t style = 0;
  Color color = 0;
  std::uint8_t charSet = 1;
};

// The face asked of fontconfig for a face name of the program:
//   "MS Sans Serif", "Arial" -> "Liberation Sans"; "Impact" -> "Liberation Sans Narrow" (bold,
//   the closest condensed heavy sans on the system); "Courier New" -> "Liberation Mono";
//   "Tahoma" -> "DejaVu Sans"; "Times New Roman" -> "Liberation Serif"; any other name as it is.
std::string mapFontFamily(std::string_view name);
// True when the face stands in for a face that is heavier than its regular style (Impact).
bool mappedFontIsBold(std::string_view name);

// The font of a window font: the mapped face, bold when the style says so or the face stands in
// for a heavier one, the other style bits, and the point size (8 when it is not above 0).
FontSpec fontSpecOf(const WindowFont& font);

// A size in points as whole pixels at the screen's vertical resolution, rounded to nearest with
// halves up: (points * dpi + 36) / 72. The character height of a point size everywhere here.
int pointsToPixels(int points);

// The screen's vertical resolution in dots per inch (96 when no screen is known).
int screenDpiY();

}  // namespace platform
