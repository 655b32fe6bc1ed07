// The two moving pictures on an offscreen target window, driven through the container's boundary
// as the display window drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/alpha_shadow.h"
#include "effects/rotate.h"
#include "elements/flow/THIRandom.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/bitmap_resource.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/moving_pictures.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"

namespace {

using probes::Recorder;
using probes::Source;
using Pictures = TClassMultiElementEx_1FDB0D0;

constexpr platform::Color kFill = platform::MakeColor(1, 2, 3);  // in neither picture

using Data = Pictures::Data;
using enum Pictures::Data;

class PicturesScheme : public TScheme {
 public:
  // First member: the pictures load from the table while the scheme is built.
  test_support::ScopedResources Embedded;

  PicturesScheme(int areaWidth, int areaHeight) : Embedded(resources::embeddedResources()) {
    Target = std::make_unique<platform::Form>();
    Target->setBorderStyle(0);
    Target->setSize(areaWidth, areaHeight);
    Box = make<THIMultiElementEx>(nullptr, this, 0, Pictures::kFace);
    Done = make<Recorder>("done");
    Box->onEvent[Pictures::kPicturesDone] = to<&Recorder::doRecord>(Done);
    const std::array<TData, kDataCount> initial = {IntData(1), IntData(200), IntData(200), IntData(10),
                                                   IntData(Target->handle()), IntData(areaWidth), IntData(areaHeight),
                                                   IntData(0)};
    for (int i = 0; i < kDataCount; ++i) {
      In[i] = make<Source>(initial[static_cast<std::size_t>(i)]);
      Box->Data[static_cast<std::size_t>(i)] = to<&Source::Value>(In[i]);
    }
    Box->setFactory(MultiFactory<Pictures>);
  }
  ~PicturesScheme() override = default;

  Pictures& inner() { return *static_cast<Pictures*>(Box->Current->Instance); }
  void set(Data d, std::int32_t v) { In[d]->Answer = IntData(v); }
  void draw() {
    TData v;
    FireEvent(to<&THIMultiElementEx::doCall>(Box, Pictures::kDrawPictures), v);
  }
  platform::Bitmap& surface() { return *platform::windowSurface(Target->handle()); }
  void clearTarget() { platform::fillRect(surface(), {0, 0, surface().width(), surface().height()}, kFill); }

  static std::int32_t stored(THIMemory* m) { return m->FStored.Int; }
  std::array<std::int32_t, 4> positions() {
    Pictures& p = inner();
    return {stored(p.First.X), stored(p.First.Y), stored(p.Second.X), stored(p.Second.Y)};
  }

  std::unique_ptr<platform::Form> Target;
  THIMultiElementEx* Box;
  Recorder* Done;
  std::array<Source*, kDataCount> In{};
};

class MovingPicturesTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    random_sequence::restart();
  }
};

// The picture as drawn without rotation: the resource stretched colour on colour, its key colour
// transparent.
platform::Bitmap stretched(const char* name, int w, int h) {
  const std::unique_ptr<platform::Bitmap> source = platform::loadBitmapResource(name);
  platform::Bitmap out(w, h);
  platform::stretchCopy(out, *source, platform::StretchMode::ColorOnColor);
  return out;
}

// Lays the non-key pixels of a picture over a target at (x, y).
void lay(platform::Bitmap& target, const platform::Bitmap& picture, platform::Color key, int x, int y) {
  for (int j = 0; j < picture.height(); ++j)
    for (int i = 0; i < picture.width(); ++i) {
      const platform::Color c = picture.pixel(i, j);
      if (c != key && x + i >= 0 && y + j >= 0 && x + i < target.width() && y + j < target.height())
        target.setPixel(x + i, y + j, c);
    }
}

TEST_F(MovingPicturesTest, SwitchedOffItOnlyReportsDone) {
  PicturesScheme s(800, 600);
  s.set(kPicturesOn, 0);
  s.clearTarget();
  s.draw();
  EXPECT_EQ(s.Done->count(), 1u);
  EXPECT_EQ(s.positions(), (std::array<std::int32_t, 4>{0, 200, 200, 200}));
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(s.surface().pixel(x, y), kFill);
  s.set(kPicturesOn, 2);  // neither channel: nothing at all
  s.draw();
  EXPECT_EQ(s.Done->count(), 1u);
}

TEST_F(MovingPicturesTest, AZeroSideDrawsNothingAndFiresNothing) {
  for (Data side : {kPictureWidth, kPictureHeight}) {
    PicturesScheme s(800, 600);
    s.set(side, 0);
    s.clearTarget();
    s.draw();
    EXPECT_EQ(s.Done->count(), 0u);
    EXPECT_EQ(s.surface().pixel(100, 300), kFill);
  }
}

