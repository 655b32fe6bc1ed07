#include "runtime/fonts.h"

#include "platform/gfx/fonts.h"

namespace {
int g_dpiY = 0;  // asked on first use
}  // namespace

int FontHeight(int points) {
  if (g_dpiY == 0) g_dpiY = platform::screenDpiY();
  return (points * g_dpiY + 36) / -72;
}
