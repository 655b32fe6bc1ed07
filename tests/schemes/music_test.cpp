// The music container driven through its boundary as the control window drives it, playing for
// real through SDL's disk driver: what lands in the output file is compared with FFmpeg's own
// decoding of the track.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/resources.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/music.h"
#include "tests/media/sound_fixtures.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using probes::Recorder;
using sound_fixtures::ScopedTmpdir;
namespace fs = std::filesystem;
namespace audio = platform::audio;
using test_support::kStateCeiling;

// Where `segment` (interleaved stereo) lies in `output` at or after sample `from`, each sample
// within 2 of the other; -1 when nowhere.
long findSegment(const std::vector<std::int16_t>& output, const std::vector<std::int16_t>& segment, std::size_t from) {
  if (segment.empty() || output.size() < segment.size()) return -1;
  for (std::size_t o = from - from % 2; o + segment.size() <= output.size(); o += 2) {
    std::size_t i = 0;
    while (i < segment.size() && std::abs(output[o + i] - segment[i]) <= 2) ++i;
    if (i == segment.size()) return static_cast<long>(o);
  }
  return -1;
}

bool silentFrom(const std::vector<std::int16_t>& output, std::size_t from) {
  for (std::size_t i = from; i < output.size(); ++i)
    if (output[i] != 0) return false;
  return true;
}

// True when `output` from sample `at` on holds `reference` (interleaved stereo) through to its
// end, each sample within 2, with nothing else in between but silent frames: those a decoder
// that falls behind on a busy machine lets into the output, at most `maxSilentFrames` of them.
bool playsThrough(const std::vector<std::int16_t>& output, std::size_t at, const std::vector<std::int16_t>& reference,
                  std::size_t maxSilentFrames) {
  std::size_t r = 0, silent = 0;
  for (std::size_t o = at; r < reference.size(); o += 2) {
    if (o + 1 >= output.size()) return false;
    if (std::abs(output[o] - reference[r]) <= 2 && std::abs(output[o + 1] - reference[r + 1]) <= 2) r += 2;
    else if (output[o] != 0 || output[o + 1] != 0 || ++silent > maxSilentFrames) return false;
  }
  return true;
}

// Where `output` plays `reference` through, as playsThrough takes it, at or after sample `from`;
// -1 when nowhere.
long findPlayed(const std::vector<std::int16_t>& output, const std::vector<std::int16_t>& reference, std::size_t from,
                std::size_t maxSilentFrames) {
  for (std::size_t o = from - from % 2; o + reference.size() <= output.size(); o += 2)
    if (playsThrough(output, o, reference, maxSilentFrames)) return static_cast<long>(o);
  return -1;
}

// One past the last sample of `output` that is not 0: where its sound ends.
std::size_t soundEnd(const std::vector<std::int16_t>& output) {
  std::size_t end = output.size();
  while (end > 0 && output[end - 1] == 0) --end;
  return end;
}

// A stereo tone nothing in the built-in track resembles: 660 Hz on the left, 990 Hz on the right.
std::vector<std::int16_t> stereoTone(double seconds) {
  std::vector<std::int16_t> out;
  for (int i = 0; i < static_cast<int>(seconds * 44100); ++i)
    for (double hz : {660.0, 990.0})
      out.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * hz * i / 44100.0))));
  return out;
}

class MusicScheme : public TScheme {
 public:
  MusicScheme() {
    Music = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_1FD8790::kFace);
    Tracks = make<Recorder>("track");
    Music->onEvent[TClassMultiElementEx_1FD8790::kTrackFile] = probes::toRecorder(Tracks);
    Music->setFactory(MultiFactory<TClassMultiElementEx_1FD8790>);
    Inner = static_cast<TClassMultiElementEx_1FD8790*>(Music->Current->Instance);
  }
  void call(TClassMultiElementEx_1FD8790::Work point) {
    TData v;
    FireEvent(to<&THIMultiElementEx::doCall>(Music, point), v);
  }

  THIMultiElementEx* Music;
  Recorder* Tracks;
  TClassMultiElementEx_1FD8790* Inner;
};

