// The built-in video played by the player element into the video buffer window at opacity 0, as
// the program does at start: the buffer finds the video's band and copies it onto the preview,
// which must then hold FFmpeg's own picture of a current frame, stretched as the buffer does.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "elements/media/THIDirectShowPlayer.h"
#include "elements/window/THIImage.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/video_buffer.h"
#include "tests/media/video_fixtures.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"
#include "tests/support/video_files.h"

namespace {

using namespace std::chrono_literals;
using Buffer = TClassChildFormEx_36C5F90;
using platform::Bitmap;
using test_support::kStateCeiling;

constexpr int kPreviewSize = 200;

// The buffer container and the player in one scheme: the player's parent is the buffer window.
class BufferedVideo : public TScheme {
 public:
  explicit BufferedVideo(const std::string& video) {
    Owner = std::make_unique<platform::Form>();
    Owner->setBounds(500, 0, 300, 300);
    Preview = make<THIImage>(Owner.get());
    Preview->FWidth = kPreviewSize;
    Preview->FHeight = kPreviewSize;
    Preview->Color = platform::MakeColor(9, 99, 199);
    Preview->setup();
    Box = make<THIMultiElementEx>(Owner.get(), this, 0, Buffer::kFace);
    const std::array<TData, Buffer::kDataCount> values = {IntData(Preview->window()->handle()), IntData(kPreviewSize),
                                                          IntData(kPreviewSize)};
    for (std::size_t i = 0; i < values.size(); ++i) {
      In[i] = make<probes::Source>(values[i]);
      Box->Data[i] = to<&probes::Source::Value>(In[i]);
    }
    Box->setFactory(MultiFactory<Buffer>);
    Player = make<THIDirectShowPlayer>();
    Player->FFileName = ByteString(video);
    Player->ParentWindow = to<&THIMultiElementEx::Value>(Box, Buffer::kBufferWindow);
  }
  void call(Buffer::Work point, TData v = TData{}) { FireEvent(to<&THIMultiElementEx::doCall>(Box, point), v); }
  void playAndFit() {
    TData none;
    Player->doPlay(none, 0);
    Player->doFit(none, 0);
  }
  Bitmap& preview() { return *platform::windowSurface(Preview->window()->handle()); }

  std::unique_ptr<platform::Form> Owner;
  THIImage* Preview;
  THIMultiElementEx* Box;
  std::array<probes::Source*, Buffer::kDataCount> In{};
  THIDirectShowPlayer* Player;
};

class VideoBufferVideoTest : public probes::GateTest {
 protected:
  test_support::DiskAudio disk;
  const test_support::ScopedResources resources_{resources::embeddedResources()};
};

TEST_F(VideoBufferVideoTest, ThePreviewShowsTheCurrentFramesBandStretchedAtOpacityZero) {
  const std::string path = video_fixtures::builtInVideo(disk.folder());
  BufferedVideo scheme(path);
  scheme.call(Buffer::kSetOpacity, IntData(0));
  scheme.playAndFit();
  platform::VideoPlayer& player = scheme.Player->Player;
  ASSERT_TRUE(test_support::runLoopUntil([&] { return player.shownTimestamp() >= 0.1; }, kStateCeiling));
  scheme.call(Buffer::kStartCopying);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return player.shownTimestamp() >= 1.0; }, kStateCeiling));

  // The copy runs every 10 ms and a frame lasts 20 ms: the preview holds the frame shown now or
  // one shortly before it (a loaded machine delays the copy's timer).
  const Bitmap preview = scheme.preview();
  const double now = player.shownTimestamp();
  double best = 1e9;
  for (int back = 0; back < 6; ++back) {
    const Bitmap band = test_support::referencePicture(path, now - 0.02 * back, 400, 318);
    ASSERT_FALSE(band.empty());
    Bitmap expected(kPreviewSize, kPreviewSize);
    platform::stretchCopy(expected, band, platform::StretchMode::ColorOnColor);
    best = std::min(best, video_fixtures::compareArea(preview, 0, 0, expected).mean);
  }
  EXPECT_LT(best, 0.5);
  // Not just any picture: one a second earlier differs clearly.
  Bitmap earlier(kPreviewSize, kPreviewSize);
  platform::stretchCopy(earlier, test_support::referencePicture(path, now - 1.0, 400, 318), platform::StretchMode::ColorOnColor);
  EXPECT_GT(video_fixtures::compareArea(preview, 0, 0, earlier).mean, best + 2);
  scheme.call(Buffer::kStopCopying);
}

}  // namespace