TEST_F(MovingPicturesTest, TheKeyColourIsTransparentAndTheRestIsTheStretchedPicture) {
  PicturesScheme s(900, 700);
  const platform::Bitmap first = stretched("BITMAP0", 200, 200);
  const platform::Bitmap second = stretched("BITMAP1", 200, 200);
  const platform::Color firstKey = first.pixel(0, 0);
  EXPECT_EQ(firstKey, platform::MakeColor(48, 148, 224));
  for (int call = 0; call < 5; ++call) {
    s.clearTarget();
    s.draw();
    const auto pos = s.positions();
    platform::Bitmap want(900, 700);
    platform::fillRect(want, {0, 0, 900, 700}, kFill);
    lay(want, first, firstKey, pos[0], pos[1]);
    lay(want, second, platform::MakeColor(0, 0, 0), pos[2], pos[3]);  // the second key reads as black
    for (int y = 0; y < 700; ++y)
      for (int x = 0; x < 900; ++x)
        ASSERT_EQ(s.surface().pixel(x, y), want.pixel(x, y)) << "call " << call << " at " << x << "," << y;
  }
}

// Each call moves each picture by -step, 0 or +step along one axis, exactly when the move keeps
// it inside its bounds; a refused move leaves it (and its drawing) where it was.
TEST_F(MovingPicturesTest, StepsFollowTheRandomDrawsAndTheBounds) {
  // A narrow area so that every bound is met often; the height is below the second picture's
  // reach to show that its vertical bound is the width.
  PicturesScheme s(460, 420);
  s.set(kPicturesStep, 10);
  Pictures& p = s.inner();
  int refusedFirst = 0, refusedSecond = 0, moved = 0;
  for (int call = 0; call < 600; ++call) {
    const auto before = s.positions();
    s.draw();
    const auto after = s.positions();
    // First picture: n + size against the area, and n < 0.
    {
      TData axisValue, stepValue;
      p.First.AxisRandom->Number(axisValue, 0);
      p.First.StepRandom->Number(stepValue, 0);
      const int step = stepValue.Int;
      ASSERT_TRUE(step >= -1 && step <= 1);
      const int axis = axisValue.Int;
      const int n = before[static_cast<std::size_t>(axis)] + stepValue.Int * 10;
      const bool fits = n >= 0 && n + 200 <= (axis == 0 ? 460 : 420);
      auto want = before;
      if (fits) want[static_cast<std::size_t>(axis)] = n;
      else ++refusedFirst;
      ASSERT_EQ(after[0], want[0]) << "call " << call;
      ASSERT_EQ(after[1], want[1]) << "call " << call;
      if (fits && step != 0) ++moved;
    }
    // Second picture: 2n against the area's width on both axes, and n < 0.
    {
      TData axisValue, stepValue;
      p.Second.AxisRandom->Number(axisValue, 0);
      p.Second.StepRandom->Number(stepValue, 0);
      const int axis = axisValue.Int;
      const int n = before[2 + static_cast<std::size_t>(axis)] + stepValue.Int * 10;
      const bool fits = n >= 0 && 2 * n <= 460;
      auto want = before;
      if (fits) want[2 + static_cast<std::size_t>(axis)] = n;
      else ++refusedSecond;
      ASSERT_EQ(after[2], want[2]) << "call " << call;
      ASSERT_EQ(after[3], want[3]) << "call " << call;
      ASSERT_LE(2 * after[2], 460);
      ASSERT_LE(2 * after[3], 460);
    }
    ASSERT_GE(after[0], 0);
    ASSERT_GE(after[1], 0);
    ASSERT_LE(after[0] + 200, 460);
    ASSERT_LE(after[1] + 200, 420);
  }
  EXPECT_GT(refusedFirst, 0);
  EXPECT_GT(refusedSecond, 0);
  EXPECT_GT(moved, 0);
  EXPECT_EQ(s.Done->count(), 600u);
}

TEST_F(MovingPicturesTest, RefusedMovesAreDrawnWhereThePictureWas) {
  // The first picture fills the area's width exactly: every horizontal move is refused.
  PicturesScheme s(200, 700);
  Pictures& p = s.inner();
  const platform::Bitmap first = stretched("BITMAP0", 200, 200);
  int checked = 0;
  for (int call = 0; call < 40 && checked < 3; ++call) {
    const auto before = s.positions();
    s.clearTarget();
    s.draw();
    TData axis, step;
    p.First.AxisRandom->Number(axis, 0);
    p.First.StepRandom->Number(step, 0);
    if (axis.Int != 0 || step.Int == 0) continue;
    ++checked;
    EXPECT_EQ(s.positions()[0], before[0]);
    // Drawn at the old place: the picture's opaque middle pixel is there.
    const platform::Color middle = first.pixel(100, 100);
    ASSERT_NE(middle, first.pixel(0, 0));
    // (The second picture starts outside its bounds here, off the area, and stays there.)
    EXPECT_EQ(s.surface().pixel(before[0] + 100, before[1] + 100), middle);
  }
  EXPECT_EQ(checked, 3);
}

