#include "app/render_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/render.h"
#include "platform/audio/audio.h"
#include "platform/core/loop.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "platform/gui/window.h"
#include "platform/media/video_writer.h"
#include "schemes/control_window.h"
#include "schemes/display_window.h"
#include "schemes/music.h"
#include "schemes/source_selector.h"
#include "schemes/video_buffer.h"

namespace {

using namespace std::chrono_literals;

// How long the program may take to start its track, on the clock.
constexpr platform::ClockTime kLongestStart = 60s;
// The steps of the start: the output plays (and the recording input hears it) from the first
// moment, as a device would; what it plays before the first frame is not kept.
constexpr platform::ClockTime kStartStep = 10ms;
// How often the progress line is written, on the machine's clock.
constexpr auto kProgressEvery = 250ms;

template <class Scheme>
Scheme& instance(THIMultiElementEx* container) {
  return *static_cast<Scheme*>(container->Current->Instance);
}

}  // namespace

RenderLoop::RenderLoop(const RenderPlan& plan, TScheme& root, platform::VideoWriter& writer,
                       std::function<void(const std::string&)> answerDialog)
    : plan_(plan),
      top_(static_cast<TClassMainForm_1F68B90&>(root)),
      writer_(writer),
      answerDialog_(std::move(answerDialog)),
      picture_(plan.request.width, plan.request.height, platform::PixelFormat::Device) {}

int RenderLoop::fail(const std::string& what) {
  if (!plan_.request.quiet && shown_ != std::chrono::steady_clock::time_point{}) std::fputc('\n', stderr);
  std::fprintf(stderr, "mirelvaxto: %s\n", what.c_str());
  return 1;
}

// The display window, maximised on a screen of the video's size, covers it; should the window
// system place it otherwise, it is put there.
bool RenderLoop::fitDisplay() {
  platform::Window& form = *instance<TClassChildFormEx_1FD9970>(top_.DisplayWindow).DisplayForm->window();
  const int w = plan_.request.width, h = plan_.request.height;
  if (form.width() != w || form.height() != h) {
    form.setBounds(0, 0, w, h);
    platform::settleClock();
  }
  return form.width() == w && form.height() == h;
}

// What a person sets before the program's start is over: the frame period, the frame source and
// a video of their own, chosen with "загрузка AVI" so that it starts in the built-in one's place.
// The song takes the built-in track's place: the program's own start plays it after its first
// second, as it plays the built-in track, so that its tags come up as a track's do. (Loaded a
// moment later instead, as the button would, the second start would switch the tags off again.)
void RenderLoop::chooseSettings() {
  const RenderRequest& r = plan_.request;
  // The frame timer's period, typed into its edit.
  top_.TimerPeriodEdit->edit()->setText(std::to_string(std::max(1, 1000 / r.fps)));
  if (r.framesFromSound && !top_.FrameSourceCheck->box()->isChecked()) top_.FrameSourceCheck->box()->click();
  if (!r.background.empty() && plan_.backgroundIsVideo) {
    answerDialog_(r.background);
    top_.LoadAviButton->button()->click();
  }
  if (!r.song.empty()) {
    auto& music = instance<TClassMultiElementEx_1FD8790>(top_.Music);
    music.StartTimer->onTick = to<&THIODialog::doExecute>(music.Mp3Dialog);
  }
  platform::settleClock();
  picturePending_ = !r.background.empty() && !plan_.backgroundIsVideo;
}

bool RenderLoop::trackPlays() { return instance<TClassMultiElementEx_1FD8790>(top_.Music).TrackStream->Handle != 0; }

bool RenderLoop::waitForTrack() {
  if (!plan_.request.song.empty()) answerDialog_(plan_.request.song);
  const platform::ClockTime start = platform::clockNow();
  std::vector<std::int16_t> played(static_cast<std::size_t>(kFrequency * kStartStep / 1s) * 2);
  for (platform::ClockTime t = start; !trackPlays();) {
    if (t - start > kLongestStart) return false;
    t += kStartStep;
    platform::advanceClock(t);
    platform::audio::renderOutput(played);
    if ((stopped_ = platform::takePendingExit())) return false;
  }
  return true;
}

