// The video player element on real files: the built-in video and short videos made here with
// FFmpeg's encoders, shown in a hidden white window and checked through read-back; the sound
// through SDL's disk driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "elements/media/THIDirectShowPlayer.h"
#include "platform/audio/audio.h"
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
using probes::Recorder;
using video_fixtures::readBack;
namespace audio = platform::audio;
namespace fs = std::filesystem;
using test_support::kStateCeiling;

TEST(VideoFit, PlacesThePictureWithItsAspectKeptRoundingHalvesToEven) {
  struct Case {
    const char* name;
    platform::Size video, client;
    platform::Rect expected;
  };
  const Case cases[] = {
      {"built-in video in the buffer window", {880, 700}, {400, 400}, {0, 41, 400, 318}},
      {"wider than the client: bands above and below", {40, 10}, {100, 70}, {0, 22, 100, 25}},
      {"taller than the client: bands left and right", {10, 40}, {70, 100}, {22, 0, 25, 100}},
      {"equal aspect: the whole client area", {40, 10}, {80, 20}, {0, 0, 80, 20}},
      {"height 12.5 rounds down to 12, top 1.5 up to 2", {40, 10}, {50, 15}, {0, 2, 50, 12}},
      {"height 7.5 rounds up to 8", {40, 10}, {30, 20}, {0, 6, 30, 8}},
      {"width 12.5 rounds down to 12, left 1.5 up to 2", {10, 40}, {15, 50}, {2, 0, 12, 50}},
      {"top 2.5 rounds down to 2", {4, 1}, {12, 8}, {0, 2, 12, 3}},
      {"no client area", {40, 10}, {0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Rect r = THIDirectShowPlayer::fitRect(c.video, c.client);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

// The player element with its parent window and its end recorded.
class VideoPlayerTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    test_support::resetDialogs();
    parent = video_fixtures::whiteParent();
    player = std::make_unique<THIDirectShowPlayer>();
    ends = std::make_unique<Recorder>("end");
    player->onEnd = probes::toRecorder(ends.get());
  }
  void TearDown() override {
    player.reset();
    audio::shutdown();
    GateTest::TearDown();
  }
  void play(const std::string& path, bool fit = true) {
    player->FFileName = ByteString(path);
    TData parentHandle = IntData(parent->handle());
    player->doPlay(parentHandle, 0);
    if (fit) {
      TData none;
      player->doFit(none, 0);
    }
  }
  bool waitForTimestamp(double seconds) {
    return test_support::runLoopUntil([&] { return player->Player.shownTimestamp() >= seconds; }, kStateCeiling);
  }
  std::string testVideo(const char* name, const test_support::TestVideo& v) {
    const std::string path = disk.folder() + "/" + name;
    EXPECT_TRUE(test_support::writeTestVideo(path, v));
    return path;
  }

  test_support::DiskAudio disk;
  const test_support::ScopedResources resources_{resources::embeddedResources()};
  std::unique_ptr<platform::Form> parent;
  std::unique_ptr<Recorder> ends;
  std::unique_ptr<THIDirectShowPlayer> player;
};

TEST_F(VideoPlayerTest, TheBuiltInVideoShowsFFmpegsOwnPicturesInTheFittedBand) {
  const std::string path = video_fixtures::builtInVideo(disk.folder());
  play(path);
  ASSERT_TRUE(waitForTimestamp(0.5));
  EXPECT_EQ(player->Player.nativeSize().width, 880);
  EXPECT_EQ(player->Player.nativeSize().height, 700);
  // Read back with the timestamp of the frame shown, in the same turn of the loop.
  const platform::Bitmap shown = readBack(parent->handle());
  const double at = player->Player.shownTimestamp();
  EXPECT_FALSE(parent->isVisible());
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 0, 41));
  EXPECT_TRUE(video_fixtures::rowHasNoWhite(shown, 41));
  EXPECT_TRUE(video_fixtures::rowHasNoWhite(shown, 358));
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 359, 400));

  double referenceAt = -1;
  const platform::Bitmap reference = test_support::referencePicture(path, at, 400, 318, &referenceAt);
  ASSERT_FALSE(reference.empty());
  EXPECT_NEAR(referenceAt, at, 0.001);
  const video_fixtures::Difference d = video_fixtures::compareArea(shown, 0, 41, reference);
  EXPECT_LE(d.largest, 8);
  EXPECT_LT(d.mean, 0.5);
  // A picture a second earlier is clearly another one: the comparison tells frames apart.
  const platform::Bitmap earlier = test_support::referencePicture(path, at - 0.4, 400, 318);
  EXPECT_GT(video_fixtures::compareArea(shown, 0, 41, earlier).mean, 2 * d.mean + 0.5);
}

