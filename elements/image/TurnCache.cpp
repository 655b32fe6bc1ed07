/*
 * Keeps turned pictures and lends one at a time to the caller's result by swapping, so a repeated
 * turn costs no pixel work. A call to take first ends the previous loan, then checks the source,
 * then looks for the turn; after a miss the caller makes the turn and hands it to keep. The loan
 * is tracked by an index into the list and a contents number.
 */
#include "elements/image/TurnCache.h"

#include <cstring>
#include <utility>

void TurnCache::putBack(platform::Bitmap& result) {
  if (lent_ == kNone) return;
  Turn& turn = turns_[lent_];
  if (result.contentVersion() == turn.version) {
    std::swap(turn.picture, result);
  } else {
    // Changed through the result: no longer the turn it was.
    bytes_ -= turn.bytes;
    // Erasing shifts the later turns down, so lent_ must be reset before it is used again.
    turns_.erase(turns_.begin() + static_cast<std::ptrdiff_t>(lent_));
  }
  lent_ = kNone;
}

bool TurnCache::sameSource(const platform::Bitmap& source) const {
  return source.width() == source_.width() && source.height() == source_.height() &&
         source.format() == source_.format() && source.sizeInBytes() == source_.sizeInBytes() &&
         std::memcmp(source.bits(), source_.bits(), source.sizeInBytes()) == 0;
}

void TurnCache::convertSource(platform::Bitmap& source) {
  const std::uint64_t origin =
      source.format() == platform::PixelFormat::Bgr24 ? 0 : source.copiedFrom();
  given_ = 0;
  converted_ = 0;
  if (origin != 0 && origin == origin_) {
    source.copyFrom(source_);  // shares the kept bytes: nothing is copied
    given_ = source.contentVersion();
    return;
  }
  source.convert(platform::PixelFormat::Bgr24);
  converted_ = origin;
}

bool TurnCache::take(const platform::Bitmap& source, double angle, platform::Color back, platform::Bitmap& result) {
  // Must come before the list can be cleared below, while lent_ still points at a turn.
  putBack(result);
  const bool given = given_ != 0 && source.contentVersion() == given_;
  given_ = 0;
  if (!given && !sameSource(source)) {
    turns_.clear();
    bytes_ = 0;
    source_ = source;
    // With no conversion noted this stores 0, so an old origin cannot match the new source.
    origin_ = std::exchange(converted_, 0);
    return false;
  }
  // The same bytes as source_: what they were converted from describes source_ too.
  if (converted_ != 0) origin_ = std::exchange(converted_, 0);
  for (std::size_t i = 0; i < turns_.size(); ++i) {
    Turn& turn = turns_[i];
    // The same bits of the angle: any other angle may turn otherwise.
    if (std::memcmp(&turn.angle, &angle, sizeof angle) != 0 || turn.back != back) continue;
    std::swap(turn.picture, result);
    turn.version = result.contentVersion();
    lent_ = i;
    return true;
  }
  return false;
}

void TurnCache::keep(double angle, platform::Color back, platform::Bitmap& result) {
  // The lent turn counts towards the bytes too: of pictures of 360000 bytes, 34 fit and a 35th
  // would pass 12582912.
  if (lent_ != kNone || turns_.size() >= kMostTurns || bytes_ + result.sizeInBytes() > kMostBytes) return;
  turns_.push_back(Turn{angle, back, platform::Bitmap(), result.contentVersion(), result.sizeInBytes()});
  bytes_ += result.sizeInBytes();
  lent_ = turns_.size() - 1;
}

void TurnCache::clear() {
  turns_.clear();
  // The result is not at hand here, so it simply keeps a lent picture as its own.
  lent_ = kNone;
  bytes_ = 0;
  source_.clear();
  origin_ = converted_ = given_ = 0;
}
