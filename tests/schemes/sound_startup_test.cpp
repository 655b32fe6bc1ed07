// The sound start-up as the control window wires it: output, version check, recording input and
// detection, beside the music container; and what is left when a device cannot be opened.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "elements/flow/THIHub.h"
#include "elements/flow/THIMessage.h"
#include "elements/media/THIBASS_Init.h"
#include "elements/media/THIBASS_RecordCenter.h"
#include "elements/media/THIBASS_Version.h"
#include "platform/audio/audio.h"
#include "platform/gui/dialogs.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/music.h"
#include "schemes/sound_disturbances.h"
#include "tests/media/sound_fixtures.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using probes::Journal;
using probes::Recorder;
namespace audio = platform::audio;
using test_support::kStateCeiling;
using SoundScheme = TClassMultiElementEx_1FD8630;
using MusicScheme = TClassMultiElementEx_1FD8790;

class SoundStartScheme : public TScheme {
 public:
  SoundStartScheme() {
    AudioInit = make<THIBASS_Init>();
    AudioInit->Device = -1;
    AudioInit->FFreq = 44100;
    Version = make<THIBASS_Version>();
    RecordInit = make<THIBASS_RecordCenter>();
    RecordInit->FDevice = -1;
    InitError = make<Recorder>("init error", &Order);
    Mismatch = make<Recorder>("mismatch", &Order);
    RecordError = make<Recorder>("record error", &Order);
    Counter = make<Recorder>("count", &Order);
    Frames = make<Recorder>("frame", &Order);
    Tracks = make<Recorder>("track", &Order);
    Sound = make<THIMultiElementEx>(nullptr, this, 0, SoundScheme::kFace);
    Music = make<THIMultiElementEx>(nullptr, this, 0, MusicScheme::kFace);

    InitErrorMessage = errorBox("Error BASS initialization");
    VersionErrorMessage = errorBox("Incorrect version of BASS library ");
    RecordErrorMessage = errorBox("InitRecord failed!");

    // Each failure shows its box, as the control window wires it; the recorders watch beside them.
    AudioInit->onInit = to<&THIBASS_Version::doCheck>(Version);
    AudioInit->onError = toBoxAnd(InitErrorMessage, InitError);
    Version->onMatch = to<&THIBASS_RecordCenter::doInit>(RecordInit);
    Version->onMismatch = toBoxAnd(VersionErrorMessage, Mismatch);
    RecordInit->onError = toBoxAnd(RecordErrorMessage, RecordError);
    RecordInit->onInit = to<&THIMultiElementEx::doCall>(Sound, SoundScheme::kListen);
    Sound->onEvent[SoundScheme::kCountText] = probes::toRecorder(Counter);
    Sound->onEvent[SoundScheme::kDisturbance] = probes::toRecorder(Frames);
    Music->onEvent[MusicScheme::kTrackFile] = probes::toRecorder(Tracks);
    Sound->setFactory(MultiFactory<SoundScheme>);
    Music->setFactory(MultiFactory<MusicScheme>);
  }
  THIMessage* errorBox(const char* text) {
    THIMessage* box = make<THIMessage>();
    box->FText = text;
    box->FTitle = "Error";
    box->Buttons = 0;
    box->Icon = 1;
    return box;
  }
  TEventLink toBoxAnd(THIMessage* box, Recorder* watcher) {
    THIHub* hub = make<THIHub>();
    hub->setOutputs(2);
    hub->onOut[0] = probes::toRecorder(watcher);
    hub->onOut[1] = to<&THIMessage::doShow>(box);
    return to<&THIHub::doFanOut>(hub, 0);
  }
  // The control window's start event.
  void start() { probes::send<&THIBASS_Init::doInit>(*AudioInit, TData{}); }
  TClassMultiElementEx_1FD8790* music() { return static_cast<TClassMultiElementEx_1FD8790*>(Music->Current->Instance); }

  Journal Order;
  THIBASS_Init* AudioInit;
  THIBASS_Version* Version;
  THIBASS_RecordCenter* RecordInit;
  THIMessage *InitErrorMessage, *VersionErrorMessage, *RecordErrorMessage;
  Recorder *InitError, *Mismatch, *RecordError, *Counter, *Frames, *Tracks;
  THIMultiElementEx* Sound;
  THIMultiElementEx* Music;
};

class SoundStartTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    test_support::resetDialogs();  // the boxes of earlier tests in this process are not this one's
    // Loud bursts on the recording input: were it opened, they would be counted.
    std::vector<std::int16_t> input;
    for (int burst = 0; burst < 5; ++burst) {
      input.insert(input.end(), 3000, 20000);
      input.insert(input.end(), 5000, 0);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
    ASSERT_TRUE(test_support::writeFile(disk.input(), {bytes, input.size() * 2}));
  }
  void TearDown() override {
    scheme.reset();
    audio::shutdown();
    unsetenv("MIRELVAXTO_RECORDING_DEVICE");
    GateTest::TearDown();
  }
  // The message boxes shown so far: each as text and title.
  static std::vector<std::pair<std::string, std::string>> boxes() {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const platform::MessageBoxRequest& r : test_support::scriptedDialogs().messageBoxes()) {
      EXPECT_EQ(r.icon, platform::MessageIcon::Error);
      EXPECT_EQ(r.buttons, platform::MessageButtons::Ok);
      shown.emplace_back(r.text, r.caption);
    }
    return shown;
  }
  bool outputHasSound() {
    for (std::int16_t s : test_support::readSamples(disk.output()))
      if (s != 0) return true;
    return false;
  }

  // Members are built in this order and destroyed in reverse, so the temporary folder is there
  // before the disk audio and outlives it.
  sound_fixtures::ScopedTmpdir dir;
  test_support::DiskAudio disk;
  const test_support::ScopedResources resources_{resources::embeddedResources()};
  std::unique_ptr<SoundStartScheme> scheme;
};

TEST_F(SoundStartTest, WithBothDevicesTheMusicPlaysAndTheInputIsCounted) {
  scheme = std::make_unique<SoundStartScheme>();
  scheme->start();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->Frames->count() >= 2 && scheme->Tracks->count() == 1; }, kStateCeiling));
  EXPECT_EQ(scheme->Order[0], "count");
  EXPECT_EQ(scheme->Counter->Calls[0].value.Text.str(), "1");
  EXPECT_NE(scheme->music()->TrackStream->Handle, 0u);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SoundStartTest, ARecordingDeviceThatCannotOpenStillListensAndLeavesTheMusicPlaying) {
  setenv("MIRELVAXTO_RECORDING_DEVICE", "no device is called this", 1);
  scheme = std::make_unique<SoundStartScheme>();
  scheme->start();
  EXPECT_EQ(scheme->Order, Journal{"record error"});
  using Box = std::pair<std::string, std::string>;
  EXPECT_EQ(boxes(), std::vector<Box>{Box("InitRecord failed!", "Error")});
  EXPECT_EQ(scheme->RecordError->ints(), std::vector<std::int32_t>{audio::kErrorDevice});
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->Tracks->count() == 1; }, kStateCeiling));
  // The music plays, and a second of output goes by in which the bursts of the input (which last
  // less) would have been counted had the recording opened.
  const std::size_t atTrack = disk.outputBytes();
  EXPECT_TRUE(test_support::runLoopUntil([&] { return disk.outputBytes() >= atTrack + 44100 * 4 && outputHasSound(); },
                                         kStateCeiling));
  EXPECT_EQ(scheme->Counter->count(), 0u) << "the counter field keeps its 0";
  EXPECT_EQ(scheme->Frames->count(), 0u);
}

TEST_F(SoundStartTest, AnOutputThatCannotOpenLeavesEverythingElseSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  scheme = std::make_unique<SoundStartScheme>();
  scheme->start();
  EXPECT_EQ(scheme->Order, Journal{"init error"});
  using Box = std::pair<std::string, std::string>;
  EXPECT_EQ(boxes(), std::vector<Box>{Box("Error BASS initialization", "Error")}) << "exactly one box";
  EXPECT_EQ(scheme->InitError->ints(), std::vector<std::int32_t>{audio::kErrorDriver});
  // The music still writes its file and names it, but no stream can be made: nothing plays.
  ASSERT_TRUE(test_support::runLoopUntil([&] { return scheme->Tracks->count() == 1; }, kStateCeiling));
  EXPECT_EQ(scheme->music()->TrackStream->Handle, 0u);
  test_support::runLoopFor(300ms);
  EXPECT_EQ(scheme->Counter->count(), 0u);
  EXPECT_EQ(scheme->Order, (Journal{"init error", "track"}));
  EXPECT_EQ(boxes().size(), 1u);
}

}  // namespace
