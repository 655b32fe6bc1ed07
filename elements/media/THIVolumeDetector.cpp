#include "elements/media/THIVolumeDetector.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/stream.h"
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

// True when some sample of the 16 at p has a magnitude above level. Written without an early exit
// so that the compiler makes it a few vector instructions.
bool anyLoud16(const std::uint8_t* p, std::int32_t level) {
  std::int16_t samples[16];
  std::memcpy(samples, p, sizeof samples);  // little-endian, as the samples are stored
  int loud = 0;
  for (const std::int16_t s : samples) loud |= std::abs(static_cast<std::int32_t>(s)) > level;
  return loud != 0;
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
    // Sixteen quiet samples change nothing while no disturbance is active, and only the quiet run
    // while one is (when they cannot complete it): skip them at once.
    if (i % 16 == 0 && i + 16 <= n && (!Active || Run < EndCount - 16) && !anyLoud16(bytes + 2 * i, Level)) {
      if (Active) Run += 16;
      i += 15;
      continue;
    }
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