using enum TClassMultiElementEx_1FD8790::Work;

class MusicTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    test_support::resetDialogs();
    ASSERT_TRUE(audio::openOutput(-1, 44100)) << audio::lastError();
    audio::startOutput();
    // The track as FFmpeg decodes it, and 0.2 s of it from its first clearly audible sample.
    const auto bytes = platform::findResource("STREAM0", platform::kResourceData);
    const std::string copy = disk.folder() + "/reference.mp3";
    ASSERT_TRUE(test_support::writeFile(copy, bytes));
    track = test_support::decodeToPcm(copy);
    ASSERT_EQ(track.frequency, 44100);
    ASSERT_EQ(track.channels, 2);
    while (audible < track.samples.size() && std::abs(track.samples[audible]) < 2000) ++audible;
    audible -= audible % 2;
    ASSERT_LT(audible + 8820, track.samples.size());
    opening.assign(track.samples.begin() + static_cast<long>(audible), track.samples.begin() + static_cast<long>(audible) + 8820);
  }
  void TearDown() override {
    scheme.reset();
    audio::shutdown();
    GateTest::TearDown();
  }
  std::vector<std::int16_t> output(std::size_t fromByte = 0) { return test_support::readSamples(disk.output(), fromByte); }
  std::size_t outputBytes() const { return disk.outputBytes(); }
  void build() { scheme = std::make_unique<MusicScheme>(); }
  bool waitForTrack(std::size_t n) {
    return test_support::runLoopUntil([&] { return scheme->Tracks->count() >= n; }, kStateCeiling);
  }
  // True when the output, from byte `fromByte` on, holds the built-in track played from its start.
  bool playsTrackFromItsStart(std::size_t fromByte) {
    test_support::runLoopFor(50ms);
    if (!test_support::runLoopUntil([&] { return findSegment(output(fromByte), opening, 0) >= 0; }, kStateCeiling)) return false;
    const std::vector<std::int16_t> out = output(fromByte);
    const long at = findSegment(out, opening, 0);
    // What came before the audible part is the track's own beginning, not a later part of it.
    if (static_cast<std::size_t>(at) < audible) return false;
    const std::vector<std::int16_t> start(track.samples.begin(), track.samples.begin() + static_cast<long>(audible));
    return findSegment(out, start, static_cast<std::size_t>(at) - audible) == at - static_cast<long>(audible);
  }

  // Margin for what the device had taken before a change: its buffer twice over, in bytes.
  static constexpr std::size_t kDeviceBytes = 2 * 2048 * 4;

  ScopedTmpdir dir;  // TMPDIR: the temporary track files
  test_support::DiskAudio disk;
  const test_support::ScopedResources resources_{resources::embeddedResources()};
  test_support::Pcm track;
  std::size_t audible = 0;
  std::vector<std::int16_t> opening;
  std::unique_ptr<MusicScheme> scheme;
};

