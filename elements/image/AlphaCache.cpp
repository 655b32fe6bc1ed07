#include "elements/image/AlphaCache.h"

#include <cstring>
#include <utility>

namespace {

bool sameSettings(const effects::ShadowSettings& a, const effects::ShadowSettings& b) {
  // The same bits of the blur: any other sigma may blur otherwise.
  return a.ShiftX == b.ShiftX && a.ShiftY == b.ShiftY && a.Key == b.Key && a.Opacity == b.Opacity &&
         std::memcmp(&a.Blur, &b.Blur, sizeof a.Blur) == 0;
}

}  // namespace

void AlphaCache::drop(std::size_t i) {
  bytes_ -= pictures_[i].bytes;
  pictures_.erase(pictures_.begin() + static_cast<std::ptrdiff_t>(i));
}

void AlphaCache::putBack(platform::Bitmap& result) {
  if (lent_ == kNone) return;
  Kept& kept = pictures_[lent_];
  // Changed through the result: no longer the picture it was.
  if (result.contentVersion() == kept.version) std::swap(kept.picture, result);
  else drop(lent_);
  lent_ = kNone;
}

void AlphaCache::forgetLent() {
  if (lent_ != kNone) drop(lent_);
  lent_ = kNone;
}

bool AlphaCache::take(const platform::Bitmap& source, const effects::ShadowSettings& settings,
                      platform::Bitmap& result) {
  putBack(result);
  ++calls_;
  const std::uint64_t copied = source.copiedFrom();
  source_ = copied != 0 ? copied : source.contentVersion();
  settings_ = settings;
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    Kept& kept = pictures_[i];
    if (kept.source != source_ || !sameSettings(kept.settings, settings)) continue;
    std::swap(kept.picture, result);
    kept.version = result.contentVersion();
    kept.used = calls_;
    lent_ = i;
    return true;
  }
  return false;
}

void AlphaCache::keep(platform::Bitmap& result) {
  if (lent_ != kNone) return;
  const std::size_t bytes = result.sizeInBytes();
  if (pictures_.size() >= kMostPictures || bytes_ + bytes > kMostBytes) {
    std::size_t oldest = kNone;
    for (std::size_t i = 0; i < pictures_.size(); ++i)
      if (oldest == kNone || pictures_[i].used < pictures_[oldest].used) oldest = i;
    if (oldest == kNone || calls_ - pictures_[oldest].used < kStaleCalls) return;
    drop(oldest);
    if (bytes_ + bytes > kMostBytes) return;
  }
  pictures_.push_back(Kept{source_, settings_, platform::Bitmap(), result.contentVersion(), bytes, calls_});
  bytes_ += bytes;
  lent_ = pictures_.size() - 1;
}
