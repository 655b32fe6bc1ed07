#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap.h"

// The turns a rotation element has made of one source picture, by angle and background colour:
// the moving pictures turn the same stretched picture through the same sixty angles again and
// again, and a turn of the same bytes by the same angle on the same colour is the same picture.
//
// The element's result picture takes part: a kept turn is swapped into it (no copy) and swapped
// back at the next call; a turn that was changed through the result meanwhile is forgotten. The
// source is compared byte for byte with the one the turns were made from (unless it was given
// those very bytes by convertSource); other bytes forget them all. At most kMostTurns turns and
// kMostBytes bytes are kept; past that a turn is made and not kept.
class TurnCache {
 public:
  static constexpr std::size_t kMostTurns = 64;
  static constexpr std::size_t kMostBytes = 12u << 20;

  // Converts `source` to the 24-bit layout in place, as Bitmap::convert does. A copy
  // (Bitmap::copyFrom) of the contents whose conversion is the kept source gets the kept bytes
  // instead, the very bytes its conversion gives, and the next take knows them without comparing.
  void convertSource(platform::Bitmap& source);
  // Puts back the turn lent to `result`, then: when a turn of `source` by `angle` on `back` is
  // kept, swaps it into `result` and gives true; otherwise false (and `result` holds no turn).
  bool take(const platform::Bitmap& source, double angle, platform::Color back, platform::Bitmap& result);
  // `result` has just been made from the source of the last take, by `angle` on `back`: kept,
  // while within the limits, lent to `result` as it is.
  void keep(double angle, platform::Color back, platform::Bitmap& result);
  // Forgets every turn (the source is changing under the element).
  void clear();

  std::size_t size() const { return turns_.size(); }

 private:
  struct Turn {
    double angle;
    platform::Color back;
    platform::Bitmap picture;   // empty while lent
    std::uint64_t version = 0;  // the result's contents when lent
    std::size_t bytes = 0;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void putBack(platform::Bitmap& result);
  bool sameSource(const platform::Bitmap& source) const;

  platform::Bitmap source_;  // the bytes the turns were made from
  std::uint64_t origin_ = 0;     // source_ is the conversion of a copy of these contents (0: unknown)
  std::uint64_t converted_ = 0;  // the last source converted was a copy of these contents
  std::uint64_t given_ = 0;      // the last source was given source_'s bytes: its contents number then
  std::vector<Turn> turns_;
  std::size_t lent_ = kNone;  // the turn whose picture is in the result now
  std::size_t bytes_ = 0;
};
