#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gfx/bitmap.h"

namespace platform {

// Writes a video file: H.264 pictures (libx264, 4:2:0, constant quality) and AAC stereo sound
// (FFmpeg's own encoder), in a Matroska or MP4 container. Pictures come one per frame at a fixed
// rate, sound as interleaved 16-bit frames at a fixed rate; both start at 0. The same pictures and
// sound give the same file. Any one thread.
class VideoWriter {
 public:
  struct Settings {
    std::string path;       // the file made (replaced when it exists)
    std::string container;  // "matroska" or "mp4" (see containerForPath)
    int width = 0;
    int height = 0;
    int fps = 0;
    int frequency = 44100;  // the sound's rate
  };
  // Opens the encoders and writes the file's header; nullptr with *error set when an encoder or
  // the file cannot be opened.
  static std::unique_ptr<VideoWriter> open(const Settings& settings, std::string* error);
  // Leaves an unfinished file as it is (the caller removes it).
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // The next picture: Device layout, the settings' size (another size is refused).
  bool writePicture(const Bitmap& picture);
  // The sound that goes with the pictures so far, in any pieces.
  bool writeSound(std::span<const std::int16_t> interleaved);
  // Flushes both encoders and writes the container's end: only then is the file whole.
  bool finish();
  // What failed last; empty when nothing did.
  const std::string& error() const;

  struct Impl;

 private:
  explicit VideoWriter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> d_;
};

// The container a file name asks for by its extension (either case): "matroska" for .mkv, "mp4"
// for .mp4; empty for any other.
std::string containerForPath(const std::string& path);

}  // namespace platform
