// Writes the seed inputs of the video decoding fuzzer into a folder: a tiny AVI like the built-in
// video (MS Video 1 and PCM), a copy of it cut short, and small files of other codecs and
// containers FFmpeg writes: raw and MJPEG pictures in AVI, MPEG-4 in MP4, MPEG-2 with MP2 sound in
// a transport stream, FFV1 with FLAC in Matroska, an animated GIF, sound with no pictures, and
// pictures whose timestamps lie thousands of years apart.
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/media_writer.h"
#include "fuzz/seed_folder.h"

using fuzz_support::PictureTrack;
using fuzz_support::SoundTrack;

int main(int argc, char** argv) {
  fuzz_support::SeedFolder folder;
  if (!folder.open(argc, argv)) return 2;
  auto make = [&](const char* container, const PictureTrack& pictures, const SoundTrack& sound = SoundTrack{}) {
    const std::string path = folder.next();
    if (!fuzz_support::writeMedia(path, container, pictures, sound)) {
      std::remove(path.c_str());
      std::fprintf(stderr, "seed skipped: %s with %s\n", container, pictures.encoder);
    }
  };
  const std::string builtInLike = folder.next();
  if (fuzz_support::writeMsVideo1Avi(builtInLike, 16, 12, 3, 50)) {
    const std::vector<std::uint8_t> body = fuzz_support::readWhole(builtInLike);
    folder.save(std::vector<std::uint8_t>(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(body.size() * 2 / 3)));
  } else {
    std::remove(builtInLike.c_str());
    std::fprintf(stderr, "seed skipped: MS Video 1 AVI\n");
  }
  make("avi", {"rawvideo", 8, 6, 4, 25}, {"pcm_s16le", 8000, 1, 0.1});
  make("avi", {"mjpeg", 16, 16, 3, 10});
  make("mp4", {"mpeg4", 16, 16, 6, 25});
  make("mpegts", {"mpeg2video", 16, 16, 4, 25}, {"mp2", 32000, 1, 0.1, 64000});
  make("matroska", {"ffv1", 12, 10, 3, 30}, {"flac", 8000, 1, 0.1});
  make("gif", {"gif", 10, 10, 4, 10});
  make("avi", {"msvideo1", 8, 8, 3, 50});
  make("wav", {}, {"pcm_s16le", 8000, 1, 0.05});
  // Pictures thousands of years apart: their times must stay within what the pacing clock counts.
  make("nut", {"rawvideo", 4, 4, 3, 25, 1'000'000'000'000'000});
  return 0;
}