TEST_F(MusicTest, TheBuiltInTrackStartsAboutASecondAfterBuildingFromATemporaryFile) {
  const Clock::time_point built = Clock::now();
  build();
  ASSERT_TRUE(waitForTrack(1));
  EXPECT_GE(Clock::now() - built, 900ms);
  EXPECT_LE(Clock::now() - built, 3s);  // about a second, with room for a sanitizer on a busy machine
  EXPECT_EQ(scheme->Tracks->count(), 1u);

  const std::string name = scheme->Tracks->last().Text.str();
  EXPECT_EQ(fs::path(name).parent_path(), fs::path(dir.path()));
  EXPECT_TRUE(sound_fixtures::isTempName(fs::path(name).filename().string(), "tmp", "mp3")) << name;
  struct stat st {};
  ASSERT_EQ(::lstat(name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto embedded = platform::findResource("STREAM0", platform::kResourceData);
  EXPECT_EQ(sound_fixtures::readBytes(name), std::vector<std::uint8_t>(embedded.begin(), embedded.end()));
  EXPECT_NE(scheme->Inner->TrackStream->Handle, 0u);
  EXPECT_TRUE(playsTrackFromItsStart(0));
}

TEST_F(MusicTest, StopSilencesAtOnceKeepsTheFileAndIsHarmlessWithNothingPlaying) {
  build();
  scheme->call(kStop);  // nothing plays yet
  ASSERT_TRUE(waitForTrack(1));
  ASSERT_TRUE(playsTrackFromItsStart(0));
  const std::size_t atStop = outputBytes();
  scheme->call(kStop);
  EXPECT_EQ(scheme->Inner->TrackStream->Handle, 0u);
  // Output goes on past what the device had taken, and all of it is silent.
  ASSERT_TRUE(test_support::runLoopUntil([&] { return outputBytes() > atStop + kDeviceBytes + 44100; }, kStateCeiling));
  EXPECT_TRUE(silentFrom(output(), (atStop + kDeviceBytes) / 2));
  EXPECT_TRUE(fs::exists(scheme->Tracks->last().Text.str())) << "stop keeps the temporary file";
  scheme->call(kStop);
  EXPECT_EQ(scheme->Tracks->count(), 1u);
}

TEST_F(MusicTest, RestartingTwiceLeavesOneTemporaryFileAndPlaysFromTheStart) {
  build();
  ASSERT_TRUE(waitForTrack(1));
  test_support::runLoopFor(300ms);
  scheme->call(kRestartBuiltIn);
  const std::size_t atRestart = outputBytes();
  scheme->call(kRestartBuiltIn);
  ASSERT_EQ(scheme->Tracks->count(), 3u);
  const std::string last = scheme->Tracks->last().Text.str();
  EXPECT_NE(last, scheme->Tracks->Calls[0].value.Text.str());
  EXPECT_NE(last, scheme->Tracks->Calls[1].value.Text.str());
  EXPECT_EQ(dir.entries(), std::vector<std::string>{fs::path(last).filename().string()});
  EXPECT_TRUE(playsTrackFromItsStart(atRestart));
}

TEST_F(MusicTest, ALoadedFileIsAnnouncedThenReplacesTheTrackAtOnce) {
  // A real MP3 of a tone of its own, and what FFmpeg itself decodes from it.
  const std::string chosen = disk.folder() + "/chosen.mp3";
  ASSERT_TRUE(test_support::writeMp3(chosen, 44100, 2, stereoTone(2.0)));
  const test_support::Pcm reference = test_support::decodeToPcm(chosen);
  ASSERT_EQ(reference.frequency, 44100);
  ASSERT_EQ(reference.channels, 2);
  ASSERT_GE(reference.samples.size(), 44100u * 2);
  // Then a WAV file under an MP3 name: the format is recognised from the content, and its samples
  // (44100 Hz stereo, so played as they are) are easy to find in the output.
  std::vector<std::int16_t> tone;
  for (int i = 0; i < 44100 * 2 * 2; ++i) tone.push_back(static_cast<std::int16_t>((i * 37) % 20000 - 10000));
  const std::string chosenWav = disk.folder() + "/chosen-wav.mp3";
  ASSERT_TRUE(test_support::writeFile(chosenWav, test_support::makeWav(44100, 2, tone)));
  build();
  ASSERT_TRUE(waitForTrack(1));
  test_support::runLoopFor(300ms);

  const audio::StreamId builtIn = scheme->Inner->TrackStream->Handle;
  audio::StreamId heldWhenAnnounced = 0;
  scheme->Tracks->Action = [&](TData&, std::uint16_t) { heldWhenAnnounced = scheme->Inner->TrackStream->Handle; };
  test_support::scriptedDialogs().queueOpenFile(chosen);
  std::size_t atLoad = outputBytes();
  scheme->call(kLoad);
  ASSERT_EQ(scheme->Tracks->count(), 2u);
  EXPECT_EQ(scheme->Tracks->last().Text.str(), chosen);
  EXPECT_EQ(heldWhenAnnounced, builtIn) << "the name comes before the switch";
  EXPECT_NE(scheme->Inner->TrackStream->Handle, builtIn);
  const auto requests = test_support::scriptedDialogs().openFileRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Open Dialog");
  EXPECT_EQ(requests[0].filter, "*.mp3");
  EXPECT_EQ(requests[0].startFolder, ".");

  // Its first second plays sample for sample as FFmpeg decodes it, and begins within what the
  // device had taken before the load: nothing of the built-in track after the chosen file began.
  const std::vector<std::int16_t> mp3Second(reference.samples.begin(), reference.samples.begin() + 44100 * 2);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return findPlayed(output(atLoad), mp3Second, 0, 11025) >= 0; }, kStateCeiling));
  EXPECT_LT(static_cast<std::size_t>(findPlayed(output(atLoad), mp3Second, 0, 11025)), kDeviceBytes / 2 + 4410);
  EXPECT_EQ(dir.entries().size(), 1u) << "the built-in track's file stays until the next restart";

  // The WAV file, loaded while the MP3 still plays, replaces it just as soon.
  const audio::StreamId mp3 = scheme->Inner->TrackStream->Handle;
  heldWhenAnnounced = 0;
  test_support::scriptedDialogs().queueOpenFile(chosenWav);
  atLoad = outputBytes();
  scheme->call(kLoad);
  ASSERT_EQ(scheme->Tracks->count(), 3u);
  EXPECT_EQ(scheme->Tracks->last().Text.str(), chosenWav);
  EXPECT_EQ(heldWhenAnnounced, mp3);
  EXPECT_NE(scheme->Inner->TrackStream->Handle, mp3);
  const std::vector<std::int16_t> toneStart(tone.begin(), tone.begin() + 4410);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return findPlayed(output(atLoad), toneStart, 0, 2205) >= 0; }, kStateCeiling));
  EXPECT_LT(static_cast<std::size_t>(findPlayed(output(atLoad), toneStart, 0, 2205)), kDeviceBytes / 2 + 4410);

  // Cancelling the dialog changes nothing.
  scheme->Tracks->Action = nullptr;
  test_support::scriptedDialogs().queueOpenFile(std::nullopt);
  const audio::StreamId playing = scheme->Inner->TrackStream->Handle;
  scheme->call(kLoad);
  EXPECT_EQ(scheme->Tracks->count(), 3u);
  EXPECT_EQ(scheme->Inner->TrackStream->Handle, playing);
  EXPECT_TRUE(test_support::scriptedDialogs().messageBoxes().empty());
}

