// The video buffer container on an offscreen screen, driven through its boundary as the control
// window drives it. A child window in the buffer form stands in for the video player's window,
// at the place the player gives a video (880 x 700 in the 400 x 400 form: rows 41..358, full
// width), holding a known picture; the preview is a picture box of its own. What the preview shows
// is checked against the same stretch done on the picture itself.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>

#include "elements/window/THIImage.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "runtime/runtime.h"
#include "schemes/video_buffer.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using Buffer = TClassChildFormEx_36C5F90;
using platform::Bitmap;
using platform::Color;
using probes::Source;
using test_support::runLoopFor;
using test_support::runLoopUntil;
using test_support::kStateCeiling;

constexpr Color kPreviewFill = platform::MakeColor(9, 99, 199);
constexpr int kPreviewSize = 200;

// A picture that is nowhere white: every pixel tells its place (blue never reaches 255).
Bitmap pattern(int width, int height, int seed) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.setPixel(x, y, platform::MakeColor(static_cast<std::uint8_t>(x + seed), static_cast<std::uint8_t>(y * 3),
                                           static_cast<std::uint8_t>((x ^ y) & 0x7F)));
  return b;
}

// The buffer container in a scheme of its own, owned by a form as the control window owns it,
// with a preview picture box on that form.
class BufferScheme : public TScheme {
 public:
  BufferScheme() {
    Owner = std::make_unique<platform::Form>();
    Owner->setBounds(500, 0, 300, 300);
    Preview = make<THIImage>(Owner.get());
    Preview->FWidth = kPreviewSize;
    Preview->FHeight = kPreviewSize;
    Preview->Color = kPreviewFill;
    Preview->setup();
    Box = make<THIMultiElementEx>(Owner.get(), this, 0, Buffer::kFace);
    const std::array<TData, Buffer::kDataCount> values = {IntData(Preview->window()->handle()), IntData(kPreviewSize),
                                                          IntData(kPreviewSize)};
    for (std::size_t i = 0; i < values.size(); ++i) {
      In[i] = make<Source>(values[i]);
      Box->Data[i] = to<&Source::Value>(In[i]);
    }
    Box->setFactory(MultiFactory<Buffer>);
  }

  Buffer& inner() { return *static_cast<Buffer*>(Box->Current->Instance); }
  platform::Form& form() { return *inner().BufferForm->form(); }

  void call(Buffer::Work point, TData v = TData{}) { FireEvent(to<&THIMultiElementEx::doCall>(Box, point), v); }
  void start() { call(Buffer::kStartCopying); }
  void stop() { call(Buffer::kStopCopying); }

  // The stand-in for the player's window: a child of the buffer form at the given rows.
  void placeVideo(const Bitmap& picture, int left, int top) {
    if (!Video) Video = std::make_unique<platform::ChildWindow>(&form());
    Video->setBounds(left, top, picture.width(), picture.height());
    Video->setVisible(true);
    Bitmap& surface = *Video->surface();
    platform::blockCopy(surface, {0, 0, picture.width(), picture.height()}, picture, {0, 0});
  }

  Bitmap& preview() { return *platform::windowSurface(Preview->window()->handle()); }
  void clearPreview() { platform::fillRect(preview(), {0, 0, kPreviewSize, kPreviewSize}, kPreviewFill); }
  bool previewIs(const Bitmap& expected) {
    for (int y = 0; y < kPreviewSize; ++y)
      for (int x = 0; x < kPreviewSize; ++x)
        if (preview().pixel(x, y) != expected.pixel(x, y)) return false;
    return true;
  }
  bool previewUntouched() {
    Bitmap fill(kPreviewSize, kPreviewSize);
    platform::fillRect(fill, {0, 0, kPreviewSize, kPreviewSize}, kPreviewFill);
    return previewIs(fill);
  }

  std::unique_ptr<platform::Form> Owner;
  THIImage* Preview;
  THIMultiElementEx* Box;
  std::array<Source*, Buffer::kDataCount> In{};
  std::unique_ptr<platform::ChildWindow> Video;
};

// The band stretched to the preview the way the container must do it: colour-on-colour.
Bitmap stretchedToPreview(const Bitmap& band) {
  Bitmap out(kPreviewSize, kPreviewSize);
  platform::stretchCopy(out, band, platform::StretchMode::ColorOnColor);
  return out;
}

class VideoBufferTest : public probes::GateTest {
 protected:
  void TearDown() override {
    s.reset();
    GateTest::TearDown();
  }
  std::unique_ptr<BufferScheme> s = std::make_unique<BufferScheme>();
};

