#pragma once
// Shared by the video player, video element and video scheme tests: the parent window the video
// is shown in, the built-in video as a file, and comparisons of what read-back gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/resources.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "tests/support/audio_pcm.h"

namespace video_fixtures {

// A hidden, frameless white form of that client size, as the video buffer window is.
inline std::unique_ptr<platform::Form> whiteParent(int width = 400, int height = 400) {
  auto form = std::make_unique<platform::Form>();
  form->setBorderStyle(0);
  form->setColor(0xFFFFFF);
  form->setBounds(0, 0, width, height);
  return form;
}

// The built-in video (STREAM1) written to <folder>/builtin.avi.
inline std::string builtInVideo(const std::string& folder) {
  const std::string path = folder + "/builtin.avi";
  EXPECT_TRUE(test_support::writeFile(path, platform::findResource("STREAM1", platform::kResourceData)));
  return path;
}

// The whole client area of a window as read-back composes it.
inline platform::Bitmap readBack(platform::Handle window) {
  platform::Bitmap out(platform::windowClientWidth(window), platform::windowClientHeight(window));
  platform::copyWindowRect(window, 0, 0, out.width(), out.height(), out, 0, 0);
  return out;
}

// True when every pixel of rows [top, bottom) of the picture is white.
inline bool rowsWhite(const platform::Bitmap& b, int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) != 0xFFFFFF) return false;
  return true;
}

// True when no pixel of row y is white.
inline bool rowHasNoWhite(const platform::Bitmap& b, int y) {
  for (int x = 0; x < b.width(); ++x)
    if (b.pixel(x, y) == 0xFFFFFF) return false;
  return true;
}

// The largest difference of one colour channel between the w x h picture `ref` and the same-sized
// area at (x, y) of `b`, and the mean difference over all channels.
struct Difference {
  int largest = 0;
  double mean = 0;
};
inline Difference compareArea(const platform::Bitmap& b, int x0, int y0, const platform::Bitmap& ref) {
  Difference d;
  long sum = 0;
  for (int y = 0; y < ref.height(); ++y)
    for (int x = 0; x < ref.width(); ++x) {
      const platform::Color p = b.pixel(x0 + x, y0 + y), q = ref.pixel(x, y);
      for (int shift : {0, 8, 16}) {
        const int diff = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
        d.largest = std::max(d.largest, diff);
        sum += diff;
      }
    }
  d.mean = static_cast<double>(sum) / (3.0 * ref.width() * ref.height());
  return d;
}

// Channels within `tolerance` of each other.
inline bool near(platform::Color a, platform::Color b, int tolerance = 2) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

}  // namespace video_fixtures
