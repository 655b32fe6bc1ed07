// The output device and its mixer, the registry of streams, playing and freeing, and the end of
// the whole module.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_core.h"
#include "platform/audio/internal/limiter.h"

namespace platform::audio {
namespace {

constexpr int kMaxStreams = 32;
// 23 ms at 44100 Hz: short enough that freeing a stream silences it at once, long enough that
// the device never starves.
constexpr Uint16 kDeviceFrames = 1024;

// The output device. The mixer's table is read by the output callback and changed only by the
// main thread while it holds the device's lock (SDL_LockAudioDevice), which SDL also holds around
// every callback. So the callback never waits longer than one pointer store, and a stream taken
// out of the table is no longer in use once the main thread has had the lock.
struct Output {
  SDL_AudioDeviceID device = 0;
  // A rendering: no device; the mixer runs in renderOutput, and `mixLock` stands in for the
  // device's lock. `rendered` is set once before anything opens, `open` on the main thread.
  bool rendered = false;
  bool open = false;
  std::mutex mixLock;
  std::atomic<int> frequency{0};
  std::array<Stream*, kMaxStreams> mixing{};
  // The callback's sums and the limiter that brings them to 16 bits, sized before the device
  // opens: the callback never allocates. Floating point holds any sum of 32 streams exactly.
  std::array<float, kDeviceFrames * kOutputChannels> sums{};
  Limiter limiter{kDefaultFrequency};
};
Output g_output;

// Every stream, by id. The main thread adds and frees; producers pushing from other threads and
// the end-sync thread look streams up. Never taken by the output callback.
std::mutex g_registryMutex;
std::map<StreamId, std::unique_ptr<Stream>> g_streams;
StreamId g_lastId = 0;

// Mixes `samples` samples (at most one device buffer) of every playing stream into out.
void mix(std::int16_t* out, std::size_t samples) {
  float* sums = g_output.sums.data();
  std::fill_n(sums, samples, 0.0f);
  bool ended = false;
  for (Stream* stream : g_output.mixing) {
    if (!stream || !stream->playing.load(std::memory_order_acquire)) continue;
    // Read before draining: frames written before the producer's last word are in the ring now.
    const bool lastWritten = stream->sourceEnded.load(std::memory_order_acquire);
    std::size_t at = 0;
    stream->ring.read(samples, [&](const std::int16_t* run, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) sums[at + i] += run[i];
      at += n;
    });
    if (lastWritten && stream->ring.available() == 0 && !stream->endReached.exchange(true)) ended = true;
  }
  g_output.limiter.process(sums, out, samples / kOutputChannels);
  if (ended) wakeEndSyncs();
}

void mixCallback(void*, Uint8* bytes, int length) {
  auto* out = reinterpret_cast<std::int16_t*>(bytes);
  const std::size_t samples = std::min(static_cast<std::size_t>(length) / sizeof(std::int16_t),
                                       g_output.sums.size());
  mix(out, samples);
  std::fill(bytes + samples * sizeof(std::int16_t), bytes + length, 0);
}

// Waits until every playing stream that decodes ahead holds `samples` samples or has written its
// last: a rendering hears each file as a device that never starves would. The decoders fill their
// rings on their own threads; the wait is for them alone.
void waitForDecoders(std::size_t samples) {
  for (Stream* stream : g_output.mixing) {
    if (!stream || !stream->decodesAhead() || !stream->playing.load(std::memory_order_acquire)) continue;
    while (stream->ring.available() < samples && !stream->sourceEnded.load(std::memory_order_acquire))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// The mixer's table, changed under the device's lock.
void setMixing(std::size_t slot, Stream* stream) {
  if (g_output.rendered) {
    std::lock_guard lock(g_output.mixLock);
    g_output.mixing[slot] = stream;
    return;
  }
  SDL_LockAudioDevice(g_output.device);
  g_output.mixing[slot] = stream;
  SDL_UnlockAudioDevice(g_output.device);
}

std::size_t slotOf(const Stream* stream) {
  return static_cast<std::size_t>(std::find(g_output.mixing.begin(), g_output.mixing.end(), stream) -
                                  g_output.mixing.begin());
}

Stream* findStream(StreamId id) {
  const auto it = g_streams.find(id);
  return it == g_streams.end() ? nullptr : it->second.get();
}

}  // namespace

void useRenderedOutput() { g_output.rendered = true; }

bool renderedOutput() { return g_output.rendered; }

void renderOutput(std::span<std::int16_t> out) {
  std::lock_guard lock(g_output.mixLock);
  const std::size_t chunk = g_output.sums.size();
  for (std::size_t at = 0; at < out.size(); at += chunk) {
    const std::size_t n = std::min(chunk, out.size() - at);
    if (!g_output.open) {
      std::fill_n(out.data() + at, n, std::int16_t{0});
      continue;
    }
    waitForDecoders(n);
    mix(out.data() + at, n);
    hearRenderedOutput(out.data() + at, n / kOutputChannels, g_output.frequency.load());
  }
}

bool openOutput(int device, int frequency) {
  if (g_output.device || g_output.open) {
    setLastError(kErrorAlready);
    return false;
  }
  if (frequency <= 0) {
    setLastError(kErrorUnknown);
    return false;
  }
  if (g_output.rendered) {
    g_output.limiter.reset(frequency);
    g_output.frequency = frequency;
    g_output.open = true;
    startEndSyncs();
    setLastError(kOk);
    return true;
  }
  if (!startAudioSubsystem()) {
    setLastError(kErrorDriver);
    return false;
  }
  std::string name;
  if (device >= 0) {
    if (device >= SDL_GetNumAudioDevices(0)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      setLastError(kErrorDevice);
      return false;
    }
    const char* found = SDL_GetAudioDeviceName(device, 0);
    name = found ? found : "";
  }
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_S16SYS;
  want.channels = kOutputChannels;
  want.samples = kDeviceFrames;
  want.callback = mixCallback;
  g_output.limiter.reset(frequency);  // no callback runs before the device opens
  // No changes allowed: SDL converts to whatever the device wants, the mixer's format stays ours.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(device >= 0 ? name.c_str() : nullptr, 0, &want, nullptr, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setLastError(kErrorDriver);
    return false;
  }
  g_output.device = id;
  g_output.frequency = frequency;
  startEndSyncs();
  setLastError(kOk);
  return true;
}

void startOutput() {
  if (g_output.device) SDL_PauseAudioDevice(g_output.device, 0);
}

bool outputOpen() { return g_output.device != 0 || g_output.open; }

int outputFrequency() { return g_output.frequency.load(); }

StreamId addStream(std::unique_ptr<Stream> stream) {
  if (!outputOpen()) {
    setLastError(kErrorNotReady);
    return 0;
  }
  const std::size_t slot = slotOf(nullptr);
  if (slot == g_output.mixing.size()) {
    setLastError(kErrorUnknown);
    return 0;
  }
  Stream* raw = stream.get();
  {
    std::lock_guard lock(g_registryMutex);
    do ++g_lastId;
    while (g_lastId == 0 || g_streams.count(g_lastId));
    raw->id = g_lastId;
    g_streams.emplace(raw->id, std::move(stream));
  }
  setMixing(slot, raw);
  setLastError(kOk);
  return raw->id;
}

bool withStream(StreamId id, const std::function<void(Stream&)>& fn) {
  std::lock_guard lock(g_registryMutex);
  Stream* stream = findStream(id);
  if (!stream) return false;
  fn(*stream);
  return true;
}

std::vector<StreamId> takeEndedStreams() {
  std::vector<StreamId> ended;
  std::lock_guard lock(g_registryMutex);
  for (auto& [id, stream] : g_streams) {
    if (stream->endNotified || !stream->endReached.load(std::memory_order_acquire)) continue;
    stream->endNotified = true;
    ended.push_back(id);
  }
  return ended;
}

void play(StreamId id, bool restart) {
  std::unique_lock lock(g_registryMutex);
  Stream* stream = findStream(id);
  if (!stream) {
    setLastError(kErrorHandle);
    return;
  }
  if (restart) {
    // Out of the mixer and with its producer stopped, nobody else touches the stream; pushers
    // wait for the registry meanwhile.
    const std::size_t slot = slotOf(stream);
    setMixing(slot, nullptr);
    stream->playing = false;
    stream->stopProducer();
    stream->rewind();
    stream->sourceEnded = false;
    stream->endReached = false;
    stream->endNotified = false;
    rearmSyncs(id);
    setMixing(slot, stream);
    stream->restartProducer();
  }
  stream->playing = true;
  setLastError(kOk);
}

void freeStream(StreamId id) {
  std::unique_ptr<Stream> stream;
  {
    std::lock_guard lock(g_registryMutex);
    const auto it = g_streams.find(id);
    if (it == g_streams.end()) {
      setLastError(id == 0 ? kOk : kErrorHandle);
      return;
    }
    stream = std::move(it->second);
    g_streams.erase(it);
  }
  setMixing(slotOf(stream.get()), nullptr);
  stream->stopProducer();
  forgetSyncs(id);
  setLastError(kOk);
}

void shutdown() {
  closeRecording();
  if (g_output.device) {
    SDL_CloseAudioDevice(g_output.device);  // waits for the output thread: no callback after this
    g_output.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  g_output.open = false;
  stopEndSyncs();
  std::map<StreamId, std::unique_ptr<Stream>> streams;
  {
    std::lock_guard lock(g_registryMutex);
    streams.swap(g_streams);
  }
  for (auto& [id, stream] : streams) {
    stream->stopProducer();
    forgetSyncs(id);
  }
  streams.clear();
  g_output.mixing.fill(nullptr);
  g_output.frequency = 0;
}

}  // namespace platform::audio
