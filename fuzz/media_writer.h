#pragma once
// Small media files for the seed makers of the media fuzzers, made with FFmpeg's own encoders and
// muxers: a tone and moving colour bars in whatever container and codecs are asked for.
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_support {

struct SoundTrack {
  const char* encoder = nullptr;  // FFmpeg encoder name; nullptr: no sound
  int frequency = 44100;
  int channels = 2;
  double seconds = 0.1;
  std::int64_t bitRate = 0;       // 0: the encoder's default
};

struct PictureTrack {
  const char* encoder = nullptr;  // FFmpeg encoder name; nullptr: no pictures
  int width = 16;
  int height = 12;
  int frames = 5;
  int framesPerSecond = 25;
  std::int64_t frameStep = 1;     // timestamp step from one picture to the next, in frame periods
};

// Writes a file of the given container (FFmpeg's muxer name) with the tracks; `title` and
// `artist`, when not empty, as its tags. False when FFmpeg lacks an encoder or the muxer fails.
bool writeMedia(const std::string& path, const char* container, const PictureTrack& pictures,
                const SoundTrack& sound, const std::string& title = "", const std::string& artist = "");

// An AVI like the program's built-in video, at a small size: MS Video 1 pictures from the media
// generator's encoder and 44100 Hz 16-bit stereo PCM, one sound packet before each picture.
bool writeMsVideo1Avi(const std::string& path, int width, int height, int frames, int framesPerSecond);

// The whole file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> readWhole(const std::string& path);

}  // namespace fuzz_support
