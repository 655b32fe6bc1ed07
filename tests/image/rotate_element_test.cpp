// The rotation element: its reads, fallbacks and results, checked against the plain reference
// of the rotation.
#include <gtest/gtest.h>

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

class RotateElement : public probes::GateTest {};

TEST_F(RotateElement, ReadsPictureAngleAndColourInOrderAndPassesTheResultOn) {
  THIImg_Rotate rotate;
  EXPECT_EQ(1, rotate.FResult.width());
  EXPECT_EQ(1, rotate.FResult.height());
  Bitmap picture = RandomPicture(50, 40, 9);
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
  EXPECT_TRUE(SameBytes(reference::Rotate(picture, 180, 0), rotate.FResult)) << "the property angle";

  // A turn that shows the background: the button face colour of the system.
  rotate.FAngle = 30;
  send<&THIImg_Rotate::doRotate>(rotate, TData{});
  const Color face = platform::resolveColor(platform::SystemColor(15));
  EXPECT_TRUE(SameBytes(reference::Rotate(picture, 30, face), rotate.FResult));
  EXPECT_EQ(face, rotate.FResult.pixel(0, 0));

  // The invalid colour -1 (a pixel read outside a picture) names system colour 255: black.
  Source invalid(IntData(-1));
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
  const Bitmap once = rotate.FResult;
  Source own(BitmapData(&rotate.FResult));
  rotate.Bitmap = to<&Source::Value>(&own);
  send<&THIImg_Rotate::doRotate>(rotate, TData{});
  EXPECT_TRUE(SameBytes(reference::Rotate(once, 6, 0), rotate.FResult));
}

}  // namespace
