// The blur, glow and negative element kinds in a scheme: inputs, fallbacks, results and events.
#include <gtest/gtest.h>

#include "elements/image/THIGlow.h"
#include "elements/image/THINegative.h"
#include "elements/image/THIPBlur.h"
#include "platform/gui/window.h"
#include "tests/effects/effects_fixtures.h"
#include "tests/effects/effects_reference.h"
#include "tests/support/probes.h"

namespace {

using namespace effects_fixtures;
using probes::Recorder;
using probes::send;
using probes::Source;
using probes::toRecorder;

using EffectElements = probes::GateTest;

// With no link on Picture, the blur takes its picture from the event value, and the strength falls
// back to the property, here 10.
TEST_F(EffectElements, BlurTakesThePictureOfTheEventAndThePropertyStrength) {
  THIPBlur blur;
  blur.FStrength = 10;
  Recorder out;
  blur.onResult = toRecorder(&out);
  const Bitmap picture = RandomPicture(64, 48, 1);
  send<&THIPBlur::doBlur>(blur, BitmapData(const_cast<Bitmap*>(&picture)));
  ASSERT_EQ(1u, out.count());
  EXPECT_EQ(kBitmap, out.last().Kind);
  // The event carries the address of the element's own Result, not a copy, so a receiver that
  // needs the pixels after the next blur has to copy them.
  EXPECT_EQ(&blur.Result, out.last().bitmap());
  EXPECT_TRUE(SameBytes(reference::Blur(picture, 10), blur.Result));
}

TEST_F(EffectElements, BlurReadsPictureThenStrengthFromTheirLinks) {
  THIPBlur blur;
  blur.FStrength = 10;
  Bitmap picture = RandomPicture(40, 30, 2);
  probes::Journal journal;
  // Both sources write into one journal, which is what makes the order of the two reads visible to
  // the check below.
  Source pictureSource(BitmapData(&picture), "picture", &journal);
  Source strength(IntData(-3), "strength", &journal);
  blur.Picture = to<&Source::Value>(&pictureSource);
  blur.Strength = to<&Source::Value>(&strength);
  Recorder out;
  blur.onResult = toRecorder(&out);
  // With both inputs linked, neither the event value 99 nor the property 10 may reach the blur.
  // Either one used as strength would break the comparison with a reference blurred at 3.
  send<&THIPBlur::doBlur>(blur, IntData(99));
  ASSERT_EQ(1u, out.count());
  EXPECT_EQ((probes::Journal{"picture", "strength"}), journal);
  EXPECT_TRUE(SameBytes(reference::Blur(picture, 3), blur.Result)) << "-3 blurs like 3";
}

TEST_F(EffectElements, BlurStrengthZeroPassesTheCopyOn) {
  THIPBlur blur;  // property 0: the unlinked Strength takes the (already consumed) event value
  Recorder out;
  blur.onResult = toRecorder(&out);
  Bitmap picture = RandomPicture(20, 10, 3);
  send<&THIPBlur::doBlur>(blur, BitmapData(&picture));
  ASSERT_EQ(1u, out.count());
  // Strength 0 still fires a result. The expected picture is converted first because the blur's
  // result is in Bgr24 and the comparison is made on bytes.
  EXPECT_TRUE(SameBytes(picture.converted(PixelFormat::Bgr24), blur.Result));
}

TEST_F(EffectElements, BlurCallsTheRoutineTheSchemeSets) {
  // The lambda below captures nothing and can reach these variables only because they are static.
  // Statics outlive one run of the test, so the counter is set back to 0 before use.
  static int calls;
  static double lastSigma;
  calls = 0;
  THIPBlur blur;
  blur.FStrength = 7;
  blur.BlurRoutine = [](const platform::Bitmap& source, platform::Bitmap& dest, double sigma) {
    ++calls;
    lastSigma = sigma;
    dest = source;
  };
  Bitmap picture = RandomPicture(5, 5, 4);
  send<&THIPBlur::doBlur>(blur, BitmapData(&picture));
  EXPECT_EQ(1, calls);
  EXPECT_EQ(7.0, lastSigma);
}

TEST_F(EffectElements, MissingOrEmptyPictureFiresNothingAndKeepsTheLastResult) {
  THIPBlur blur;
  blur.FStrength = 2;
  THIGlow glow;
  glow.Divisor = 1;
  THINegative negative;
  Recorder out;
  // One recorder stands behind all three elements, so its count is their total: 3 after one good
  // round, and still 3 after the failing inputs.
  blur.onResult = glow.onResult = negative.onResult = toRecorder(&out);
  Bitmap picture = RandomPicture(8, 8, 5);
  send<&THIPBlur::doBlur>(blur, BitmapData(&picture));
  send<&THIGlow::doGlow>(glow, BitmapData(&picture));
  send<&THINegative::doNegative>(negative, BitmapData(&picture));
  ASSERT_EQ(3u, out.count());
  // These are copies by value. A pointer to each Result would compare the element with itself and
  // could not show a change.
  const Bitmap blurred = blur.Result, glowing = glow.Result, inverted = negative.Result;

  // A width of 0 is enough to make the picture empty, even with a height of 5.
  Bitmap empty(0, 5);
  // The three inputs that must be refused: no value, a value of another kind, and a picture
  // without pixels.
  for (TData value : {TData{}, IntData(3), BitmapData(&empty)}) {
    send<&THIPBlur::doBlur>(blur, value);
    send<&THIGlow::doGlow>(glow, value);
    send<&THINegative::doNegative>(negative, value);
  }
  EXPECT_EQ(3u, out.count());
  EXPECT_TRUE(SameBytes(blurred, blur.Result));
  EXPECT_TRUE(SameBytes(glowing, glow.Result));
  EXPECT_TRUE(SameBytes(inverted, negative.Result));
}

TEST_F(EffectElements, GlowWithTheDisplaySettingsAndASystemKeyColour) {
  THIGlow glow;
  glow.Divisor = 1;
  glow.KeyColor = 0xFFFFFF;
  Recorder out;
  glow.onResult = toRecorder(&out);
  Bitmap picture = RandomPicture(50, 40, 6);
  send<&THIGlow::doGlow>(glow, BitmapData(&picture));
  ASSERT_EQ(1u, out.count());
  EXPECT_EQ(&glow.Result, out.last().bitmap());
  EXPECT_TRUE(SameBytes(reference::Glow(picture, 1, 0xFFFFFF), glow.Result));

  // System colour 255 is black: black pixels then have darkness 0 and a black picture stays black.
  glow.KeyColor = platform::SystemColor(255);
  Bitmap black = FlatPicture(6, 6, 0);
  send<&THIGlow::doGlow>(glow, BitmapData(&black));
  EXPECT_EQ(platform::Color{0}, glow.Result.pixel(3, 3));
}

TEST_F(EffectElements, NegativeGivesADevicePicture) {
  THINegative negative;
  Recorder out;
  negative.onResult = toRecorder(&out);
  // The source is deliberately Bgr24, so the Device format checked below cannot simply be carried
  // over from the input.
  Bitmap picture = RandomPicture(30, 20, 7, PixelFormat::Bgr24);
  Source source(BitmapData(&picture));
  negative.Picture = to<&Source::Value>(&source);
  send<&THINegative::doNegative>(negative, TData{});
  ASSERT_EQ(1u, out.count());
  EXPECT_EQ(&negative.Result, out.last().bitmap());
  EXPECT_EQ(PixelFormat::Device, negative.Result.format());
  EXPECT_TRUE(SameBytes(reference::Negative(picture), negative.Result));
}

// The display window's filter chain: blur, then glow, then negative, each on the last one's result.
TEST_F(EffectElements, TheFilterChainPassesEachResultOn) {
  THIPBlur blur;
  blur.FStrength = 5;
  THIGlow glow;
  glow.Divisor = 1;
  glow.KeyColor = 0xFFFFFF;
  THINegative negative;
  Recorder out;
  // Each result event directly calls the next element, whose unlinked Picture takes the event
  // value. A single doBlur therefore runs the whole chain before send returns.
  blur.onResult = to<&THIGlow::doGlow>(&glow);
  glow.onResult = to<&THINegative::doNegative>(&negative);
  negative.onResult = toRecorder(&out);
  Bitmap picture = RandomPicture(300, 270, 8);
  send<&THIPBlur::doBlur>(blur, BitmapData(&picture));
  // Only the negative reports to the recorder, so one call shows that the event got through all
  // three stages.
  ASSERT_EQ(1u, out.count());
  EXPECT_EQ(&negative.Result, out.last().bitmap());
  // The reference calls nest inside out, blur first and negative last, with the same settings as
  // the elements above.
  const Bitmap expected = reference::Negative(reference::Glow(reference::Blur(picture, 5), 1, 0xFFFFFF));
  EXPECT_TRUE(SameBytes(expected, negative.Result));
}

}  // namespace
