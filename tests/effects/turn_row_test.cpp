// The row loop of the forward turn at every level against the plain arithmetic: places of the
// pixels of one source row, rounded halves to even, with and without limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/effect_loops.h"
#include "tests/effects/checked_levels.h"

namespace {

using effects::loops::TurnRow;

// The place the loop must give, step by step.
std::int32_t plainPlace(const TurnRow& r, double xc, double xs) {
  double col = std::nearbyint((xc - r.ys) - r.dx), row = std::nearbyint((xs + r.yc) - r.dy);
  if (r.limit) {
    col = std::clamp(col, r.lowestColumn, r.highestColumn);
    row = std::clamp(row, r.lowestRow, r.highestRow);
  }
  return r.origin + static_cast<std::int32_t>(row * r.width + col);
}

TEST(TurnRow, PlacesFollowThePlainArithmeticWithinAndBeyondTheLimits) {
  struct Case {
    const char* name;
    double c, s, y, dx, dy;
    bool limit;
  };
  // The frame: columns -1 .. 40, rows -2 .. 12, 43 places a row.
  const Case cases[] = {
      {"small angle, inside", 0.9945, 0.1045, 3, -2, 0, false},
      {"halves round to even", 0.5, 0.25, 2, 0, 0, false},
      {"past a quarter turn, inside", -0.2, 0.3, 4, -31, -1, false},
      {"beyond every side", 1.7, -0.9, 5, 12, -20, true},
      {"left of and above the frame", 0.3, 0.05, 9, 40, 30, true},
      {"right of and below the frame", 0.8, 0.6, 1, -25, -40, true},
  };
  const std::size_t n = 37;  // not a whole number of vectors at any level
  for (const Case& k : cases) {
    std::vector<double> xc(n + effects::loops::kTurnSlack), xs(n + effects::loops::kTurnSlack);
    for (std::size_t x = 0; x < n; ++x) {
      xc[x] = static_cast<double>(x) * k.c;
      xs[x] = static_cast<double>(x) * k.s;
    }
    const TurnRow row{k.y * k.s, k.y * k.c, k.dx, k.dy, -1, 40, -2, 12, k.limit, 43, 87};
    bool outside = false;
    for (std::size_t x = 0; x < n; ++x) {
      const double col = std::nearbyint((xc[x] - row.ys) - row.dx), r = std::nearbyint((xs[x] + row.yc) - row.dy);
      outside = outside || col < -1 || col > 40 || r < -2 || r > 12;
    }
    ASSERT_EQ(k.limit, outside) << k.name << ": the case must lie " << (k.limit ? "partly outside" : "inside");
    for (auto level : CheckedLevels()) {
      SCOPED_TRACE(std::string(k.name) + ", " + effects::SimdLevelName(level));
      std::vector<std::int32_t> places(n + effects::loops::kTurnSlack);
      effects::loops::LoopsFor(level).turnRow(xc.data(), xs.data(), n, row, places.data());
      for (std::size_t x = 0; x < n; ++x) ASSERT_EQ(plainPlace(row, xc[x], xs[x]), places[x]) << "pixel " << x;
    }
  }
}

}  // namespace
