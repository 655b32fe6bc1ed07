// The video player's worker against the main thread: stops that come while the worker opens the
// file or waits for room in the sound ring, plays that follow each other quickly, and the player
// element destroyed while it plays. Each test finishing at all is half of what it checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "elements/media/THIDirectShowPlayer.h"
#include "platform/audio/audio.h"
#include "platform/media/video_player.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "tests/media/video_fixtures.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"
#include "tests/support/video_files.h"

namespace {

using namespace std::chrono_literals;
namespace audio = platform::audio;
namespace fs = std::filesystem;
using test_support::kStateCeiling;

class VideoPlayerThreads : public probes::GateTest {
 protected:
  explicit VideoPlayerThreads(int diskDelayMs = -1) : disk(diskDelayMs) {}
  void SetUp() override {
    GateTest::SetUp();
    parent = video_fixtures::whiteParent();
  }
  void TearDown() override {
    player.reset();
    audio::shutdown();
    GateTest::TearDown();
  }
  std::string testVideo(const char* name, const test_support::TestVideo& v) {
    const std::string path = disk.folder() + "/" + name;
    EXPECT_TRUE(test_support::writeTestVideo(path, v));
    return path;
  }
  bool waitForTimestamp(double seconds) {
    return test_support::runLoopUntil([&] { return player->shownTimestamp() >= seconds; }, kStateCeiling);
  }

  test_support::DiskAudio disk;
  const test_support::ScopedResources resources_{resources::embeddedResources()};
  std::unique_ptr<platform::Form> parent;
  std::unique_ptr<platform::VideoPlayer> player = std::make_unique<platform::VideoPlayer>();
};

// The output device takes a buffer a second, so the video's sound fills the ring at once
// and the worker soon waits for room there.
class VideoPlayerSlowOutput : public VideoPlayerThreads {
 protected:
  VideoPlayerSlowOutput() : VideoPlayerThreads(1000) {}
};

TEST_F(VideoPlayerSlowOutput, StoppingWhileTheWorkerWaitsForTheSoundRingEndsIt) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  player->play(testVideo("long.avi", {.width = 32, .height = 24, .frames = 500, .toneHz = 500}), parent->handle());
  // The frames stop coming once the worker waits for the ring: the pictures are read with the sound.
  double last = -1;
  int still = 0;
  ASSERT_TRUE(test_support::runLoopUntil(
      [&] {
        const double now = player->shownTimestamp();
        still = (now >= 0 && now == last) ? still + 1 : 0;
        last = now;
        test_support::runLoopFor(20ms);
        return still >= 15;
      },
      kStateCeiling));
  EXPECT_LT(last, 5.0) << "the whole video was shown, so the worker never waited";
  player->stop();
  EXPECT_FALSE(player->active());
  EXPECT_TRUE(parent->children().empty());
}

TEST_F(VideoPlayerThreads, StoppingWhileTheFileOpensOrJustStartedEndsTheWorker) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  const std::string path = video_fixtures::builtInVideo(disk.folder());
  for (int i = 0; i < 20; ++i) {
    player->play(path, parent->handle());
    if (i % 2) test_support::runLoopFor(std::chrono::milliseconds(i));
    player->stop();
    EXPECT_TRUE(parent->children().empty());
  }
  test_support::runLoopFor(100ms);  // reports queued by the stopped workers find nothing
  EXPECT_TRUE(parent->children().empty());
  player->play(path, parent->handle());
  EXPECT_TRUE(waitForTimestamp(0.1));
}

TEST_F(VideoPlayerThreads, APlayRightAfterAnotherLeavesOnlyTheSecondVideo) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  const std::string first = video_fixtures::builtInVideo(disk.folder());
  const std::string second = testVideo("second.avi", {.width = 64, .height = 48, .frames = 100});
  player->play(first, parent->handle());
  player->play(second, parent->handle());
  ASSERT_TRUE(waitForTimestamp(0.2));
  EXPECT_EQ(player->nativeSize().width, 64);
  EXPECT_EQ(parent->children().size(), 1u);
  test_support::runLoopFor(200ms);
  EXPECT_EQ(parent->children().size(), 1u);
}

TEST_F(VideoPlayerThreads, DestroyingThePlayerElementWhilePlayingRemovesItsWindowAndItsSound) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  const std::string path = testVideo("tone.avi", {.width = 32, .height = 24, .frames = 250, .toneHz = 700});
  auto element = std::make_unique<THIDirectShowPlayer>();
  probes::Recorder ends;
  element->onEnd = probes::toRecorder(&ends);
  element->FFileName = ByteString(path);
  TData handle = IntData(parent->handle());
  element->doPlay(handle, 0);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return element->Player.shownTimestamp() >= 0.3; }, kStateCeiling));
  ASSERT_EQ(parent->children().size(), 1u);
  element.reset();
  EXPECT_TRUE(parent->children().empty());
  // Once the device has played what it had taken, the output is silent.
  test_support::runLoopFor(300ms);
  const std::size_t after = fs::file_size(disk.output());
  test_support::runLoopFor(300ms);
  const std::vector<std::int16_t> out = test_support::readSamples(disk.output(), after);
  EXPECT_FALSE(out.empty());
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
  EXPECT_EQ(ends.count(), 0u);
}

}  // namespace