// The file opens on the player's worker; the main thread then makes the window, in its fitted
// place at once, black until the first frame, whatever the decoder has done by then. How soon after
// the play that happens is a figure of bench/video_bench.cpp.
TEST_F(VideoPlayerTest, PlayAndFitPlaceTheWindowOnceTheFileIsOpen) {
  const std::string path = video_fixtures::builtInVideo(disk.folder());
  play(path);
  EXPECT_EQ(player->Player.videoWindow(), 0) << "the window waits for the opening, which play does not";
  ASSERT_TRUE(test_support::runLoopUntil([&] { return player->Player.videoWindow() != 0; }, kStateCeiling));
  platform::Window* window = platform::findWindow(player->Player.videoWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->top(), 41);
  EXPECT_EQ(window->height(), 318);
  const platform::Bitmap shown = readBack(parent->handle());
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 0, 41));
  EXPECT_TRUE(video_fixtures::rowHasNoWhite(shown, 41));
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 359, 400));
}

// Frames are shown at their own times: in a 5-second video of 50 frames a second (each frame its
// own colour), no frame shown up to a second in is ahead of the time that has passed since the
// play. Unpaced, the whole video would be through at once. How far behind a loaded machine falls
// is no fault, and a figure of bench/video_bench.cpp.
TEST_F(VideoPlayerTest, FramesAreShownAtTheirTimestamps) {
  using Clock = std::chrono::steady_clock;
  constexpr int kRate = 50;
  const std::string path =
      testVideo("paced.avi", {.width = 64, .height = 48, .frames = 5 * kRate, .framesPerSecond = kRate});
  const Clock::time_point started = Clock::now();
  const auto since = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
  play(path);
  double ahead = -1;  // the largest lead of a shown frame's timestamp over the time since the play
  ASSERT_TRUE(test_support::runLoopUntil(
      [&] {
        const double at = player->Player.shownTimestamp();
        if (at >= 0) ahead = std::max(ahead, at - since());
        return at >= 1.0;
      },
      kStateCeiling));
  const double at = player->Player.shownTimestamp();
  const platform::Bitmap shown = readBack(parent->handle());
  const double elapsed = since();

  // Half a frame spares the rounding of timestamps.
  EXPECT_LE(ahead, 0.5 / kRate);
  EXPECT_LE(at, elapsed);
  // What the window shows is the frame of that timestamp.
  const int frame = static_cast<int>(std::lround(at * kRate));
  EXPECT_TRUE(video_fixtures::near(shown.pixel(200, 200), test_support::testVideoColor(frame)))
      << std::hex << shown.pixel(200, 200) << " " << test_support::testVideoColor(frame);
}

