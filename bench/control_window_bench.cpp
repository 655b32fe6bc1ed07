// One frame as the whole program makes it, on a 1920 x 1080 offscreen display: the real top level
// (control window, display window and every container), the built-in photograph in the 200 x 200
// preview, one frame event into the frame hub: the preview's pixels grabbed, stretched to the
// display, cut into the mosaic's tiles at the start settings and drawn with the moving pictures.
// Sound runs on SDL's dummy driver and any message box is answered at once, so nothing waits.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "elements/window/THIHintManager.h"
#include "platform/audio/audio.h"
#include "platform/core/loop.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "runtime/runtime.h"
#include "schemes/control_window.h"
#include "schemes/display_window.h"

namespace {

using namespace std::chrono_literals;

// Every message box is answered at once, as a box that could not be shown; every file dialog is
// cancelled.
class AnswerAtOnce : public platform::DialogService {
 public:
  int messageBox(const platform::MessageBoxRequest&) override { return platform::kAnswerNone; }
  std::optional<std::string> openFile(const platform::OpenFileRequest&) override { return std::nullopt; }
};

void TopLevelFrame1080p(benchmark::State& state) {
  const char* driver = getenv("SDL_AUDIODRIVER");
  const std::optional<std::string> previousDriver = driver ? std::optional<std::string>(driver) : std::nullopt;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AnswerAtOnce dialogs;
  platform::setDialogService(&dialogs);
  THIHintManager::shared();
  {
    auto scheme = std::make_unique<TClassMainForm_1F68B90>();
    scheme->ControlWindow->formStart();
    auto* display = static_cast<TClassChildFormEx_1FD9970*>(scheme->DisplayWindow->Current->Instance);
    platform::Form& form = *display->DisplayForm->form();
    form.showNormal();
    platform::runLoopUntil([&] { return form.state() == 0; }, 2000ms);
    form.setBounds(0, 0, 1920, 1080);
    // The still picture in the preview; the mosaic's placement choice taken (every 500 ms).
    TData none;
    FireEvent(to<&THIJpeg::doSendPicture>(scheme->StillPicture), none);
    platform::processEventsFor(600ms);
    const TEventLink frame = to<&THIHub::doFanOut>(scheme->FrameHub, 0);
    TData v;
    FireEvent(frame, v);  // warm: every result picture made once
    for (auto _ : state) {
      TData e;
      FireEvent(frame, e);
    }
    CloseGate();
  }
  ResetStartup();
  platform::audio::shutdown();  // the next benchmarks open the devices as they need them
  platform::setDialogService(nullptr);
  if (previousDriver) setenv("SDL_AUDIODRIVER", previousDriver->c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}
BENCHMARK(TopLevelFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
