// The audio module's answers to what goes wrong: drivers and devices that cannot be opened, files
// that hold no sound or cannot be read as files, and a file that vanishes while it plays.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/test_support.h"

namespace audio = platform::audio;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1); else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class AudioTest : public ::testing::Test {
 protected:
  void TearDown() override { audio::shutdown(); }

  // Half a second of a 440 Hz tone as a WAV file.
  std::vector<std::uint8_t> toneWav() const {
    std::vector<std::int16_t> s;
    for (int i = 0; i < 22050; ++i) {
      const auto v = static_cast<std::int16_t>(8000 * ((i / 50) % 2 ? 1 : -1));
      s.push_back(v);
      s.push_back(v);
    }
    return test_support::makeWav(44100, 2, s);
  }

  test_support::DiskAudio disk_;
};

TEST_F(AudioTest, VersionAndOpeningTheOutput) {
  EXPECT_EQ(audio::version() >> 16, 0x0204u);
  EXPECT_FALSE(audio::outputOpen());
  // Nothing works before the output is open, and nothing breaks either.
  EXPECT_EQ(audio::createFileStream("/nonexistent"), 0u);
  EXPECT_EQ(audio::lastError(), audio::kErrorNotReady);
  EXPECT_EQ(audio::createPushStream(), 0u);
  audio::play(7, false);
  audio::freeStream(0);
  audio::freeStream(7);
  audio::startOutput();

  ASSERT_TRUE(audio::openOutput(-1, 44100));
  EXPECT_EQ(audio::lastError(), audio::kOk);
  EXPECT_TRUE(audio::outputOpen());
  EXPECT_FALSE(audio::openOutput(-1, 44100));
  EXPECT_EQ(audio::lastError(), audio::kErrorAlready);
  EXPECT_FALSE(audio::openOutput(-1, 44100));
  audio::shutdown();
  EXPECT_FALSE(audio::outputOpen());
  // Open again after a shutdown, on SDL's dummy driver this time.
  const ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  EXPECT_TRUE(audio::openOutput(-1, 44100));
  EXPECT_FALSE(audio::openOutput(-1, 44100));
  audio::shutdown();  // the device's thread ended before the environment is restored under it
}

TEST_F(AudioTest, DriversAndDevicesThatCannotOpen) {
  {
    const ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    EXPECT_FALSE(audio::openOutput(-1, 44100));
    EXPECT_EQ(audio::lastError(), audio::kErrorDriver);
    EXPECT_FALSE(audio::outputOpen());
    EXPECT_FALSE(audio::openRecording(0));
    EXPECT_EQ(audio::lastError(), audio::kErrorDriver);
  }
  EXPECT_FALSE(audio::openOutput(1000, 44100));
  EXPECT_EQ(audio::lastError(), audio::kErrorDevice);
  EXPECT_TRUE(audio::openOutput(-1, 44100));
  // The device's thread reads SDL's settings from the environment as it starts: the environment
  // changes below wait until it is running (it has written output), or they would race with it.
  ASSERT_TRUE(test_support::waitWithoutLoop([&] { return disk_.outputBytes() > 0; }));

  // Recording: no device by that name; a device that fails to open (the disk driver's input
  // file is missing); a recording never opened.
  {
    const ScopedEnv name("MIRELVAXTO_RECORDING_DEVICE", "no such microphone");
    EXPECT_FALSE(audio::openRecording(0));
    EXPECT_EQ(audio::lastError(), audio::kErrorDevice);
  }
  EXPECT_FALSE(audio::openRecording(5));
  EXPECT_EQ(audio::lastError(), audio::kErrorDevice);
  ASSERT_FALSE(std::filesystem::exists(disk_.input()));
  EXPECT_FALSE(audio::openRecording(0));
  EXPECT_EQ(audio::lastError(), audio::kErrorDriver);
  EXPECT_EQ(audio::startRecording(44100, 1, [](auto) { return true; }), 0u);
  EXPECT_EQ(audio::lastError(), audio::kErrorNotReady);
  // Output stays usable after the failures.
  EXPECT_TRUE(audio::outputOpen());
  const std::string wav = disk_.folder() + "/tone.wav";
  ASSERT_TRUE(test_support::writeFile(wav, toneWav()));
  EXPECT_NE(audio::createFileStream(wav), 0u);

  // With the input there, the first device opens; the name matches SDL's for it.
  ASSERT_TRUE(test_support::writeFile(disk_.input(), std::vector<std::uint8_t>(4096, 0)));
  const ScopedEnv name("MIRELVAXTO_RECORDING_DEVICE", "capture");
  EXPECT_TRUE(audio::openRecording(0)) << audio::lastError();
  EXPECT_FALSE(audio::openRecording(0));
  EXPECT_EQ(audio::lastError(), audio::kErrorAlready);
  audio::shutdown();  // the devices' threads ended before the environment is restored under them
}

