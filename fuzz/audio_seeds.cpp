// Writes the seed inputs of the audio decoding fuzzer into a folder: short tones as MP3 (when
// FFmpeg has the LAME encoder), MP3 behind an ID3v2 tag, MP2, WAV in several sample formats and
// rates, AVI with PCM, FLAC, Ogg Vorbis and AAC, an MP3 and a WAV cut short, and WAV headers
// claiming rates no sound is taken at.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/media_writer.h"
#include "fuzz/seed_folder.h"
#include "tests/media/tag_fixtures.h"

using fuzz_support::PictureTrack;
using fuzz_support::SoundTrack;

int main(int argc, char** argv) {
  fuzz_support::SeedFolder folder;
  if (!folder.open(argc, argv)) return 2;
  const PictureTrack none{};
  // Each file is made under its seed name; one FFmpeg cannot make is left out.
  auto make = [&](const char* container, const SoundTrack& sound, const PictureTrack& pictures = PictureTrack{},
                  const std::string& title = "", const std::string& artist = "") {
    const std::string path = folder.next();
    if (!fuzz_support::writeMedia(path, container, pictures, sound, title, artist)) {
      std::remove(path.c_str());
      std::fprintf(stderr, "seed skipped: %s with %s\n", container, sound.encoder);
      return std::string();
    }
    return path;
  };
  const std::string mp3 = make("mp3", {"libmp3lame", 44100, 2, 0.15, 64000});
  make("mp3", {"libmp3lame", 22050, 1, 0.1, 32000}, none, "Огни", "Band");  // with an ID3v2 tag
  make("mp2", {"mp2", 32000, 1, 0.1, 64000});
  const std::string wav = make("wav", {"pcm_s16le", 44100, 2, 0.02});
  make("wav", {"pcm_u8", 8000, 1, 0.1});
  make("wav", {"pcm_f32le", 11025, 2, 0.03});
  make("wav", {"adpcm_ima_wav", 22050, 1, 0.1});
  make("avi", {"pcm_s16le", 44100, 2, 0.03}, {"rawvideo", 8, 8, 2, 25});
  make("flac", {"flac", 16000, 1, 0.1});
  make("ogg", {"libvorbis", 22050, 1, 0.1});
  make("adts", {"aac", 22050, 2, 0.1});

  // A hand-built ID3v2.4 tag in front of the MP3, and the MP3 and the WAV cut short.
  if (!mp3.empty()) {
    using namespace tag_fixtures;
    Bytes tagged = id3v2(4, {{"TIT2", textPayload(Encoding::Utf8, "Title")}});
    const std::vector<std::uint8_t> body = fuzz_support::readWhole(mp3);
    tagged.insert(tagged.end(), body.begin(), body.end());
    folder.save(tagged);
    folder.save(std::vector<std::uint8_t>(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(body.size() / 2)));
  }
  if (!wav.empty()) {
    std::vector<std::uint8_t> body = fuzz_support::readWhole(wav);
    folder.save(std::vector<std::uint8_t>(body.begin(), body.begin() + 60));
    // A header that claims a rate of 134 MHz, and one of 1 Hz: no sound, and no long work either.
    if (body.size() > 28 && std::equal(body.begin() + 12, body.begin() + 16, "fmt ")) {
      for (std::uint32_t rate : {134225728u, 1u}) {
        for (int i = 0; i < 4; ++i) body[24 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rate >> (8 * i));
        folder.save(body);
      }
    }
  }
  return 0;
}
