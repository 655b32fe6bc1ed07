#include "elements/image/THIDraw2P.h"

namespace {
std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
}  // namespace

void THIDraw2P::readPosition(TData& event, std::int32_t width, std::int32_t height) {
  const std::int32_t x = ReadInteger(event, X, FX);
  const std::int32_t y = ReadInteger(event, Y, FY);
  setArea(x, y, wrapAdd(x, width), wrapAdd(y, height));
}