TEST_F(AudioTest, ADeviceChosenByNameListsMonitorsTooWhicheverOpensFirst) {
  // SDL lists the devices when the subsystem starts: the output or the recording, whichever opens
  // first, asks for the monitors while a recording device is chosen by name, and leaves the hint
  // to the environment otherwise (after a case that set it).
  const ScopedEnv environment(SDL_HINT_AUDIO_INCLUDE_MONITORS, nullptr);
  ASSERT_TRUE(test_support::writeFile(disk_.input(), std::vector<std::uint8_t>(4096, 0)));
  struct Case {
    const char* chosen;  // MIRELVAXTO_RECORDING_DEVICE, null: unset
    bool output;         // opened first: the output, else the recording
    const char* hint;    // the hint after it, null: unset
  };
  for (const Case& c : {Case{"Monitor", true, "1"}, Case{nullptr, true, nullptr}, Case{"capture", false, "1"},
                        Case{"", false, nullptr}, Case{"Monitor", false, "1"}, Case{nullptr, false, nullptr}}) {
    SCOPED_TRACE(std::string(c.output ? "output, " : "recording, ") + (c.chosen ? c.chosen : "unset"));
    const ScopedEnv chosen("MIRELVAXTO_RECORDING_DEVICE", c.chosen);
    if (c.output) EXPECT_TRUE(audio::openOutput(-1, 44100));
    else audio::openRecording(0);  // fails for "Monitor": the disk driver has no such device
    const char* hint = SDL_GetHint(SDL_HINT_AUDIO_INCLUDE_MONITORS);
    EXPECT_STREQ(hint, c.hint);
    audio::shutdown();
  }
}

TEST_F(AudioTest, FilesThatAreNotSoundGiveNoStreamAndNeverHang) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  const std::string dir = disk_.folder();
  const std::vector<std::uint8_t> wav = toneWav();
  std::vector<std::uint8_t> noise(50000);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  const std::string text = "This is a text file, not a song.\n";
  ASSERT_TRUE(test_support::writeFile(dir + "/text.mp3", std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  ASSERT_TRUE(test_support::writeFile(dir + "/noise.mp3", noise));
  ASSERT_TRUE(test_support::writeFile(dir + "/empty.mp3", {}));
  ASSERT_TRUE(test_support::writeFile(dir + "/header.wav", std::span(wav).first(40)));  // cut inside its header
  std::filesystem::create_directory(dir + "/folder.mp3");
  ASSERT_EQ(mkfifo((dir + "/pipe.mp3").c_str(), 0600), 0);

  struct Case {
    const char* name;
    int error;
  };
  for (const Case& c : {Case{"text.mp3", audio::kErrorFileFormat}, Case{"noise.mp3", audio::kErrorFileFormat},
                        Case{"empty.mp3", audio::kErrorFileFormat}, Case{"header.wav", audio::kErrorFileFormat},
                        Case{"folder.mp3", audio::kErrorFileOpen}, Case{"pipe.mp3", audio::kErrorFileOpen},
                        Case{"missing.mp3", audio::kErrorFileOpen}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(audio::createFileStream(dir + "/" + c.name), 0u);
    EXPECT_EQ(audio::lastError(), c.error);
  }
}

TEST_F(AudioTest, CutOrVanishingFilesPlayWhatIsThereAndEndQuietly) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  const std::vector<std::uint8_t> wav = toneWav();
  const std::string dir = disk_.folder();
  // Cut in the middle of its sound; deleted while it plays; cut short while it plays.
  ASSERT_TRUE(test_support::writeFile(dir + "/cut.wav", std::span(wav).first(wav.size() / 3)));
  ASSERT_TRUE(test_support::writeFile(dir + "/deleted.wav", wav));
  ASSERT_TRUE(test_support::writeFile(dir + "/shrunk.wav", wav));

  std::atomic<int> ends[3] = {0, 0, 0};
  struct AudioShutdown {  // before ends goes, should the test end early
    ~AudioShutdown() { audio::shutdown(); }
  } const stopAudio;
  audio::StreamId streams[3];
  const char* names[3] = {"cut.wav", "deleted.wav", "shrunk.wav"};
  for (int i = 0; i < 3; ++i) {
    streams[i] = audio::createFileStream(dir + "/" + names[i]);
    ASSERT_NE(streams[i], 0u) << names[i];
    audio::setEndSync(streams[i], [&ends, i] { ++ends[i]; });
    audio::play(streams[i], false);
  }
  // While they play: once their sound is in the output.
  ASSERT_TRUE(test_support::waitWithoutLoop([&] {
    const std::vector<std::int16_t> out = test_support::readSamples(disk_.output());
    return std::any_of(out.begin(), out.end(), [](std::int16_t v) { return v != 0; });
  }));
  std::filesystem::remove(dir + "/deleted.wav");
  ASSERT_EQ(truncate((dir + "/shrunk.wav").c_str(), 100), 0);

  test_support::waitWithoutLoop([&] { return ends[0] + ends[1] + ends[2] >= 3; });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ends[i], 1) << names[i];
  for (audio::StreamId s : streams) audio::freeStream(s);
}

}  // namespace
