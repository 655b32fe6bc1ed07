// The rotation element: its reads, fallbacks and results, checked against the plain reference
// of the rotation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "elements/image/THIImg_Rotate.h"
#include "platform/gui/window.h"
#include "tests/effects/effects_fixtures.h"
#include "tests/effects/rotate_reference.h"
#include "tests/support/probes.h"

namespace {

using namespace effects_fixtures;
using platform::Color;
using probes::Recorder;
using probes::send;
using probes::Source;
using probes::toRecorder;

// Drives the rotation element through its public links and event entry, then compares the pixels
// it leaves in FResult with a reference rotation. Inputs come from linked sources, the element's
// own fields or the event value, and a recorder on onResult counts what is fired. FResult is one
// object reused by later runs, so a test that needs an earlier result copies it first.
class RotateElement : public probes::GateTest {};

TEST_F(RotateElement, ReadsPictureAngleAndColourInOrderAndPassesTheResultOn) {
  THIImg_Rotate rotate;
  EXPECT_EQ(1, rotate.FResult.width());
  EXPECT_EQ(1, rotate.FResult.height());
  Bitmap picture = RandomPicture(50, 40, 9);
  // The copy has to be taken before the run, because doRotate converts the caller's picture in
  // place and the checks below need the pixels as they were.
  const Bitmap original = picture;
  probes::Journal journal;
  Source pictureSource(BitmapData(&picture), "picture", &journal);
  Source angle(IntData(353), "angle", &journal);
  Source back(IntData(0x00E09430), "back", &journal);
  rotate.Bitmap = to<&Source::Value>(&pictureSource);
  rotate.Angle = to<&Source::Value>(&angle);
  rotate.BackColor = to<&Source::Value>(&back);
  Recorder out;
  rotate.onResult = toRecorder(&out);
  send<&THIImg_Rotate::doRotate>(rotate, IntData(1));
  EXPECT_EQ((probes::Journal{"picture", "angle", "back"}), journal);
  ASSERT_EQ(1u, out.count());
  // The fired value points at FResult itself rather than at a copy, so a receiver that keeps the
  // pointer sees the next run's pixels.
  EXPECT_EQ(&rotate.FResult, out.last().bitmap());
  EXPECT_EQ(&picture, rotate.Source);
  // The owner sees its picture converted to the 24-bit layout, colours unchanged.
  EXPECT_EQ(PixelFormat::Bgr24, picture.format());
  EXPECT_TRUE(SameBytes(original.converted(PixelFormat::Bgr24), picture));
  EXPECT_TRUE(SameBytes(reference::Rotate(original, 353, 0xE09430), rotate.FResult));
  TData read;
  rotate.Result(read, 0);
  EXPECT_EQ(&rotate.FResult, read.bitmap());
}

TEST_F(RotateElement, FallbacksAndColoursThatNameSystemColours) {
  THIImg_Rotate rotate;
  rotate.FAngle = 180;
  rotate.FBackColor = platform::SystemColor(15);
  Bitmap picture = RandomPicture(9, 4, 10);
  Source pictureSource(BitmapData(&picture));
  rotate.Bitmap = to<&Source::Value>(&pictureSource);
  send<&THIImg_Rotate::doRotate>(rotate, TData{});
  // A half turn of a 9 by 4 picture covers the whole result, so no background shows and the
  // reference can be given 0 although FBackColor holds a system colour.
  EXPECT_TRUE(SameBytes(reference::Rotate(picture, 180, 0), rotate.FResult)) << "the property angle";

  // A turn that shows the background: the button face colour of the system.
  rotate.FAngle = 30;
  send<&THIImg_Rotate::doRotate>(rotate, TData{});
  const Color face = platform::resolveColor(platform::SystemColor(15));
  EXPECT_TRUE(SameBytes(reference::Rotate(picture, 30, face), rotate.FResult));
  EXPECT_EQ(face, rotate.FResult.pixel(0, 0));

  // The invalid colour -1 (a pixel read outside a picture) names system colour 255: black.
  Source invalid(IntData(-1));
  // FBackColor still holds system colour 15 here, so a black corner also shows that the linked
  // colour wins over the field.
  rotate.BackColor = to<&Source::Value>(&invalid);
  send<&THIImg_Rotate::doRotate>(rotate, TData{});
  EXPECT_TRUE(SameBytes(reference::Rotate(picture, 30, 0), rotate.FResult));
  EXPECT_EQ(Color{0}, rotate.FResult.pixel(0, 0));
}

TEST_F(RotateElement, PictureFromTheEventValueAndAngleFromAReal) {
  THIImg_Rotate rotate;
  Bitmap picture = RandomPicture(21, 13, 12);
  Source angle(RealData(89.6));
  rotate.Angle = to<&Source::Value>(&angle);
  Recorder out;
  rotate.onResult = toRecorder(&out);
  send<&THIImg_Rotate::doRotate>(rotate, BitmapData(&picture));
  ASSERT_EQ(1u, out.count());
  // The sides swap, 21 by 13 becoming 13 by 21, as a quarter turn gives; only the size is checked
  // for this fractional angle.
  EXPECT_EQ(13, rotate.FResult.width());
  EXPECT_EQ(21, rotate.FResult.height());
}

TEST_F(RotateElement, MissingOrEmptyPictureFiresNothingAndKeepsTheResult) {
  THIImg_Rotate rotate;
  rotate.FAngle = 45;
  Recorder out;
  rotate.onResult = toRecorder(&out);
  Bitmap picture = RandomPicture(8, 8, 13);
  send<&THIImg_Rotate::doRotate>(rotate, BitmapData(&picture));
  ASSERT_EQ(1u, out.count());
  const Bitmap kept = rotate.FResult;
  Bitmap empty(0, 7);
  // With no Bitmap link the event value is the only picture source. The three values cover no
  // value, a value that is not a picture, and a picture of width 0.
  for (TData value : {TData{}, IntData(3), BitmapData(&empty)}) send<&THIImg_Rotate::doRotate>(rotate, value);
  EXPECT_EQ(1u, out.count());
  EXPECT_TRUE(SameBytes(kept, rotate.FResult));
  EXPECT_EQ(&picture, rotate.Source);
}

TEST_F(RotateElement, TurningItsOwnResultAgain) {
  THIImg_Rotate rotate;
  rotate.FAngle = 6;
  Bitmap picture = RandomPicture(31, 19, 14);
  send<&THIImg_Rotate::doRotate>(rotate, BitmapData(&picture));
  // The second run reads from and writes to FResult, so this copy is the only record of its input
  // for the reference.
  const Bitmap once = rotate.FResult;
  Source own(BitmapData(&rotate.FResult));
  rotate.Bitmap = to<&Source::Value>(&own);
  send<&THIImg_Rotate::doRotate>(rotate, TData{});
  EXPECT_TRUE(SameBytes(reference::Rotate(once, 6, 0), rotate.FResult));
}

// The same picture turned through the same angles again and again, as the moving pictures turn:
// every result has the reference's bytes, whatever happened in between: another picture, other
// bytes in the same picture, another background, a result changed by its reader, more angles
// than are kept, and a picture so large that few of its turns are kept.
TEST_F(RotateElement, TurnsAgainOfTheSameBytesAreTheTurnsOfThoseBytes) {
  THIImg_Rotate rotate;
  Bitmap picture = RandomPicture(40, 30, 21);
  Bitmap other = RandomPicture(40, 30, 22);
  Bitmap large = RandomPicture(1200, 1100, 23);
  Source pictureSource(BitmapData(&picture));
  rotate.Bitmap = to<&Source::Value>(&pictureSource);
  Recorder out;
  rotate.onResult = toRecorder(&out);
  const auto turn = [&](Bitmap& source, double angle, std::int32_t back) {
    pictureSource.Answer = BitmapData(&source);
    rotate.FAngle = angle;
    rotate.FBackColor = static_cast<std::uint32_t>(back);
    const Bitmap before = source;
    send<&THIImg_Rotate::doRotate>(rotate, TData{});
    return SameBytes(reference::Rotate(before, angle, static_cast<Color>(back)), rotate.FResult) &&
           out.last().bitmap() == &rotate.FResult;
  };
  for (int round = 0; round < 3; ++round)
    for (int angle = 0; angle < 360; angle += 6) ASSERT_TRUE(turn(picture, angle, 0x102030)) << round << " " << angle;
  ASSERT_TRUE(turn(other, 6, 0x102030)) << "another picture";
  ASSERT_TRUE(turn(picture, 6, 0x102030)) << "the first one again";
  picture.setPixel(3, 4, 0x00ABCDEF);
  ASSERT_TRUE(turn(picture, 12, 0x102030)) << "a pixel changed";
  ASSERT_TRUE(turn(picture, 12, 0x405060)) << "another background";
  ASSERT_TRUE(turn(picture, 18, 0x102030));
  rotate.FResult.setPixel(0, 0, 0x00FFFFFF);  // a reader writes into the result
  ASSERT_TRUE(turn(picture, 24, 0x102030));
  ASSERT_TRUE(turn(picture, 18, 0x102030)) << "after the result was written into";
  for (int round = 0; round < 2; ++round)
    for (int angle = 1; angle < 200; angle += 2) ASSERT_TRUE(turn(picture, angle, 0x102030)) << "many angles " << angle;
  for (int round = 0; round < 2; ++round)
    for (int angle : {10, 20, 30}) ASSERT_TRUE(turn(large, angle, 0x102030)) << "large " << angle;
  EXPECT_TRUE(turn(picture, 18, 0x102030));
}

// The source made anew before each turn as a copy (copyFrom) of one picture, as the stretch makes
// it from the stretch it keeps: after each turn the source holds exactly what converting it gives
// (its padding included) and the turn is the reference's. Also when the picture copied from
// changes, when the copy is written into after it was made, when a copy of another picture or
// a plain picture comes between, and when the rotation turns its own result.
TEST_F(RotateElement, ACopyOfContentsSeenBeforeBecomesWhatItsConversionGives) {
  THIImg_Rotate rotate;
  Bitmap kept = RandomPicture(41, 30, 31);  // 41 columns: 24-bit rows have padding
  Bitmap otherKept = RandomPicture(41, 30, 32);
  Bitmap plain = RandomPicture(41, 30, 33);
  Bitmap source;
  Source pictureSource(BitmapData(&source));
  rotate.Bitmap = to<&Source::Value>(&pictureSource);
  Recorder out;
  rotate.onResult = toRecorder(&out);
  const auto wholeStore = [](const Bitmap& a, const Bitmap& b) {
    return a.format() == b.format() && a.width() == b.width() && a.height() == b.height() &&
           a.sizeInBytes() == b.sizeInBytes() && std::memcmp(a.bits(), b.bits(), a.sizeInBytes()) == 0;
  };
  const auto turn = [&](Bitmap& picture, double angle) {
    pictureSource.Answer = BitmapData(&picture);
    rotate.FAngle = angle;
    const Bitmap converted = picture.converted(PixelFormat::Bgr24);
    send<&THIImg_Rotate::doRotate>(rotate, TData{});
    return wholeStore(converted, picture) && SameBytes(reference::Rotate(converted, angle, 0), rotate.FResult);
  };
  const auto turnCopy = [&](Bitmap& from, double angle, const std::function<void(Bitmap&)>& change = {}) {
    source.copyFrom(from);
    if (change) change(source);
    return turn(source, angle);
  };
  for (int round = 0; round < 2; ++round)
    for (int angle = 0; angle < 360; angle += 30) ASSERT_TRUE(turnCopy(kept, angle)) << round << " " << angle;
  kept.setPixel(5, 6, 0x00123456);
  ASSERT_TRUE(turnCopy(kept, 30)) << "the picture copied from changed";
  ASSERT_TRUE(turnCopy(kept, 60));
  ASSERT_TRUE(turnCopy(kept, 90, [](Bitmap& b) { b.setPixel(1, 1, 0x00ABCDEF); })) << "the copy written into";
  ASSERT_TRUE(turnCopy(kept, 120));
  ASSERT_TRUE(turnCopy(otherKept, 30)) << "a copy of another picture";
  ASSERT_TRUE(turnCopy(kept, 30)) << "the first one again";
  ASSERT_TRUE(turn(plain, 30)) << "a plain picture";
  ASSERT_TRUE(turnCopy(kept, 150));
  pictureSource.Answer = BitmapData(&rotate.FResult);
  send<&THIImg_Rotate::doRotate>(rotate, TData{});  // its own result turned again
  ASSERT_TRUE(turnCopy(kept, 180)) << "after its own result was turned";
  ASSERT_TRUE(turnCopy(kept, 210));
}

}  // namespace