TEST_F(MusicTest, AChosenFileWithNoSoundStopsTheMusicAndNothingElse) {
  const std::string base = disk.folder() + "/chosen";
  const auto embedded = platform::findResource("STREAM0", platform::kResourceData);
  auto file = [&](const std::string& name, std::span<const std::uint8_t> bytes) {
    EXPECT_TRUE(test_support::writeFile(base + name, bytes));
    return base + name;
  };
  // A good MP3 of three seconds, which then goes away or shrinks while it plays.
  auto playable = [&](const std::string& name) {
    EXPECT_TRUE(test_support::writeMp3(base + name, 44100, 2, stereoTone(3.0)));
    return base + name;
  };
  struct BadFile {
    std::string name;
    std::string path;
    std::function<void(const std::string&)> whilePlaying;  // set: the file is good until this
    bool endsEarly = false;  // the sound stops before the whole of the file first chosen has played
  };
  const std::string text = std::string(3000, 'x');
  const std::vector<BadFile> cases = {
      {"not audio", file("-text.mp3", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), nullptr},
      {"empty", file("-empty.mp3", {}), nullptr},
      {"truncated", file("-cut.mp3", embedded.first(40)), nullptr},
      {"a directory", base + "-folder.mp3", nullptr},
      {"a named pipe", base + "-pipe.mp3", nullptr},
      // Unlinked, the open file still reads to its end.
      {"vanishes while playing", playable("-gone.mp3"), [](const std::string& p) { fs::remove(p); }},
      // Cut to its first quarter while the decoder has read only a part of the rest.
      {"cut short while playing", playable("-shrunk.mp3"),
       [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 4); }, true},
  };
  fs::create_directory(base + "-folder.mp3");
  ASSERT_EQ(::mkfifo((base + "-pipe.mp3").c_str(), 0600), 0);
  build();
  ASSERT_TRUE(waitForTrack(1));
  for (const auto& [name, path, whilePlaying, endsEarly] : cases) {
    SCOPED_TRACE(name);
    scheme->call(kRestartBuiltIn);
    ASSERT_TRUE(playsTrackFromItsStart(outputBytes()));
    const std::size_t tracks = scheme->Tracks->count();
    const test_support::Pcm reference = whilePlaying ? test_support::decodeToPcm(path) : test_support::Pcm{};
    test_support::scriptedDialogs().queueOpenFile(path);
    const std::size_t atLoad = outputBytes();
    scheme->call(kLoad);
    ASSERT_EQ(scheme->Tracks->count(), tracks + 1);
    EXPECT_EQ(scheme->Tracks->last().Text.str(), path);
    if (!whilePlaying) {
      EXPECT_EQ(scheme->Inner->TrackStream->Handle, 0u);
      test_support::runLoopFor(300ms);
      EXPECT_TRUE(silentFrom(output(), (atLoad + kDeviceBytes) / 2));
    } else {
      const audio::StreamId held = scheme->Inner->TrackStream->Handle;
      EXPECT_NE(held, 0u);
      ASSERT_GE(reference.samples.size(), 4410u);
      const std::vector<std::int16_t> start(reference.samples.begin(), reference.samples.begin() + 4410);
      ASSERT_TRUE(test_support::runLoopUntil([&] { return findPlayed(output(atLoad), start, 0, 2205) >= 0; }, kStateCeiling));
      whilePlaying(path);
      // The sound stops where the stream runs out, and the output goes on in silence: half a
      // second of it with the loop running. The stream stays held until it is stopped.
      EXPECT_TRUE(test_support::runLoopUntil(
          [&] {
            const std::vector<std::int16_t> out = output(atLoad);
            return out.size() >= soundEnd(out) + 44100;
          },
          kStateCeiling));
      if (endsEarly) {
        EXPECT_LT(soundEnd(output(atLoad)), reference.samples.size());
      }
      EXPECT_EQ(scheme->Inner->TrackStream->Handle, held);
      scheme->call(kStop);
      EXPECT_EQ(scheme->Inner->TrackStream->Handle, 0u);
    }
    EXPECT_TRUE(test_support::scriptedDialogs().messageBoxes().empty()) << "nothing is shown";
    EXPECT_EQ(dir.entries().size(), 1u) << "the temporary file stays";
  }
}

TEST_F(MusicTest, CloseFreesTheStreamAndDeletesTheFileAndTheEndOfTheContainerDeletesItToo) {
  build();
  ASSERT_TRUE(waitForTrack(1));
  const std::size_t atClose = outputBytes();
  scheme->call(kClose);
  EXPECT_EQ(scheme->Inner->TrackStream->Handle, 0u);
  EXPECT_TRUE(dir.entries().empty());
  test_support::runLoopFor(300ms);
  EXPECT_TRUE(silentFrom(output(), (atClose + kDeviceBytes) / 2));

  scheme->call(kRestartBuiltIn);
  ASSERT_EQ(dir.entries().size(), 1u);
  scheme.reset();
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