TEST_F(VideoPlayerTest, UntilFittedTheVideoCoversItsNativeSizeAtTheParentsCorner) {
  const std::string path = testVideo("small.avi", {.width = 64, .height = 48, .frames = 100});
  play(path, false);
  ASSERT_TRUE(waitForTimestamp(0.1));
  platform::Window* window = platform::findWindow(player->Player.videoWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parent(), parent.get());
  EXPECT_EQ(window->left(), 0);
  EXPECT_EQ(window->top(), 0);
  EXPECT_EQ(window->width(), 64);
  EXPECT_EQ(window->height(), 48);
  const platform::Bitmap shown = readBack(parent->handle());
  EXPECT_NE(shown.pixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(64, 10), 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(10, 48), 0xFFFFFFu);

  // A fit later moves it: 64 x 48 in 400 x 400 is 400 x 300 at row 50.
  TData none;
  player->doFit(none, 0);
  EXPECT_EQ(window->top(), 50);
  EXPECT_EQ(window->width(), 400);
  EXPECT_EQ(window->height(), 300);
}

TEST_F(VideoPlayerTest, AtItsEndTheLastFrameStaysAndTheEndIsReportedOnce) {
  const test_support::TestVideo v{.width = 40, .height = 30, .frames = 10, .framesPerSecond = 20};
  const std::string path = testVideo("short.avi", v);
  play(path);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return ends->count() > 0; }, kStateCeiling));
  test_support::runLoopFor(300ms);
  EXPECT_EQ(ends->count(), 1u);
  EXPECT_NEAR(player->Player.shownTimestamp(), 0.45, 0.001);
  const platform::Bitmap shown = readBack(parent->handle());
  EXPECT_TRUE(video_fixtures::near(shown.pixel(200, 200), test_support::testVideoColor(9)))
      << std::hex << shown.pixel(200, 200) << " " << test_support::testVideoColor(9);
  EXPECT_TRUE(video_fixtures::rowsWhite(shown, 0, 50));
  EXPECT_NE(player->Player.videoWindow(), 0);

  // Played again, it ends again, once more.
  play(path);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return ends->count() > 1; }, kStateCeiling));
  test_support::runLoopFor(200ms);
  EXPECT_EQ(ends->count(), 2u);

  // Stopped before its end, it reports nothing.
  play(path);
  ASSERT_TRUE(waitForTimestamp(0.1));
  TData none;
  player->doStop(none, 0);
  test_support::runLoopFor(700ms);
  EXPECT_EQ(ends->count(), 2u);
  EXPECT_EQ(player->Player.videoWindow(), 0);
  EXPECT_TRUE(parent->children().empty());
}

TEST_F(VideoPlayerTest, UnplayableFilesShowNothingPlayNothingAndEndNothing) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  const std::string base = disk.folder() + "/bad";
  const auto builtIn = platform::findResource("STREAM1", platform::kResourceData);
  std::vector<std::uint8_t> noise(64 * 1024);
  std::mt19937 random(7);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  ASSERT_TRUE(test_support::writeFile(base + "-empty.avi", {}));
  ASSERT_TRUE(test_support::writeFile(base + "-cut.avi", builtIn.first(200)));
  ASSERT_TRUE(test_support::writeFile(base + "-noise.avi", noise));
  fs::create_directory(base + "-folder.avi");
  ASSERT_EQ(::mkfifo((base + "-pipe.avi").c_str(), 0600), 0);
  const std::pair<const char*, std::string> cases[] = {
      {"missing", base + "-missing.avi"}, {"empty", base + "-empty.avi"},  {"truncated", base + "-cut.avi"},
      {"random bytes", base + "-noise.avi"}, {"a directory", base + "-folder.avi"}, {"a named pipe", base + "-pipe.avi"},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    const std::size_t before = fs::file_size(disk.output());
    play(path);
    test_support::runLoopFor(300ms);
    EXPECT_EQ(player->Player.videoWindow(), 0);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_TRUE(video_fixtures::rowsWhite(readBack(parent->handle()), 0, 400));
    const std::vector<std::int16_t> out = test_support::readSamples(disk.output(), before);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
  }
  EXPECT_EQ(ends->count(), 0u);
  EXPECT_TRUE(test_support::scriptedDialogs().messageBoxes().empty());
  // After all that, a good file still plays.
  play(testVideo("good.avi", {}));
  EXPECT_TRUE(waitForTimestamp(0.1));
}