TEST_F(VideoBufferTest, BuildsAHiddenWhiteBorderlessFormAtTheCorner) {
  platform::Form& f = s->form();
  EXPECT_EQ(f.caption(), "видео буфер");
  EXPECT_EQ(f.borderStyle(), 0);
  EXPECT_EQ(f.left(), 0);
  EXPECT_EQ(f.top(), 0);
  EXPECT_EQ(f.width(), 400);
  EXPECT_EQ(f.height(), 400);
  EXPECT_EQ(f.clientWidth(), 400);
  EXPECT_EQ(f.clientHeight(), 400);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.opacity(), 0);
  EXPECT_EQ(platform::windowPixel(f.handle(), 200, 200), platform::MakeColor(255, 255, 255));
  TData v;
  EXPECT_EQ(ReadInteger(v, to<&THIMultiElementEx::Value>(s->Box, Buffer::kBufferWindow), -1), f.handle());
}

// The player's placing of the built-in video: rows 41..358. With the form at opacity 0 the scan
// finds row 41 and the copies draw the 400 x 318 band stretched to 200 x 200, again and again.
TEST_F(VideoBufferTest, CopiesTheVideoBandOntoThePreview) {
  const Bitmap video = pattern(400, 318, 0);
  s->placeVideo(video, 0, 41);
  s->start();
  EXPECT_TRUE(s->form().isVisible());
  EXPECT_EQ(s->form().opacity(), 0);
  const Bitmap expected = stretchedToPreview(video);
  ASSERT_TRUE(runLoopUntil([&] { return s->previewIs(expected); }, kStateCeiling));
  TData v;
  EXPECT_EQ(ReadInteger(v, to<&THIMemory::Stored>(s->inner().TopRow), -1), 41);
  EXPECT_EQ(ReadInteger(v, to<&THIMath::Result>(s->inner().CropHeight), -1), 318);
  EXPECT_TRUE(s->inner().CopyTimer->Timer.enabled());
  EXPECT_FALSE(s->inner().ScanTimer->Timer.enabled());  // one scan per start

  // The copies go on: the preview is drawn again, and follows what the video shows.
  s->clearPreview();
  EXPECT_TRUE(runLoopUntil([&] { return s->previewIs(expected); }, kStateCeiling));
  const Bitmap next = pattern(400, 318, 77);
  s->placeVideo(next, 0, 41);
  EXPECT_TRUE(runLoopUntil([&] { return s->previewIs(stretchedToPreview(next)); }, kStateCeiling));
}

TEST_F(VideoBufferTest, StopHidesTheFormAndEndsTheCopies) {
  s->placeVideo(pattern(400, 318, 0), 0, 41);
  s->start();
  ASSERT_TRUE(runLoopUntil([&] { return s->inner().CopyTimer->Timer.enabled(); }, kStateCeiling));
  s->stop();
  EXPECT_FALSE(s->form().isVisible());
  EXPECT_FALSE(s->inner().CopyTimer->Timer.enabled());
  s->clearPreview();
  runLoopFor(100ms);
  EXPECT_TRUE(s->previewUntouched());
}

// One scan 100 ms after a start, then a copy every 10 ms until the stop. The copies are counted
// where they land: the preview's corner pixel is reset after each one is seen (the loop asks
// every millisecond, so two copies 10 ms apart are told apart).
TEST_F(VideoBufferTest, ScansOnce100MsAfterTheStartThenCopiesEvery10Ms) {
  using Clock = std::chrono::steady_clock;
  Buffer& b = s->inner();
  EXPECT_EQ(b.ScanTimer->Timer.interval(), 100);
  EXPECT_EQ(b.ScanTimer->StopAfter, 1);
  EXPECT_EQ(b.CopyTimer->Timer.interval(), 10);
  EXPECT_EQ(b.CopyTimer->StopAfter, 0);
  EXPECT_FALSE(b.ScanTimer->Timer.enabled());
  EXPECT_FALSE(b.CopyTimer->Timer.enabled());

  s->placeVideo(pattern(400, 318, 0), 0, 41);
  const Clock::time_point started = Clock::now();
  s->start();
  ASSERT_TRUE(runLoopUntil([&] { return b.CopyTimer->Timer.enabled(); }, kStateCeiling));
  // A timer never ticks early; a few milliseconds spare the clocks' rounding.
  EXPECT_GE(Clock::now() - started, 95ms) << "the scan comes 100 ms after the start";

  s->clearPreview();
  const Color unset = s->preview().pixel(0, 0);
  int copies = 0;
  const std::uint64_t ticksBefore = b.CopyTimer->Timer.tickCount();
  const Clock::time_point from = Clock::now();
  runLoopUntil(
      [&] {
        if (s->preview().pixel(0, 0) != unset) {
          ++copies;
          s->preview().setPixel(0, 0, unset);
        }
        return false;
      },
      300ms);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from);
  const std::uint64_t ticks = b.CopyTimer->Timer.tickCount() - ticksBefore;
  // About 30 on an idle machine. The bound is loose because a sanitizer build on a loaded machine
  // turns the loop late and late ticks do not pile up, so fewer come; 10 still tells a 10 ms
  // period from a 100 ms one.
  EXPECT_GE(copies, 10) << "in " << elapsed.count() << " ms";
  EXPECT_LE(static_cast<std::uint64_t>(copies), ticks) << "one copy a tick";
  EXPECT_LE(ticks, static_cast<std::uint64_t>(elapsed.count() / 10 + 2)) << "never more often than every 10 ms";
  EXPECT_EQ(b.ScanTimer->Timer.tickCount(), 1u) << "one scan per start";
  EXPECT_FALSE(b.ScanTimer->Timer.enabled());

  s->stop();
  const std::uint64_t ticksAtStop = b.CopyTimer->Timer.tickCount();
  runLoopFor(100ms);
  EXPECT_EQ(b.CopyTimer->Timer.tickCount(), ticksAtStop);
}

