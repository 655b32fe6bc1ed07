// The audio module's file decoding on arbitrary bytes, as a file stream uses it: the bytes as a
// file (an in-memory file reached by its /proc path), opened, decoded for up to 2 s of sound,
// rewound as a replay does, and decoded a little again. A refused file gives one of the module's
// error codes; decoded sound comes in whole stereo frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/memory_file.h"
#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_decoder.h"

namespace {

constexpr int kFrequency = 44100;
constexpr std::size_t kSamplesToDecode = 2 * kFrequency * 2;  // 2 s of interleaved stereo
constexpr int kMostDecodeCalls = 2000;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Decodes until `limit` samples or the end; every call adds whole frames. False when no call
// gave anything.
bool decodeUpTo(platform::audio::AudioDecoder& decoder, std::size_t limit) {
  std::vector<std::int16_t> out;
  bool any = false;
  for (int calls = 0; out.size() < limit && calls < kMostDecodeCalls; ++calls) {
    const std::size_t before = out.size();
    if (!decoder.decode(out)) {
      check(out.size() == before);
      check(!decoder.decode(out) && out.size() == before);  // ended stays ended
      break;
    }
    check(out.size() > before && (out.size() - before) % 2 == 0);
    any = true;
  }
  return any;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::audio;
  const int fd = fuzz_support::memoryFileHolding(data, size);
  if (fd < 0) return 0;
  int error = kOk;
  std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(fuzz_support::memoryFileName(fd), kFrequency, &error);
  if (!decoder) {
    check(error == kErrorFileOpen || error == kErrorFileFormat || error == kErrorUnknown);
    return 0;
  }
  check(error == kOk);
  // The first call hands over the frame that proved the file holds sound.
  check(decodeUpTo(*decoder, kSamplesToDecode));
  if (decoder->rewind()) decodeUpTo(*decoder, kSamplesToDecode / 8);
  return 0;
}