// The strength of one frequency in a stretch of one channel of interleaved stereo (Goertzel),
// as the amplitude of a sine of that frequency.
double toneAmplitude(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t frames, double hz) {
  const double w = 2 * std::numbers::pi * hz / 44100.0;
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double s = stereo[2 * (from + i)] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(frames);
}

TEST_F(VideoPlayerTest, TheVideosSoundIsMixedWithTheMusic) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  std::vector<std::int16_t> music;
  for (int i = 0; i < 44100 * 4; ++i) {
    const auto s = static_cast<std::int16_t>(std::lround(6000 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0)));
    music.push_back(s);
    music.push_back(s);
  }
  const std::string musicPath = disk.folder() + "/music.wav";
  ASSERT_TRUE(test_support::writeFile(musicPath, test_support::makeWav(44100, 2, music)));
  const audio::StreamId musicStream = audio::createFileStream(musicPath);
  ASSERT_NE(musicStream, 0u);
  audio::play(musicStream, true);
  const std::size_t start = fs::file_size(disk.output());
  play(testVideo("tone.avi", {.width = 32, .height = 24, .frames = 150, .toneHz = 1000, .toneAmplitude = 8000}));

  // Somewhere in the output both tones sound at once, each at its own strength.
  constexpr std::size_t kWindow = 4410;
  bool both = false;
  std::vector<std::int16_t> out;
  ASSERT_TRUE(test_support::runLoopUntil(
      [&] {
        out = test_support::readSamples(disk.output(), start);
        for (std::size_t at = 0; !both && 2 * (at + kWindow) <= out.size(); at += kWindow)
          both = std::abs(toneAmplitude(out, at, kWindow, 440) - 6000) < 600 &&
                 std::abs(toneAmplitude(out, at, kWindow, 1000) - 8000) < 800;
        return both;
      },
      kStateCeiling));
  audio::freeStream(musicStream);
}

TEST_F(VideoPlayerTest, WithoutSoundOutputTheVideoStillPlaysToItsEnd) {
  ASSERT_FALSE(audio::outputOpen());
  play(testVideo("tone.avi", {.frames = 10, .framesPerSecond = 20, .toneHz = 1000}));
  ASSERT_TRUE(test_support::runLoopUntil([&] { return ends->count() > 0; }, kStateCeiling));
  EXPECT_NEAR(player->Player.shownTimestamp(), 0.45, 0.001);
}

TEST_F(VideoPlayerTest, TheNameComesFromTheDataPointOrThePropertyAndTheParentAlsoFromTheEvent) {
  const std::string path = testVideo("small.avi", {.frames = 100});
  probes::Source name{TextData(ByteString(path))};
  player->FileName = to<&probes::Source::Value>(&name);
  TData parentHandle = IntData(parent->handle());
  player->doPlay(parentHandle, 0);
  ASSERT_TRUE(waitForTimestamp(0.05));
  EXPECT_EQ(platform::findWindow(player->Player.videoWindow())->parent(), parent.get());

  // The parent from the data point wins over the event's value; a text event is not a name.
  auto other = video_fixtures::whiteParent(100, 100);
  probes::Source parentSource{IntData(other->handle())};
  player->ParentWindow = to<&probes::Source::Value>(&parentSource);
  player->FileName = TEventLink{};
  player->FFileName = ByteString();
  TData text = TextData(ByteString(path));
  player->doPlay(text, 0);
  test_support::runLoopFor(300ms);
  EXPECT_EQ(player->Player.videoWindow(), 0) << "an empty name plays nothing";
  player->FFileName = ByteString(path);
  player->doPlay(parentHandle, 0);
  ASSERT_TRUE(waitForTimestamp(0.05));
  EXPECT_EQ(platform::findWindow(player->Player.videoWindow())->parent(), other.get());
  player->doStop(parentHandle, 0);
}

}  // namespace
