// The recording input: one capture device whose blocks go to the handler on SDL's capture thread.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_core.h"

namespace platform::audio {
namespace {

constexpr int kRecordingFrequency = 44100;
constexpr int kRecordingChannels = 1;
// 23 ms at 44100 Hz per block.
constexpr Uint16 kBlockFrames = 1024;

// The capture device. The handler is set while the main thread holds the device's lock, which
// SDL also holds around every callback, so the capture thread sees it whole.
struct Recording {
  bool subsystem = false;  // the audio subsystem was started for recording
  std::string deviceName;  // empty: the default device
  SDL_AudioDeviceID device = 0;
  int frequency = 0;
  int channels = 0;
  BlockHandler handler;
  std::atomic<bool> stopped{false};  // the handler asked to stop
  std::uint32_t lastId = 0;
  // A rendering's recording (no device): open, running, and the block being filled from the
  // mixed output, delivered whole as the device's would be.
  bool renderedOpen = false;
  bool renderedRunning = false;
  std::vector<std::int16_t> block;
  std::size_t blockFill = 0;
};
Recording g_recording;

void captureCallback(void*, Uint8* bytes, int length) {
  if (g_recording.stopped.load(std::memory_order_relaxed) || !g_recording.handler) return;
  if (!g_recording.handler(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(length))))
    g_recording.stopped.store(true, std::memory_order_relaxed);
}

bool openDevice(int frequency, int channels) {
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(channels);
  want.samples = kBlockFrames;
  want.callback = captureCallback;
  const char* name = g_recording.deviceName.empty() ? nullptr : g_recording.deviceName.c_str();
  g_recording.device = SDL_OpenAudioDevice(name, 1, &want, nullptr, 0);
  if (!g_recording.device) return false;
  g_recording.frequency = frequency;
  g_recording.channels = channels;
  return true;
}

// The part of a capture device's name that MIRELVAXTO_RECORDING_DEVICE asks for; null when it is
// unset or empty.
const char* wantedDeviceName() {
  const char* wanted = std::getenv("MIRELVAXTO_RECORDING_DEVICE");
  return wanted && *wanted ? wanted : nullptr;
}

// The device to open: the first whose name holds MIRELVAXTO_RECORDING_DEVICE when that is set,
// else the one with the given index (-1: the default). False when there is none.
bool chooseDevice(int device) {
  const int count = SDL_GetNumAudioDevices(1);
  if (const char* wanted = wantedDeviceName()) {
    for (int i = 0; i < count; ++i) {
      const char* name = SDL_GetAudioDeviceName(i, 1);
      if (name && std::string(name).find(wanted) != std::string::npos) {
        g_recording.deviceName = name;
        return true;
      }
    }
    return false;
  }
  if (device < 0) {
    g_recording.deviceName.clear();
    return true;
  }
  if (device >= count) return false;
  const char* name = SDL_GetAudioDeviceName(device, 1);
  g_recording.deviceName = name ? name : "";
  return true;
}

}  // namespace

bool startAudioSubsystem() {
  // A device chosen by name may be a monitor ("Monitor of Built-in Audio"): the frames can follow
  // whatever the machine plays. Otherwise the hint is as the environment has it.
  if (wantedDeviceName()) SDL_SetHint(SDL_HINT_AUDIO_INCLUDE_MONITORS, "1");
  else SDL_ResetHint(SDL_HINT_AUDIO_INCLUDE_MONITORS);
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void hearRenderedOutput(const std::int16_t* stereo, std::size_t frames, int frequency) {
  Recording& r = g_recording;
  if (!r.renderedRunning || r.stopped.load(std::memory_order_relaxed) || !r.handler) return;
  if (frequency != r.frequency) return;  // no resampling here: the program records at the output's rate
  const std::size_t blockSamples = static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(r.channels);
  if (r.block.size() != blockSamples) {
    r.block.assign(blockSamples, 0);
    r.blockFill = 0;
  }
  for (std::size_t i = 0; i < frames; ++i) {
    const int left = stereo[2 * i], right = stereo[2 * i + 1];
    if (r.channels == 1) {
      r.block[r.blockFill++] = static_cast<std::int16_t>((left + right) / 2);
    } else {
      r.block[r.blockFill++] = static_cast<std::int16_t>(left);
      r.block[r.blockFill++] = static_cast<std::int16_t>(right);
    }
    if (r.blockFill < blockSamples) continue;
    r.blockFill = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.block.data());
    if (!r.handler(std::span<const std::uint8_t>(bytes, blockSamples * sizeof(std::int16_t)))) {
      r.stopped.store(true, std::memory_order_relaxed);
      return;
    }
  }
}

bool openRecording(int device) {
  if (g_recording.device || g_recording.renderedOpen) {
    setLastError(kErrorAlready);
    return false;
  }
  if (renderedOutput()) {
    // The output's monitor: there is nothing to choose.
    (void)device;
    g_recording.renderedOpen = true;
    g_recording.frequency = kRecordingFrequency;
    g_recording.channels = kRecordingChannels;
    setLastError(kOk);
    return true;
  }
  if (!startAudioSubsystem()) {
    setLastError(kErrorDriver);
    return false;
  }
  g_recording.subsystem = true;
  int error = kOk;
  if (!chooseDevice(device)) error = kErrorDevice;
  else if (!openDevice(kRecordingFrequency, kRecordingChannels)) error = kErrorDriver;
  if (error != kOk) closeRecording();
  setLastError(error);
  return error == kOk;
}

std::uint32_t startRecording(int frequency, int channels, BlockHandler onBlock) {
  if (!g_recording.device && !g_recording.renderedOpen) {
    setLastError(kErrorNotReady);
    return 0;
  }
  if (frequency <= 0 || channels <= 0 || channels > 2) {
    setLastError(kErrorUnknown);
    return 0;
  }
  if (g_recording.renderedOpen) {
    g_recording.frequency = frequency;
    g_recording.channels = channels;
    g_recording.handler = std::move(onBlock);
    g_recording.stopped = false;
    g_recording.renderedRunning = true;
    g_recording.block.clear();
    setLastError(kOk);
    return ++g_recording.lastId ? g_recording.lastId : ++g_recording.lastId;
  }
  if (frequency != g_recording.frequency || channels != g_recording.channels) {
    SDL_CloseAudioDevice(g_recording.device);
    if (!openDevice(frequency, channels)) {
      g_recording.device = 0;
      setLastError(kErrorDriver);
      return 0;
    }
  }
  SDL_LockAudioDevice(g_recording.device);
  g_recording.handler = std::move(onBlock);
  g_recording.stopped = false;
  SDL_UnlockAudioDevice(g_recording.device);
  SDL_PauseAudioDevice(g_recording.device, 0);
  setLastError(kOk);
  return ++g_recording.lastId ? g_recording.lastId : ++g_recording.lastId;
}

void closeRecording() {
  if (g_recording.device) SDL_CloseAudioDevice(g_recording.device);  // joins the capture thread
  g_recording.device = 0;
  g_recording.renderedOpen = g_recording.renderedRunning = false;
  g_recording.handler = nullptr;
  g_recording.deviceName.clear();
  g_recording.frequency = g_recording.channels = 0;
  if (g_recording.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_recording.subsystem = false;
}

}  // namespace platform::audio
