#pragma once
#include <string_view>

#include "platform/gfx/bitmap.h"

// Text placed by its caller: the caller works out where the line goes (from measureText) and
// this draws it there, with or without antialiasing.
namespace platform {

// Draws one line of UTF-8 text in one colour with a transparent background, the top-left corner
// of its line box (advance wide, ascent plus descent high, as measureText gives them) at
// `origin`, clipped to `clip` and to the picture. Without antialiasing every text pixel has
// exactly `color`, as with drawText; with it, edge pixels blend with what lies below. Works on
// Device, Bgra32 and Bgr24; returns false and draws nothing on Indexed8 or an empty picture.
bool drawTextAt(Bitmap& dst, Rect clip, Point origin, std::string_view utf8, const FontSpec& font, Color color,
                bool antialias);

}  // namespace platform
