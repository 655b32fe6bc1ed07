#pragma once
// Sound for the audio tests: FFmpeg's own decoding of a file to compare with what the program
// plays, WAV files made from samples, and SDL's disk driver pointed at files of one test.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace test_support {

// Interleaved 16-bit samples at the file's own rate and channel count.
struct Pcm {
  int frequency = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
};

// Decodes the first sound stream of a file with FFmpeg's decoder, without resampling; float
// samples become 16 bits as FFmpeg's converter makes them (rounded to nearest, clipped). Empty
// (channels 0) when the file holds no sound FFmpeg can decode.
Pcm decodeToPcm(const std::string& path);

// A WAV file (16-bit PCM) holding the given interleaved samples.
std::vector<std::uint8_t> makeWav(int frequency, int channels, std::span<const std::int16_t> samples);

// An MP3 file of the given interleaved samples, encoded by LAME through FFmpeg at 192 kbit/s.
// The muxer's info frame records the encoder's delay and padding, so a decoder gives back as many
// samples as went in. False when the file cannot be made.
bool writeMp3(const std::string& path, int frequency, int channels, std::span<const std::int16_t> samples);

// Writes bytes to a file; true on success.
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
// The 16-bit samples of a raw file (what the disk driver writes), or of its part from `fromByte`.
std::vector<std::int16_t> readSamples(const std::string& path, std::size_t fromByte = 0);

// SDL's disk audio for one scope: output to <folder>/out.raw, recording from <folder>/in.raw,
// at SDL's real-time pace unless a delay per device buffer is given (SDL_DISKAUDIODELAY, in ms).
// The folder is new and removed at the end; the environment is put back.
class DiskAudio {
 public:
  explicit DiskAudio(int delayMs = -1);
  ~DiskAudio();
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

  const std::string& folder() const { return folder_; }
  std::string output() const { return folder_ + "/out.raw"; }
  std::string input() const { return folder_ + "/in.raw"; }
  // The bytes the device has written to the output so far; 0 before it wrote any.
  std::size_t outputBytes() const;

 private:
  std::string folder_;
  std::vector<std::pair<std::string, std::string>> saved_;  // variable, previous value ("\0": unset)
};

}  // namespace test_support
