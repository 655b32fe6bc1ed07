// The video player's decoding on arbitrary bytes, without windows: the bytes as a file (an
// in-memory file reached by its /proc path) decoded by the player's worker code, unpaced, its
// pictures converted to a window size as the player converts them and its sound track resampled
// and pushed, up to 2 s of media or 60 pictures. Every picture must be whole, of the window's
// size, with a sane timestamp.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

#include "fuzz/memory_file.h"
#include "platform/audio/audio.h"
#include "platform/core/loop.h"
#include "platform/media/internal/video_decoding.h"

namespace {

constexpr int kFrequency = 44100;
constexpr double kMediaSeconds = 2.0;
constexpr int kMostPictures = 60;
// A window size other than the picture's: the stretched conversion.
constexpr platform::Size kOtherWindow{37, 29};

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The sound pushed by the decoding, counted instead of played.
std::size_t g_soundFrames = 0;
std::stop_source* g_stop = nullptr;

}  // namespace

// The mixer's push stream, which this target does not build: everything is taken at once, and the
// decoding is stopped after 2 s of sound, as it is after 2 s of pictures.
namespace platform::audio {
std::size_t pushFrames(StreamId, std::span<const std::int16_t> interleaved) {
  check(interleaved.size() % 2 == 0);
  g_soundFrames += interleaved.size() / 2;
  if (g_soundFrames > static_cast<std::size_t>(kMediaSeconds * kFrequency) && g_stop) g_stop->request_stop();
  return interleaved.size() / 2;
}
int lastError() { return kOk; }
}  // namespace platform::audio

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = fuzz_support::memoryFileHolding(data, size);
  if (fd < 0) return 0;
  std::stop_source stop;
  g_stop = &stop;
  g_soundFrames = 0;
  platform::VideoShared shared;
  // Inputs of odd length see their pictures stretched to another size; even ones at their own.
  const bool ownSize = size % 2 == 0;
  platform::Size window;
  int pictures = 0;
  bool ended = false;

  platform::VideoReports reports;
  reports.opened = [&](platform::Size native) {
    check(native.width >= 0 && native.height >= 0);
    window = ownSize && native.width > 0 && native.height > 0 ? native : kOtherWindow;
    shared.setTarget(window.width, window.height);
    return true;
  };
  reports.frameReady = [&] {
    platform::VideoFrame frame;
    check(shared.latest.take(frame));
    const platform::Bitmap& b = frame.picture;
    check(b.width() == window.width && b.height() == window.height);
    check(b.format() == platform::PixelFormat::Device);
    check(b.sizeInBytes() >= static_cast<std::size_t>(b.stride()) * static_cast<std::size_t>(b.height()));
    unsigned sum = 0;  // the last byte of rows down the picture: the rows are all there to read
    for (int y = 0; y < b.height(); y += 1 + b.height() / 16) sum += b.row(y)[b.stride() - 1];
    (void)sum;
    check(std::isfinite(frame.timestamp) && frame.timestamp >= 0);
    if (++pictures >= kMostPictures || frame.timestamp > kMediaSeconds) stop.request_stop();
  };
  reports.ended = [&] { ended = true; };

  platform::runVideoDecoding(fuzz_support::memoryFileName(fd), 1, kFrequency, shared, reports, stop.get_token(),
                             platform::VideoPacing::kUnpaced);
  check(!(ended && stop.stop_requested()));
  g_stop = nullptr;
  return 0;
}
