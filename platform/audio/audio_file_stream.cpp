// Streams decoded from files: a worker thread per stream decodes ahead into the stream's ring.
#include <atomic>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_core.h"
#include "platform/audio/internal/audio_decoder.h"

namespace platform::audio {
namespace {

// About 370 ms of sound decoded ahead: far more than one device buffer, little memory.
constexpr std::size_t kRingFrames = 16384;

class FileStream : public Stream {
 public:
  explicit FileStream(std::unique_ptr<AudioDecoder> decoder)
      : Stream(kRingFrames), decoder_(std::move(decoder)) {}
  ~FileStream() override { stopProducer(); }

  bool decodesAhead() const override { return true; }

  void stopProducer() override {
    producer_.request_stop();
    if (producer_.joinable()) producer_.join();
  }
  void rewind() override {
    decoder_->rewind();
    pending_.clear();
    done_ = 0;
    ring.reset();
  }
  void restartProducer() override {
    producer_ = std::jthread([this](const std::stop_token& stop) { produce(stop); });
  }

 private:
  void produce(const std::stop_token& stop) {
    // A stop request wakes the wait for space in a full ring (the request is set before this runs).
    const std::stop_callback wake(stop, [this] { ring.wakeProducer(); });
    while (!stop.stop_requested()) {
      if (done_ < pending_.size()) {
        done_ += ring.write(pending_.data() + done_, pending_.size() - done_);
        if (done_ < pending_.size()) ring.waitForSpace(stop);
        continue;
      }
      pending_.clear();
      done_ = 0;
      if (!decoder_->decode(pending_)) {
        sourceEnded.store(true, std::memory_order_release);
        return;
      }
    }
  }

  std::unique_ptr<AudioDecoder> decoder_;
  std::jthread producer_;
  // Decoded samples not yet in the ring (the worker's, or the main thread's while it is stopped).
  std::vector<std::int16_t> pending_;
  std::size_t done_ = 0;
};

}  // namespace

std::int64_t soundFileFrames(const std::string& path, int frequency) {
  int error = kOk;
  std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path, frequency, &error);
  if (!decoder) {
    setLastError(error);
    return -1;
  }
  std::vector<std::int16_t> samples;
  std::int64_t frames = 0;
  do {
    frames += static_cast<std::int64_t>(samples.size() / kOutputChannels);
    samples.clear();
  } while (decoder->decode(samples));
  frames += static_cast<std::int64_t>(samples.size() / kOutputChannels);
  setLastError(kOk);
  return frames;
}

StreamId createFileStream(const std::string& path) {
  if (!outputOpen()) {
    setLastError(kErrorNotReady);
    return 0;
  }
  int error = kOk;
  std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path, outputFrequency(), &error);
  if (!decoder) {
    setLastError(error);
    return 0;
  }
  auto stream = std::make_unique<FileStream>(std::move(decoder));
  FileStream* raw = stream.get();
  const StreamId id = addStream(std::move(stream));
  if (id) raw->restartProducer();  // only the main thread frees streams: raw lives on
  return id;
}

}  // namespace platform::audio
