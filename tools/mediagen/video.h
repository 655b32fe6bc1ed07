#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "music.h"

namespace mediagen {

struct VideoFormat {
  static constexpr int kWidth = 880, kHeight = 700;
  static constexpr int kFramesPerSecond = 50;
  static constexpr int kSeconds = 30;
  // Where in the song the video's sound track starts (the verse), in seconds.
  static constexpr double kSongOffset = 8.0;
};

// Renders frame `index` of the video (RGB): a neon sunset over mountains and a moving grid,
// following the music's beat and melody.
class VideoScene {
 public:
  explicit VideoScene(const Song& song);
  Image frame(int index) const;

 private:
  const Song& song_;
  double chorusStart_ = 0, chorusEnd_ = 0;   // song time
  Image background_;                 // sky with its stars unlit
  std::vector<int> ridgeBack_, ridgeFront_;
  std::vector<std::uint8_t> mountainShade_;   // per pixel: 0 none, 1..4 facet colours
};

// Writes the AVI file: MS Video 1 (RGB555) 880 × 700 at 50 frames per second for 30 s, with the
// matching part of the song as 44100 Hz 16-bit stereo PCM. When firstFrame is given it receives
// the first frame as the decoder shows it (5 bits per channel). Throws on failure.
void writeAvi(const Song& song, const std::string& path, Image* firstFrame);

}  // namespace mediagen
