#pragma once
// What the parts of the audio module share: the stream object the mixer drains, the output's
// format, the registry of streams and the error code.
#include "platform/core/internal/only_platform.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_ring.h"

namespace platform::audio {

// The mixer's format: interleaved 16-bit stereo at the rate openOutput was given.
constexpr int kOutputChannels = 2;
constexpr int kDefaultFrequency = 44100;

void setLastError(int code);

// One source of sound for the mixer. The producer (a decoder thread, or whoever pushes) fills the
// ring with whole frames; the output callback drains it while `playing` is set.
class Stream {
 public:
  explicit Stream(std::size_t ringFrames) : ring(ringFrames * kOutputChannels) {}
  virtual ~Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Whether a producer thread of the module fills the ring ahead on its own (file streams): a
  // rendering waits for it instead of taking what happens to be there.
  virtual bool decodesAhead() const { return false; }
  // Stops the producer for good (joins a decoder thread). Main thread, before the stream goes.
  virtual void stopProducer() {}
  // Goes back to the beginning with an empty ring. Main thread; the mixer does not see the stream
  // meanwhile and the producer is stopped (restartProducer starts it again).
  virtual void rewind() {}
  virtual void restartProducer() {}

  StreamId id = 0;
  SampleRing ring;
  std::atomic<bool> playing{false};
  // The producer has written its last frame (file streams at the file's end).
  std::atomic<bool> sourceEnded{false};
  // The mixer has played the last frame; set by the output callback, once until a rewind.
  std::atomic<bool> endReached{false};
  // The end has been handed to the syncs; guarded by the registry's lock.
  bool endNotified = false;
};

// The output's rate; 0 while output is closed.
int outputFrequency();

// Hands a new stream to the mixer (paused) and gives it its id; 0 when output is closed or the
// mixer's table is full, with lastError set.
StreamId addStream(std::unique_ptr<Stream> stream);

// Runs fn on the registered stream with that id while it cannot be freed; false when there is
// none. Any thread.
bool withStream(StreamId id, const std::function<void(Stream&)>& fn);

// The streams whose end the mixer has reached since the last call (each end once).
std::vector<StreamId> takeEndedStreams();

// End syncs (audio_end_sync.cpp). The mixer marks endReached and calls wakeEndSyncs; a thread of
// the module then calls the syncs of every stream that has ended.
void startEndSyncs();
void stopEndSyncs();
void wakeEndSyncs();
// Called after a stream left the registry: drops its syncs and waits for a sync of it that is
// being called right now (unless called from that very sync).
void forgetSyncs(StreamId stream);
// Lets the syncs of a rewound stream fire again.
void rearmSyncs(StreamId stream);

// Recording (audio_recording.cpp): closed by shutdown().
void closeRecording();
// A rendering's mixed output (interleaved stereo at `frequency`) for the recording input.
void hearRenderedOutput(const std::int16_t* stereo, std::size_t frames, int frequency);

// Starts SDL's audio subsystem, as every opening of a device does first (each success is matched by
// an SDL_QuitSubSystem). SDL lists the capture devices at that moment; while
// MIRELVAXTO_RECORDING_DEVICE chooses one by name, the list includes the monitor sources (what an
// output plays), which PulseAudio leaves out unless asked. False when no driver starts.
bool startAudioSubsystem();

}  // namespace platform::audio