// Not copying: the stop only hides (also a form that was never shown stays hidden).
TEST_F(VideoBufferTest, StopWhileNotCopyingOnlyHides) {
  s->stop();
  EXPECT_FALSE(s->form().isVisible());
  EXPECT_EQ(s->inner().ShowSwitch->State, 0);

  s->start();  // shown, but the scan has not come yet
  EXPECT_TRUE(s->form().isVisible());
  s->stop();
  EXPECT_FALSE(s->form().isVisible());
  EXPECT_FALSE(s->inner().CopyTimer->Timer.enabled());
}

// A second start scans again: the band found anew is the one copied; the form stays shown.
TEST_F(VideoBufferTest, StartingAgainRescans) {
  s->placeVideo(pattern(400, 318, 0), 0, 41);
  s->start();
  ASSERT_TRUE(runLoopUntil([&] { return s->previewIs(stretchedToPreview(pattern(400, 318, 0))); }, kStateCeiling));
  const Bitmap taller = pattern(400, 280, 33);
  s->placeVideo(taller, 0, 60);
  s->start();
  EXPECT_TRUE(s->form().isVisible());
  EXPECT_EQ(s->inner().ShowSwitch->State, 1);
  ASSERT_TRUE(runLoopUntil([&] { return s->previewIs(stretchedToPreview(taller)); }, kStateCeiling));
  TData v;
  EXPECT_EQ(ReadInteger(v, to<&THIMemory::Stored>(s->inner().TopRow), -1), 60);
  EXPECT_EQ(ReadInteger(v, to<&THIMath::Result>(s->inner().CropHeight), -1), 280);
}

// Column x = 10 white in every row: a video narrower than the form's aspect (white left and right
// of it), or no video at all. The scan reaches the row below the form, which reads as the invalid
// colour: copying starts with a height of -400, and every copy is empty and draws nothing.
TEST_F(VideoBufferTest, AWhiteColumnCopiesNothing) {
  for (const bool narrow : {true, false}) {
    SCOPED_TRACE(narrow ? "narrow video" : "no video");
    s = std::make_unique<BufferScheme>();
    if (narrow) s->placeVideo(pattern(300, 400, 5), 50, 0);
    s->start();
    ASSERT_TRUE(runLoopUntil([&] { return s->inner().CopyTimer->Timer.enabled(); }, kStateCeiling));
    TData v;
    EXPECT_EQ(ReadInteger(v, to<&THIMemory::Stored>(s->inner().TopRow), -1), 400);
    EXPECT_EQ(ReadInteger(v, to<&THIMath::Result>(s->inner().CropHeight), 0), -400);
    runLoopFor(100ms);
    EXPECT_TRUE(s->previewUntouched());
  }
}

TEST_F(VideoBufferTest, SetOpacityChangesTheFormsOpacity) {
  s->call(Buffer::kSetOpacity, IntData(255));
  EXPECT_EQ(s->form().opacity(), 255);
  s->call(Buffer::kSetOpacity, IntData(0));
  EXPECT_EQ(s->form().opacity(), 0);
  EXPECT_FALSE(s->form().isVisible());  // opacity alone does not show it
}

}  // namespace
