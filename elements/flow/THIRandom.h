#pragma once
#include <cstdint>

#include "runtime/element.h"

// The one generator that every THIRandom draws from. It starts from the same seed at every run
// and is never reseeded, so every run draws the same sequence:
//   seed := seed * 134775813 + 1 (mod 2^32); fraction := seed / 2^32, in [0, 1).
namespace random_sequence {
inline constexpr std::uint32_t kStartSeed = 305419896u;
// The next fraction of the sequence (safe to call from any thread).
double nextFraction();
// The current seed, and a restart of the sequence from a given seed: for tests only.
std::uint32_t seed();
void restart(std::uint32_t seed = kStartSeed);
}  // namespace random_sequence

// Draws whole numbers from Low to High, each with the same chance.
class THIRandom : public TElement {
 public:
  // Number := (High - Low + 1) * fraction + Low - 0.5; chains onNumber with the nearest integer.
  void doNext(TData& value, std::uint16_t index);
  // High := the High data point, read with fallback 0.0 (so an unlinked point takes the event value).
  void doSetHigh(TData& value, std::uint16_t index);
  // Var point: the integer nearest to Number (ties to even).
  void Number(TData& dest, std::uint16_t index);

  double FNumber = 0.0;
  double Low = 0.0;
  double FHigh = 0.0;
  TEventLink High;
  TEventLink onNumber;
};
