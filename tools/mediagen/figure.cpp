/*
 * Turns a figure shader into RGBA pixels by asking it once at each pixel's centre for coverage and
 * then, where covered, on a finer grid for colour.
 */
#include "figure.h"

namespace mediagen {

Image renderFigure(int width, int height, Rgb background, const FigureShader& shader, int ss) {
  Image out(width, height, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = out.at(x, y);
      Colour centre;
      if (!shader(x + 0.5, y + 0.5, centre)) {
        p[0] = background.r, p[1] = background.g, p[2] = background.b, p[3] = 0;
        continue;
      }
      Colour sum;
      int inside = 0;
      for (int j = 0; j < ss; ++j) {
        for (int i = 0; i < ss; ++i) {
          Colour c;
          if (shader(x + (i + 0.5) / ss, y + (j + 0.5) / ss, c)) {
            sum = add(sum, c);
            ++inside;
          }
        }
      }
      // Samples outside the figure don't count in the mean, so edge pixels take no background
      // tint. With an even ss none lies on the centre and all may miss; the centre's colour then
      // stands in.
      const Colour c = inside ? scale(sum, 1.0 / inside) : centre;
      p[0] = clampByte(c.r), p[1] = clampByte(c.g), p[2] = clampByte(c.b), p[3] = 255;
    }
  }
  return out;
}

}  // namespace mediagen
