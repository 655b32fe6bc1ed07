#include "elements/media/THIVolumeDetector.h"

#include <array>
#include <limits>

#include "platform/stream.h"
#include "runtime/fire.h"
#include "runtime/read.h"

namespace {

constexpr std::size_t kNoStart = std::numeric_limits<std::size_t>::max();
// Blocks are read through this much stack, so that no block size needs an allocation.
constexpr std::size_t kChunkBytes = 4096;

// Copies the stream from its position to its end into out.
void copyRest(platform::Stream& from, platform::Stream& out, std::array<std::uint8_t, kChunkBytes>& chunk) {
  while (const std::size_t n = from.read(chunk.data(), chunk.size())) out.write(chunk.data(), n);
}

}  // namespace

THIVolumeDetector::THIVolumeDetector() { Capture.reserve(kCaptureLimit); }

void THIVolumeDetector::doAnalyse(TData& value, std::uint16_t) {
  platform::Stream* block = ReadStream(value, Stream, nullptr);
  if (!block) return;
  std::array<std::uint8_t, kChunkBytes> chunk;
  if (Active) {
    block->seek(0);
    copyRest(*block, Capture, chunk);
  }
  block->seek(0);
  for (;;) {
    const std::int64_t chunkStart = block->position();
    const std::size_t n = block->read(chunk.data(), chunk.size());
    const std::size_t samples = n / 2;
    if (samples == 0) break;  // the trailing odd byte
    // An odd count short of the end leaves the sample's second byte for the next read.
    if (n % 2 && block->position() < block->size()) block->seek(block->position() - 1);
    const std::size_t started = scan(chunk.data(), samples);
    if (started != kNoStart) {
      // The rest of the block after the starting sample belongs to the disturbance, unscanned.
      block->seek(chunkStart + static_cast<std::int64_t>(started * 2));
      copyRest(*block, Capture, chunk);
      return;
    }
  }
}

std::size_t THIVolumeDetector::scan(const std::uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t s = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    const std::int32_t m = s < 0 ? -s : s;
    if (m > Level) {
      if (Active) {
        Run = 0;
      } else if (++Run >= StartCount) {
        Active = 1;
        Run = 0;
        return i + 1;
      }
    } else if (Active && ++Run >= EndCount) {
      Capture.seek(0);
      FireStream(onSound, &Capture);
      Capture.clear();
      Run = 0;
      Active = 0;
    }
  }
  return kNoStart;
}