// A picture of the person's own, chosen with "картинка" and "загрузка JPG" once the program's
// video has started: before that, the video's start would take the preview back.
void RenderLoop::choosePicture() {
  if (!picturePending_ || !instance<TClassChildFormEx_36C5F90>(top_.VideoBuffer).CopyTimer->Timer.enabled()) return;
  picturePending_ = false;
  instance<TClassChildPanelEx_36C5A10>(top_.SourcePanel).PictureRadio->radio()->click();
  answerDialog_(plan_.request.background);
  top_.LoadJpgButton->button()->click();
  platform::settleClock();
}

std::int64_t RenderLoop::frameCount() {
  const RenderRequest& r = plan_.request;
  if (r.seconds) return std::max<std::int64_t>(1, std::llround(*r.seconds * r.fps));
  std::int64_t frames = plan_.songFrames;
  if (frames < 0) {
    auto& music = instance<TClassMultiElementEx_1FD8790>(top_.Music);
    frames = platform::audio::soundFileFrames(music.TrackFile->FFileName.str(), kFrequency);
  }
  if (frames <= 0) return 1;
  return std::max<std::int64_t>(1, (frames * r.fps + kFrequency - 1) / kFrequency);
}

// Frame `index`: the display at its moment, then the sound up to the next frame's, heard while the
// clock moves on in steps of the start's length, as a device takes its buffers: the recording
// input hears each step as it is played, and a video's sound is pushed on between steps.
bool RenderLoop::writeFrame(std::int64_t index, platform::ClockTime start) {
  const int fps = plan_.request.fps;
  const auto moment = [&](std::int64_t i) { return start + std::chrono::nanoseconds(i * 1'000'000'000 / fps); };
  const auto sampleAt = [&](platform::ClockTime t) { return (t - start).count() * kFrequency / 1'000'000'000; };
  platform::advanceClock(moment(index));
  choosePicture();
  const platform::Window& form = *instance<TClassChildFormEx_1FD9970>(top_.DisplayWindow).DisplayForm->window();
  platform::copyWindowRect(form.handle(), 0, 0, picture_.width(), picture_.height(), picture_, 0, 0);
  if (!writer_.writePicture(picture_)) return false;
  const platform::ClockTime end = moment(index + 1);
  for (platform::ClockTime t = moment(index); t < end;) {
    const platform::ClockTime next = std::min(end, t + kStartStep);
    sound_.resize(static_cast<std::size_t>(sampleAt(next) - sampleAt(t)) * 2);
    platform::audio::renderOutput(sound_);
    if (!writer_.writeSound(sound_)) return false;
    platform::advanceClock(next);
    t = next;
  }
  return true;
}

void RenderLoop::showProgress(std::int64_t done, std::int64_t total, bool last) {
  if (plan_.request.quiet) return;
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - shown_ < kProgressEvery) return;
  shown_ = now;
  const double wall = std::chrono::duration<double>(now - began_).count();
  const double rendered = static_cast<double>(done) / plan_.request.fps;
  const double speed = wall > 0 ? rendered / wall : 0;
  std::fprintf(stderr, "\rmirelvaxto: %3d%%  frame %lld of %lld  %.2fx real time ",
               static_cast<int>(done * 100 / std::max<std::int64_t>(total, 1)), static_cast<long long>(done),
               static_cast<long long>(total), speed);
  if (last) std::fputc('\n', stderr);
  std::fflush(stderr);
}

int RenderLoop::run() {
  began_ = std::chrono::steady_clock::now();
  platform::settleClock();
  if (!fitDisplay()) return fail("the display window cannot take the video's size");
  chooseSettings();
  if (!waitForTrack()) {
    if (stopped_) return *stopped_;
    if (!plan_.request.song.empty()) return fail("the song \"" + plan_.request.song + "\" cannot be played");
    return fail("the program's track did not start");
  }
  const std::int64_t total = frameCount();
  const platform::ClockTime start = platform::clockNow();
  for (std::int64_t i = 0; i < total; ++i) {
    if (!writeFrame(i, start)) return fail(writer_.error());
    if (const std::optional<int> code = platform::takePendingExit()) {
      if (!plan_.request.quiet) std::fputc('\n', stderr);
      return *code;
    }
    showProgress(i + 1, total, i + 1 == total);
  }
  if (!writer_.finish()) return fail(writer_.error());
  return 0;
}
