// Streams their owner fills with frames (a video's sound track).
#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_core.h"

namespace platform::audio {
namespace {

// About 740 ms: a video decoder pushing a frame's worth of sound at a time keeps well ahead.
constexpr std::size_t kRingFrames = 32768;

class PushStream : public Stream {
 public:
  PushStream() : Stream(kRingFrames) {}
  void rewind() override { ring.reset(); }
};

}  // namespace

StreamId createPushStream() {
  if (!outputOpen()) {
    setLastError(kErrorNotReady);
    return 0;
  }
  return addStream(std::make_unique<PushStream>());
}

std::size_t pushFrames(StreamId stream, std::span<const std::int16_t> interleaved) {
  std::size_t taken = 0;
  // The registry's lock makes every pusher of a stream one producer of its ring, one at a time.
  const bool found = withStream(stream, [&](Stream& s) {
    if (!dynamic_cast<PushStream*>(&s)) return;
    const std::size_t whole = interleaved.size() / kOutputChannels * kOutputChannels;
    taken = s.ring.write(interleaved.data(), whole) / kOutputChannels;
  });
  setLastError(found ? kOk : kErrorHandle);
  return taken;
}

}  // namespace platform::audio
