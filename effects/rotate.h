#pragma once
#include <cstdint>

#include "effects/simd_level.h"
#include "platform/gfx/bitmap.h"

namespace effects {

// Turning a picture about its centre by an angle in degrees, clockwise on the screen (rows grow
// downward). Quarter turns move pixels exactly; any other angle maps every source pixel forward
// to its nearest target pixel and writes it there and on the row below.
//
// Arithmetic (8-byte reals throughout, nearest(v) rounds to the nearest whole number with halves
// to even):
//   a := the angle brought into [0, 360); r := nearest(a).
//   r = 0, 90, 180, 270: a plain copy or 1, 2, 3 quarter turns; source (x, y) goes to
//     (H - 1 - y, x), (W - 1 - x, H - 1 - y), (y, W - 1 - x) respectively.
//   Otherwise c := cos(a * pi / 180), s := sin(a * pi / 180); the box of the turned picture and
//   its offsets come from RotationBoxFor; the result is Width x (Height + 2), filled with the
//   background colour, and then, row by row and left to right, source pixel (x, y) is written at
//     col := nearest(x * c - y * s - dx), row := nearest(x * s + y * c - dy)
//   and at (col, row + 1), each evaluated left to right; places outside the result are skipped
//   and later pixels overwrite earlier ones.

// The angle brought into [0, 360) as repeated subtraction (or addition) of 360 brings it there:
// that arithmetic is exact, so the value is the exact remainder; it may round up to 360 when a
// tiny negative angle is lifted. A non-finite angle gives 0.
double NormaliseAngle(double degrees);

// The whole number nearest to v, halves to even (v well inside the 32-bit range).
std::int32_t NearestInteger(double v);

// The bounding box of a turn that is not a quarter turn, for a normalised angle a.
struct RotationBox {
  double Cos = 1.0;
  double Sin = 0.0;
  std::int32_t Dx = 0;      // subtracted from the turned x
  std::int32_t Dy = 0;      // subtracted from the turned y
  std::int32_t Width = 0;   // NW
  std::int32_t Height = 0;  // NH; the turned picture is two rows higher
};

// The box by the quadrant of a (bounding box of the turned corners x' = x c - y s, y' = x s + y c):
//   a <= 90:       dx = nearest(-H s),      NW = |dx| + nearest(W c),  dy = 0,                  NH = nearest(W s + H c)
//   90 < a <= 180: dx = nearest(W c - H s), NW = |dx|,                 dy = nearest(H c),       NH = |dy| + nearest(W s)
//   180 < a <= 270: dx = nearest(W c),      NW = |dx| + nearest(-H s), dy = nearest(W s + H c), NH = |dy|
//   a > 270:       dx = 0,                  NW = nearest(W c - H s),   dy = nearest(W s),       NH = |dy| + nearest(H c)
RotationBox RotationBoxFor(double a, std::int32_t width, std::int32_t height);

// result becomes source turned by angle degrees, in the 24-bit layout; back (a plain 0x00BBGGRR
// colour) fills what the turned picture leaves uncovered. source is never changed (it may be
// result itself; a layout other than 24-bit is read through a converted copy). Returns false,
// leaving result empty, when source is empty or the turned picture is too large to hold.
// Every vector width gives the same bytes.
bool RotatePicture(const platform::Bitmap& source, double angle, platform::Color back, platform::Bitmap& result,
                   SimdLevel level = BestSimdLevel());

}  // namespace effects
