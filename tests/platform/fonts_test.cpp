// A window font as the font that widgets show and pictures are drawn with.
#include <gtest/gtest.h>

#include "platform/gfx/fonts.h"

namespace {

// Each row fills a WindowFont and compares the whole FontSpec made from it. Known faces come out
// under a substitute family, while an unknown name passes through unchanged.
TEST(FontSpecOf, FaceStyleAndSize) {
  const struct {
    const char* name;
    int pointSize;
    std::uint8_t style;
    const char* family;
    int expectedPoints;
    bool bold, italic, underline, strikeOut;
  } rows[] = {
      {"MS Sans Serif", 8, 0, "Liberation Sans", 8, false, false, false, false},
      {"Impact", 20, 0, "Liberation Sans Narrow", 20, true, false, false, false},  // a heavy face
      {"Courier New", 10, platform::kFontBold, "Liberation Mono", 10, true, false, false, false},
      {"Tahoma", 8, platform::kFontItalic | platform::kFontUnderline | platform::kFontStrikeOut, "DejaVu Sans", 8,
       false, true, true, true},
      {"Some Face", 0, 0, "Some Face", 8, false, false, false, false},    // no size: 8 points
      {"Arial", -3, 0, "Liberation Sans", 8, false, false, false, false},  // no size: 8 points
  };
  for (const auto& r : rows) {
    // Names the row in every failure message, since the checks below are the same lines for all
    // rows.
    SCOPED_TRACE(r.name);
    platform::WindowFont font;
    font.name = r.name;
    font.pointSize = r.pointSize;
    font.style = r.style;
    const platform::FontSpec spec = platform::fontSpecOf(font);
    EXPECT_EQ(spec.family, r.family);
    EXPECT_EQ(spec.pointSize, r.expectedPoints);
    // The size stays in points, leaving the pixel height unset.
    EXPECT_EQ(spec.pixelHeight, 0);
    // Bold has two sources: the style bit, as for Courier New, or the face itself, as for Impact
    // with style 0.
    EXPECT_EQ(spec.bold, r.bold);
    EXPECT_EQ(spec.italic, r.italic);
    EXPECT_EQ(spec.underline, r.underline);
    EXPECT_EQ(spec.strikeOut, r.strikeOut);
  }
}

}  // namespace
