#pragma once
#include <functional>

#include "image.h"

namespace mediagen {

struct Colour {
  double r = 0, g = 0, b = 0;
};

inline Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour scale(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Colour add(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// The colour of a figure at a point (pixel units, y down); false outside the figure.
using FigureShader = std::function<bool(double x, double y, Colour& out)>;

// Renders a figure on a flat background as an RGBA picture. Whether a pixel belongs to the figure
// is decided at its centre, so the edge against the background stays hard (the program keys on
// the background colour); inside, colours are averaged over ss × ss samples. Alpha marks the
// figure: 255 inside, 0 on the background.
Image renderFigure(int width, int height, Rgb background, const FigureShader& shader, int ss);

}  // namespace mediagen
