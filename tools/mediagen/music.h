#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

// A note of the lead melody, in seconds and MIDI note numbers.
struct LeadNote {
  double start, length;
  int pitch;
};

// The built-in track: stereo samples at 44100 Hz and the score's landmarks, which the video
// follows so that its pictures move with the music.
struct Song {
  static constexpr int kSampleRate = 44100;
  double beatSeconds = 0;          // one quarter note
  double barSeconds = 0;
  std::vector<float> left, right;  // -1 .. 1
  std::vector<double> kicks, snares, hats;
  std::vector<LeadNote> lead;
  std::vector<int> barChord;       // root pitch class of each bar's chord (0 = C)
  std::vector<double> sectionStarts;
};

// Composes and renders the whole track (about 74 s), the same samples on every run.
Song makeSong();

// 16-bit interleaved stereo PCM of samples [first, first + count), with fades of the given
// length at both ends (0 for none).
std::vector<std::int16_t> toPcm16(const Song& song, std::size_t first, std::size_t count, double fadeSeconds);

}  // namespace mediagen
