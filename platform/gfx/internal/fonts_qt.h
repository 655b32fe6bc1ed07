#pragma once
// Font descriptions as QFonts.
#include "platform/core/internal/only_platform.h"

#include <QFont>

#include "platform/gfx/fonts.h"

namespace platform {

// Face, style bits and size (pixels when given, else points) of a description; what widgets use.
QFont toQFont(const FontSpec& font);
// The font that measures and draws text on pictures: the same, with points turned into whole
// pixels by pointsToPixels, never antialiased and without kerning (the advance of a string is
// the sum of those of its characters).
QFont drawingQFont(const FontSpec& font);

}  // namespace platform
