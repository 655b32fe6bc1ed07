// The file decoding of the audio module on WAV files that claim every kind of sample rate: the
// rates sound is taken at open and give sound; a damaged header's rate far outside them (which
// would cost the resampler seconds of work, or multiply each sample tens of thousands of times)
// makes the file no sound at all.
#include "platform/audio/internal/audio_decoder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/support/audio_pcm.h"

namespace {

struct RateCase {
  int frequency;
  bool sound;
};

TEST(AudioDecoderRates, RatesOutsideWhatSoundIsTakenAtAreNotSound) {
  const RateCase cases[] = {
      {8000, true},   {44100, true},       {384000, true}, {768000, true},
      {1536000, true}, {1536001, false},  {134225728, false}, {1000000000, false},
      {1000, true},   {999, false},        {1, false},
  };
  char folder[] = "/tmp/mirel-audio-rates-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const std::string path = std::string(folder) + "/tone.wav";
  const std::vector<std::int16_t> samples(20000, 1000);
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.frequency);
    ASSERT_TRUE(test_support::writeFile(path, test_support::makeWav(c.frequency, 1, samples)));
    int error = platform::audio::kOk;
    const auto decoder = platform::audio::AudioDecoder::open(path, 44100, &error);
    EXPECT_EQ(decoder != nullptr, c.sound);
    EXPECT_EQ(error, c.sound ? platform::audio::kOk : platform::audio::kErrorFileFormat);
    if (decoder) {
      std::vector<std::int16_t> out;
      EXPECT_TRUE(decoder->decode(out));
      EXPECT_FALSE(out.empty());
    }
  }
  unlink(path.c_str());
  rmdir(folder);
}

}  // namespace
