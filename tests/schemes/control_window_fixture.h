#pragma once
// The real top level built in-process: offscreen windows, SDL's disk audio with a recording input
// of the test's own, scripted dialogs and a temporary folder of the test's own. Frames are counted
// by a tap between the frame hub and the frame grab that passes every frame on unchanged.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "elements/window/THIHintManager.h"
#include "platform/audio/audio.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/window.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "schemes/control_window.h"
#include "schemes/display_window.h"
#include "schemes/frame_timer.h"
#include "schemes/music.h"
#include "tests/media/sound_fixtures.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"

namespace control_window {

using namespace std::chrono_literals;

// Samples of the recording input: runs of (sample, count).
inline std::vector<std::int16_t> samples(std::initializer_list<std::pair<std::int16_t, int>> runs) {
  std::vector<std::int16_t> out;
  for (const auto& [s, n] : runs) out.insert(out.end(), static_cast<std::size_t>(n), s);
  return out;
}

// Half a second of quiet, then three loud bursts (each longer than a recorded block, so that its
// start never hides its end), then quiet.
inline std::vector<std::int16_t> threeDisturbances() {
  std::vector<std::int16_t> in = samples({{0, 22050}});
  for (int i = 0; i < 3; ++i) {
    const auto burst = samples({{20000, 3000}, {0, 8000}});
    in.insert(in.end(), burst.begin(), burst.end());
  }
  const auto tail = samples({{0, 44100}});
  in.insert(in.end(), tail.begin(), tail.end());
  return in;
}

// Presses or releases a key as the program's windows see it.
inline void sendKey(QEvent::Type type, Qt::Key key) {
  QKeyEvent e(type, key, Qt::NoModifier, QString());
  QCoreApplication::sendEvent(QCoreApplication::instance(), &e);
}

class ControlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStartup();
    CloseGate();
    test_support::resetDialogs();
    platform::resetKeyStates();
    setRecordingInput(samples({{0, 44100}}));
  }
  void TearDown() override {
    scheme.reset();
    CloseGate();
    ResetStartup();
    platform::audio::shutdown();
  }

  void setRecordingInput(const std::vector<std::int16_t>& in) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(in.data());
    ASSERT_TRUE(test_support::writeFile(disk.input(), {bytes, in.size() * 2}));
  }

  // Builds the top level as the program entry does, with the frame tap in place.
  TClassMainForm_1F68B90& build() {
    THIHintManager::shared();
    scheme = std::make_unique<TClassMainForm_1F68B90>();
    Frames = std::make_unique<probes::Recorder>("frame");
    const TEventLink grab = scheme->FrameHub->onOut[0];
    Frames->Action = [grab](TData& v, std::uint16_t) { FireEvent(grab, v); };
    scheme->FrameHub->onOut[0] = probes::toRecorder(Frames.get());
    return *scheme;
  }
  // The form start, as the program entry calls it.
  void start() { scheme->ControlWindow->formStart(); }

  // The message boxes shown so far, by text.
  static std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest& r : test_support::scriptedDialogs().messageBoxes()) {
      EXPECT_EQ(r.caption, "Error");
      EXPECT_EQ(r.icon, platform::MessageIcon::Error);
      EXPECT_EQ(r.buttons, platform::MessageButtons::Ok);
      texts.push_back(r.text);
    }
    return texts;
  }

  TClassChildFormEx_1FD9970& display() {
    return *static_cast<TClassChildFormEx_1FD9970*>(scheme->DisplayWindow->Current->Instance);
  }
  platform::Form& displayForm() { return *display().DisplayForm->form(); }
  platform::Bitmap& screen() { return *platform::windowSurface(display().Screen->window()->handle()); }
  TClassMultiElementEx_36C3F40& timerRelay() {
    return *static_cast<TClassMultiElementEx_36C3F40*>(scheme->TimerRelay->Current->Instance);
  }
  TClassMultiElementEx_1FD8790& music() {
    return *static_cast<TClassMultiElementEx_1FD8790*>(scheme->Music->Current->Instance);
  }
  platform::Window& preview() { return *scheme->PreviewImage->window(); }
  std::size_t frames() const { return Frames->count(); }
  // Runs the loop until `more` further frames have been made.
  bool waitFrames(std::size_t more, std::chrono::milliseconds limit = 10s) {
    const std::size_t target = frames() + more;
    return test_support::runLoopUntil([&] { return frames() >= target; }, limit);
  }

  sound_fixtures::ScopedTmpdir tmp;
  test_support::DiskAudio disk;
  const test_support::ScopedResources resources_{resources::embeddedResources()};
  std::unique_ptr<TClassMainForm_1F68B90> scheme;
  std::unique_ptr<probes::Recorder> Frames;
};

}  // namespace control_window
