#pragma once
// Video files for the video tests, made with FFmpeg's own encoders and muxer, and FFmpeg's own
// decoding of a file's pictures to compare with what the player shows.
#include <cstdint>
#include <string>

#include "platform/gfx/bitmap.h"

namespace test_support {

struct TestVideo {
  int width = 64;
  int height = 48;
  int frames = 25;
  int framesPerSecond = 50;
  // A sine tone on both channels of a 44100 Hz 16-bit stereo PCM track; 0: no sound track.
  int toneHz = 0;
  int toneAmplitude = 8000;
};

// The colour of every pixel of frame i of a test video: each frame differs from the others.
platform::Color testVideoColor(int frame);

// Writes an AVI file with raw 24-bit frames, frame i filled with testVideoColor(i), and the tone.
// True on success.
bool writeTestVideo(const std::string& path, const TestVideo& video);

// The picture of a file's video whose timestamp (seconds from its first picture) is nearest to
// `seconds`, decoded by FFmpeg, converted to 32 bits by libswscale and stretched to width x height
// by taking the nearest pixel (Device layout); empty when the file has no such picture. `shownSeconds` gets that picture's
// timestamp.
platform::Bitmap referencePicture(const std::string& path, double seconds, int width, int height,
                                  double* shownSeconds = nullptr);

}  // namespace test_support