TEST_F(MovingPicturesTest, WithRotationTheAnglesTurnSixDegreesAndRepeatEverySixtyCalls) {
  PicturesScheme s(1920, 1080);
  s.set(kRotationOn, 1);
  Pictures& p = s.inner();
  std::vector<std::int32_t> back, on;
  for (int call = 0; call < 120; ++call) {
    s.draw();
    back.push_back(p.TurnBackCounter->FCount);
    on.push_back(p.TurnOnCounter->FCount);
  }
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(back[static_cast<std::size_t>(i)], 359 - 6 * i) << i;
    EXPECT_EQ(on[static_cast<std::size_t>(i)], i == 59 ? 0 : 6 * (i + 1)) << i;
    EXPECT_EQ(back[static_cast<std::size_t>(i) + 60], back[static_cast<std::size_t>(i)]);
    EXPECT_EQ(on[static_cast<std::size_t>(i) + 60], on[static_cast<std::size_t>(i)]);
  }
  // The turned pictures are the ones keyed and drawn: larger than the unturned 200 x 200.
  EXPECT_GT(p.First.Keying->FResult.width(), 200);
  EXPECT_EQ(s.Done->count(), 120u);
  // Switched off, the counters keep their counts.
  s.set(kRotationOn, 0);
  s.draw();
  EXPECT_EQ(p.TurnBackCounter->FCount, back.back());
  EXPECT_EQ(p.First.Keying->FResult.width(), 200);
}

// A long run, both pictures turning: after every step the target holds, byte for byte, what the
// straightforward path gives: each picture stretched from its resource, turned by its counter's
// angle with its key colour behind, keyed and laid with its alpha at its place, every step
// computed from nothing. Then the turning is switched off for a while, and on again with another
// size of the pictures: what was kept of the earlier pictures must not come back.
TEST_F(MovingPicturesTest, ALongTurningRunDrawsWhatTheStraightforwardPathDraws) {
  constexpr int kAreaWidth = 700, kAreaHeight = 500, kSteps = 400;
  PicturesScheme s(kAreaWidth, kAreaHeight);
  s.set(kRotationOn, 1);
  s.set(kPicturesStep, 15);
  s.clearTarget();
  Pictures& p = s.inner();
  platform::Bitmap expected = s.surface();
  const auto lay = [&](const platform::Bitmap& picture, bool turning, std::int32_t angle, THIMemory* x, THIMemory* y) {
    platform::Bitmap source = picture;
    const platform::Color key = source.pixel(0, 0);
    platform::Bitmap turned, keyed;
    if (turning) {
      source.convert(platform::PixelFormat::Bgr24);
      ASSERT_TRUE(effects::RotatePicture(source, angle, key, turned));
    } else {
      turned = source;
    }
    effects::ShadowSettings settings;
    settings.Key = key;
    settings.Opacity = 255;
    ASSERT_TRUE(effects::AlphaShadowPicture(turned, settings, keyed));
    platform::alphaBlend(expected, platform::Point{PicturesScheme::stored(x), PicturesScheme::stored(y)}, keyed, 255,
                         platform::AlphaMode::PerPixel);
  };
  struct Phase {
    int steps;
    bool turning;
    int width, height;
  };
  const Phase phases[] = {{kSteps, true, 200, 200}, {60, false, 200, 200}, {130, true, 150, 120}};
  std::vector<std::int32_t> angles;
  for (const Phase& phase : phases) {
    s.set(kRotationOn, phase.turning ? 1 : 0);
    s.set(kPictureWidth, phase.width);
    s.set(kPictureHeight, phase.height);
    const platform::Bitmap first = stretched("BITMAP0", phase.width, phase.height);
    const platform::Bitmap second = stretched("BITMAP1", phase.width, phase.height);
    for (int step = 0; step < phase.steps; ++step) {
      s.draw();
      ASSERT_NO_FATAL_FAILURE(lay(first, phase.turning, p.TurnBackCounter->FCount, p.First.X, p.First.Y));
      ASSERT_NO_FATAL_FAILURE(lay(second, phase.turning, p.TurnOnCounter->FCount, p.Second.X, p.Second.Y));
      if (phase.width == 200) angles.push_back(p.TurnOnCounter->FCount);
      ASSERT_EQ(std::memcmp(s.surface().bits(), expected.bits(), expected.sizeInBytes()), 0)
          << phase.width << " x " << phase.height << (phase.turning ? " turning" : "") << ", step " << step;
    }
  }
  // The run went through every angle several times, and both pictures moved.
  std::sort(angles.begin(), angles.end());
  EXPECT_EQ(std::unique(angles.begin(), angles.end()) - angles.begin(), 60);
  EXPECT_NE(s.positions(), (std::array<std::int32_t, 4>{0, 200, 200, 200}));
}

}  // namespace
