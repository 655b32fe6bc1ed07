#pragma once
// The instruction-set levels an effect test can check: those this processor runs. A level the
// processor lacks cannot be run here, so it is never passed over in silence: every test that
// asks records what it checked as its property "checked_instruction_set_levels" (and what it
// could not as "unavailable_instruction_set_levels"), and the test program prints the same
// before its first test (checked_levels_main.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/simd_level.h"

namespace checked_levels {

// The level names, space-separated, narrowest first.
inline std::string Names(const std::vector<effects::SimdLevel>& levels) {
  std::string names;
  for (effects::SimdLevel level : levels) names += (names.empty() ? "" : " ") + std::string(effects::SimdLevelName(level));
  return names;
}

// The levels whose support on this processor is `supported`, narrowest first.
inline std::vector<effects::SimdLevel> Where(bool supported) {
  std::vector<effects::SimdLevel> levels;
  for (effects::SimdLevel level : effects::kSimdLevels)
    if (effects::SimdLevelSupported(level) == supported) levels.push_back(level);
  return levels;
}
inline std::vector<effects::SimdLevel> Checked() { return Where(true); }
inline std::vector<effects::SimdLevel> Unavailable() { return Where(false); }

// Into the report of the running test (or of the whole program, outside a test).
inline void Record() {
  ::testing::Test::RecordProperty("checked_instruction_set_levels", Names(Checked()));
  if (!Unavailable().empty())
    ::testing::Test::RecordProperty("unavailable_instruction_set_levels", Names(Unavailable()));
}

}  // namespace checked_levels

// The levels a test runs its effect at; records them in the test's report.
inline std::vector<effects::SimdLevel> CheckedLevels() {
  checked_levels::Record();
  return checked_levels::Checked();
}
