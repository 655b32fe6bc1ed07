// The whole top level with its threads at work at once: the recording thread and the hand-off
// workers of the sound disturbances, the music's decoder and the audio output, the video's decoder.
// Disturbances become frames only on the main thread, one per disturbance, while the video plays
// into the preview. Runs under ThreadSanitizer with the other threaded tests.
#include "platform/loop.h"
#include "schemes/video_buffer.h"
#include "tests/schemes/control_window_fixture.h"

namespace control_window {
namespace {

TEST_F(ControlWindowTest, DisturbanceFramesRunOnTheMainThreadBesideTheMusicAndTheVideo) {
  setRecordingInput(threeDisturbances());
  build();
  bool framesOnMain = true;
  const auto grab = Frames->Action;
  Frames->Action = [&, grab](TData& v, std::uint16_t i) {
    framesOnMain = framesOnMain && platform::isMainThread();
    grab(v, i);
  };
  scheme->FrameSourceCheck->box()->click();
  start();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->CounterEdit->window()->text() == "3"; }, 30s))
      << scheme->CounterEdit->window()->text();
  auto& buffer = *static_cast<TClassChildFormEx_36C5F90*>(scheme->VideoBuffer->Current->Instance);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return buffer.CopyTimer->Timer.enabled(); }, 30s));
  ASSERT_TRUE(test_support::runLoopUntil([&] { return music().TrackStream->Handle != 0; }, 30s));
  test_support::runLoopFor(500ms);
  EXPECT_EQ(frames(), 3u);
  EXPECT_TRUE(framesOnMain);
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace control_window
