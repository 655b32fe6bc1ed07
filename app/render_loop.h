#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "platform/core/clock.h"
#include "platform/gfx/bitmap.h"
#include "runtime/scheme.h"

struct RenderPlan;
class TClassMainForm_1F68B90;
namespace platform {
class VideoWriter;
}

// The rendering's run, in place of the message loop: it makes the start settings the request
// changes as a person would on the control window (the frame period, the frame source, the
// background, the song in the built-in track's place), lets the program run on the virtual clock
// until its track starts, and then, frame after frame, reads back the display window's picture at
// that moment and mixes the output's sound up to the next one, for the writer.
class RenderLoop {
 public:
  static constexpr int kFrequency = 44100;  // the output's rate, as the program opens it

  // `answerDialog` gives the next file dialog its answer.
  RenderLoop(const RenderPlan& plan, TScheme& root, platform::VideoWriter& writer,
             std::function<void(const std::string&)> answerDialog);
  // 0 when every frame has been written and the file finished; 1 on a failure (told on standard
  // error); 130 or 143 when SIGINT or SIGTERM came.
  int run();

 private:
  bool fitDisplay();
  void chooseSettings();
  bool trackPlays();
  // Moves the clock on until the program's track plays (it starts it after one second).
  bool waitForTrack();
  void choosePicture();
  std::int64_t frameCount();
  bool writeFrame(std::int64_t index, platform::ClockTime start);
  void showProgress(std::int64_t done, std::int64_t total, bool last);
  int fail(const std::string& what);

  const RenderPlan& plan_;
  TClassMainForm_1F68B90& top_;
  platform::VideoWriter& writer_;
  std::function<void(const std::string&)> answerDialog_;
  platform::Bitmap picture_;
  std::vector<std::int16_t> sound_;
  std::chrono::steady_clock::time_point began_;
  std::chrono::steady_clock::time_point shown_;
  std::optional<int> stopped_;  // the status a termination signal asked for
  bool picturePending_ = false;
};
