#include "elements/media/THIDirectShowPlayer.h"

#include <cmath>
#include <cstdlib>

#include "runtime/fire.h"
#include "runtime/read.h"

namespace {

// The nearest integer, halves to the even neighbour (banker's rounding), independent of the
// floating-point environment's rounding mode.
int nearestEven(double x) {
  const double down = std::floor(x);
  const double rest = x - down;
  double n = down;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0)) n = down + 1;
  return static_cast<int>(n);
}

}  // namespace

THIDirectShowPlayer::THIDirectShowPlayer() {
  Player.setOnEnd([this] { FireEmpty(onEnd); });
}

THIDirectShowPlayer::~THIDirectShowPlayer() { Player.stop(); }

void THIDirectShowPlayer::doPlay(TData& value, std::uint16_t index) {
  doStop(value, index);
  // The name comes from the data point or the property only: an empty stand-in event keeps the
  // read from taking the event value, which belongs to the parent.
  TData noEvent;
  const ByteString name = ReadText(noEvent, FileName, FFileName);
  const std::int32_t parent = ReadInteger(value, ParentWindow, 0);
  Player.play(name.str(), parent);
  played_ = true;
}

void THIDirectShowPlayer::doStop(TData&, std::uint16_t) {
  if (!played_) return;
  Player.stop();
  played_ = false;
}

void THIDirectShowPlayer::doFit(TData&, std::uint16_t) {
  if (!played_) return;
  Player.place(&THIDirectShowPlayer::fitRect);
}

platform::Rect THIDirectShowPlayer::fitRect(platform::Size video, platform::Size client) {
  const int cw = client.width, ch = client.height;
  if (video.width <= 0 || video.height <= 0 || cw <= 0 || ch <= 0) return {0, 0, cw, ch};
  const double a = static_cast<double>(video.height) / video.width;
  const double r = static_cast<double>(ch) / cw;
  if (a > r) {
    const int w = nearestEven(ch / a);
    return {nearestEven((cw - w) / 2.0), 0, w, ch};
  }
  if (a < r) {
    const int h = nearestEven(cw * a);
    return {0, nearestEven(std::abs(ch - h) / 2.0), cw, h};
  }
  return {0, 0, cw, ch};
}
