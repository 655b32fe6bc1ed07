/*
 * Samples one target pixel, using a 0 x 0 area just to carry the position, and keeps the colour
 * for later queries.
 */
#include "elements/image/THIImg_GetPoint.h"

void THIImg_GetPoint::doGetColor(TData& value, std::uint16_t) {
  if (takeTarget(value)) {
    readPosition(value, 0, 0);
    FColor = targetPixel(Bounds.x1, Bounds.y1);
  }
  releaseTarget();
  FireInteger(onColor, static_cast<std::int32_t>(FColor));
}

void THIImg_GetPoint::Color(TData& dest, std::uint16_t) { dest = IntData(static_cast<std::int32_t>(FColor)); }
