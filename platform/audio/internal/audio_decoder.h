#pragma once
// Decoding a sound file to the mixer's format (interleaved 16-bit stereo at the output's rate)
// with FFmpeg, reading the file only through its own descriptor.
#include "platform/core/internal/only_platform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

class AudioDecoder {
 public:
  // Opens a regular file whose content FFmpeg recognises as holding sound and decodes its first
  // frame. nullptr with *error set (kErrorFileOpen, kErrorFileFormat) otherwise. Never waits on
  // the file: named pipes, devices and folders are refused before anything is read.
  static std::unique_ptr<AudioDecoder> open(const std::string& path, int outputFrequency, int* error);
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  // Appends the next decoded samples to out. False once the sound has ended (the file's end, or
  // a file that can no longer be read), and from then on.
  bool decode(std::vector<std::int16_t>& out);
  // Goes back to the first frame. False when the file cannot seek; the decoder has ended then.
  bool rewind();

 private:
  struct Impl;
  explicit AudioDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> d_;
};

}  // namespace platform::audio
