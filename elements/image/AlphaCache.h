#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "effects/alpha_shadow.h"
#include "platform/gfx/bitmap.h"

// The alpha pictures an alpha-shadow element has made, by the contents they were made from and
// the settings: the moving pictures key the same few pictures (their sixty turns, or the one
// stretched picture) with the same colour over and over, and the same bytes keyed the same way
// give the same alpha picture.
//
// A source is known by its contents number (contentVersion), or by the number of the contents
// it is a copy of (copiedFrom): equal numbers, equal bytes. The element's result picture takes
// part as in TurnCache: a kept alpha picture is swapped into it (no copy) and swapped back at the
// next call; one that was changed through the result meanwhile is forgotten. At most kMostPictures
// pictures and kMostBytes bytes are kept; past that a new one replaces the one left unused the
// longest when that has gone unused for kStaleCalls calls (its source is gone), and is not kept
// otherwise.
class AlphaCache {
 public:
  static constexpr std::size_t kMostPictures = 64;
  static constexpr std::size_t kMostBytes = 12u << 20;
  static constexpr std::uint64_t kStaleCalls = 256;

  // Puts back the picture lent to `result`, then: when an alpha picture of `source` with
  // `settings` is kept, swaps it into `result` and gives true; otherwise false (and `result`
  // holds no kept picture).
  bool take(const platform::Bitmap& source, const effects::ShadowSettings& settings, platform::Bitmap& result);
  // `result` has just been made from the source of the last take with its settings: kept, when
  // there is room, lent to `result` as it is.
  void keep(platform::Bitmap& result);
  // Forgets the picture lent to `result` (it is about to change in place).
  void forgetLent();

  std::size_t size() const { return pictures_.size(); }

 private:
  struct Kept {
    std::uint64_t source;  // the contents number it was made from
    effects::ShadowSettings settings;
    platform::Bitmap picture;   // empty while lent
    std::uint64_t version = 0;  // the result's contents when lent
    std::size_t bytes = 0;
    std::uint64_t used = 0;  // the call it was last taken or made at
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void putBack(platform::Bitmap& result);
  void drop(std::size_t i);

  std::vector<Kept> pictures_;
  std::size_t lent_ = kNone;
  std::size_t bytes_ = 0;
  std::uint64_t calls_ = 0;
  // What the last take looked for.
  std::uint64_t source_ = 0;
  effects::ShadowSettings settings_;
};
