// The program's sound on a desktop's sound server: the real executable under openbox with
// PulseAudio, SDL choosing its driver as on a person's machine, and what it plays recorded from
// the null sink's monitor. The built-in track is heard, the mix of the track and the video's sound
// never reaches full scale (where the plain sum would), the track alone passes unchanged, and the
// monitor chosen as the recording device counts the music's loud moments.
#include <cctype>
#include <cmath>

#include "tests/app/desktop_fixture.h"
#include "tests/app/program_sound.h"

namespace {
using namespace desktop;
namespace ps = program_sound;
constexpr std::size_t kSecond = kRate;

// The built-in track and the built-in video's sound (the track from its verse on), as FFmpeg
// decodes them: 44100 Hz stereo, the program's output format.
test_support::Pcm builtIn(const char* file) {
  return test_support::decodeToPcm(std::string(MIRELVAXTO_MEDIA_DIR) + "/" + file);
}

// Where a sound starts in the output: the best of its starts between `from` and `from + latest`
// frames, matched over `length` frames of the output on their changes from sample to sample.
ps::Peak startIn(const std::vector<double>& out, std::size_t from, std::size_t length, const std::vector<double>& sound,
                 std::size_t latest) {
  const std::vector<double> piece(out.begin() + static_cast<std::ptrdiff_t>(from),
                                  out.begin() + static_cast<std::ptrdiff_t>(std::min(out.size(), from + length)));
  ps::Peak peak = ps::peakOf(ps::matchAtEachStart(ps::changes(piece), ps::changes(sound), latest), kSecond / 20);
  peak.offset += from;
  peak.elsewhereOffset += from;
  return peak;
}

double dbfs(double rms) { return 20 * std::log10(std::max(rms, 1e-9) / 32768); }

class PulseSoundTest : public DesktopFixture {
 protected:
  // Waits until the program's sound has begun on the monitor and `seconds` more are recorded;
  // the recording as mono (the channels' mean) and the frame where the sound began, or nothing.
  std::optional<std::size_t> recordSound(double seconds) {
    std::optional<std::size_t> onset;
    const bool heard = eventually(
        [&] {
          const std::vector<std::int16_t> s = recording_.samples();
          const auto loud = std::find_if(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) > 64; });
          if (loud != s.end()) onset = static_cast<std::size_t>(loud - s.begin()) / 2;
          return onset.has_value();
        },
        60s, 100ms);
    if (!heard) return std::nullopt;
    if (!recording_.waitFrames(*onset + static_cast<std::size_t>(seconds * kSecond), 60s)) return std::nullopt;
    samples_ = recording_.samples();
    samples_.resize(2 * (*onset + static_cast<std::size_t>(seconds * kSecond)));
    mono_ = ps::mono(samples_, 2);
    return onset;
  }

  // The counter's text, copied from its box as a user copies it.
  std::string counterText() {
    click(screenX(695 + 20), screenY(10 + 12));
    sh("xdotool key ctrl+a ctrl+c");
    return clipboard();
  }

  std::vector<std::int16_t> samples_;  // interleaved stereo, as recorded
  std::vector<double> mono_;
};

// The track is heard: the monitor holds it, started at one moment (far better than at any other),
// at a level a person hears: above -40 dB of full scale over 3 s from its start.
TEST_F(PulseSoundTest, TheBuiltInTrackIsHeardOnTheSinksMonitor) {
  const test_support::Pcm track = builtIn("stream0.mp3");
  ASSERT_EQ(track.frequency, kRate);
  ASSERT_EQ(track.channels, 2);
  ASSERT_NO_FATAL_FAILURE(record());
  ASSERT_NO_FATAL_FAILURE(start());
  const std::optional<std::size_t> onset = recordSound(10);
  ASSERT_TRUE(onset) << "nothing reached the sink; the sound server's log:\n" << readText(sound_.log());
  const std::size_t from = *onset > kSecond ? *onset - kSecond : 0;
  const ps::Peak peak = startIn(mono_, from, mono_.size() - from, ps::mono(track.samples, 2), 6 * kSecond);
  std::cout << "sound began " << static_cast<double>(*onset) / kSecond << " s into the recording; the track started at "
            << static_cast<double>(peak.offset) / kSecond << " s, match " << peak.match << ", elsewhere " << peak.elsewhere
            << "\n";
  EXPECT_GT(peak.match, 0.25) << "the monitor does not hold the track";
  EXPECT_LT(peak.elsewhere, peak.match / 3) << "no clear start of the track: " << peak.match << " at frame " << peak.offset
                                            << ", " << peak.elsewhere << " at frame " << peak.elsewhereOffset;
  ASSERT_LE(peak.offset + 3 * kSecond, samples_.size() / 2);
  double sum = 0;
  for (std::size_t i = 2 * peak.offset; i < 2 * (peak.offset + 3 * kSecond); ++i)
    sum += static_cast<double>(samples_[i]) * samples_[i];
  const double level = dbfs(std::sqrt(sum / (6 * kSecond)));
  std::cout << "level over 3 s from the track's start: " << level << " dB of full scale\n";
  EXPECT_GT(level, -40.0);
}

// The recording from frame `from` on without its gaps: runs of silence on both channels (16
// frames or more) where the server got nothing in time from a program a busy machine held back.
// Neither song has such a run once it has begun, so what is left is the program's mix, unbroken.
std::vector<std::int16_t> withoutGaps(const std::vector<std::int16_t>& s, std::size_t from) {
  std::vector<std::int16_t> out;
  std::size_t silent = 0;
  for (std::size_t f = from; 2 * f + 1 < s.size(); ++f) {
    silent = s[2 * f] == 0 && s[2 * f + 1] == 0 ? silent + 1 : 0;
    out.insert(out.end(), {s[2 * f], s[2 * f + 1]});
    if (silent == 16) out.resize(out.size() - 32);
    else if (silent > 16) out.resize(out.size() - 2);
  }
  return out;
}

// Whether frames [at, at + count) of a stereo sound equal frames [from, from + count) of another.
bool sameFrames(const std::vector<std::int16_t>& a, std::size_t at, const std::vector<std::int16_t>& b, std::size_t from,
                std::size_t count) {
  return 2 * (at + count) <= a.size() && 2 * (from + count) <= b.size() &&
         std::equal(a.begin() + static_cast<std::ptrdiff_t>(2 * at), a.begin() + static_cast<std::ptrdiff_t>(2 * (at + count)),
                    b.begin() + static_cast<std::ptrdiff_t>(2 * from));
}

// The frame where a sound's first non-zero frame is.
std::size_t firstSounding(const test_support::Pcm& p) {
  return static_cast<std::size_t>(std::find_if(p.samples.begin(), p.samples.end(), [](std::int16_t v) { return v != 0; }) -
                                  p.samples.begin()) / 2;
}

// The first seconds of sound: one of the track and the video's sound begins (which one first
// depends on how soon each opens), the other joins it. What the sink gets is the mix exactly as
// far as it stays within full scale: the first alone sample for sample as FFmpeg decodes it (the
// server takes the program's 16-bit stereo at 44100 Hz at 100 % volume and hands the monitor the
// same bytes), then the sum of the two, each unchanged. Summed as they are, the two would pass full
// scale later on; what the sink gets never reaches it.
TEST_F(PulseSoundTest, TheTrackAndTheVideosSoundMixWithinFullScaleEachUnchanged) {
  const test_support::Pcm track = builtIn("stream0.mp3"), video = builtIn("stream1.avi");
  for (const test_support::Pcm* p : {&track, &video}) {
    ASSERT_EQ(p->frequency, kRate);
    ASSERT_EQ(p->channels, 2);
  }
  ASSERT_NO_FATAL_FAILURE(record());
  ASSERT_NO_FATAL_FAILURE(start());
  const std::optional<std::size_t> onset = recordSound(14);
  ASSERT_TRUE(onset) << "nothing reached the sink; the sound server's log:\n" << readText(sound_.log());

  // The sound begins with one of them: its first 10 ms are a piece of it, exactly. From there it
  // goes on as that one alone, sample for sample, until the other comes in; a gap (silence where
  // the server got nothing in time) delays what follows and loses nothing.
  const test_support::Pcm* alone = nullptr;
  std::size_t at = 0;  // the frame of `alone` at the recording's frame `f`
  for (const test_support::Pcm* p : {&track, &video}) {
    for (at = 0; at < 20 * kSecond && !sameFrames(samples_, *onset, p->samples, at, kSecond / 100);) ++at;
    if (at < 20 * kSecond) {
      alone = p;
      break;
    }
  }
  ASSERT_TRUE(alone) << "the sound begins with neither the track nor the video's sound, sample for sample";
  const test_support::Pcm& joining = alone == &track ? video : track;
  const char* aloneName = alone == &track ? "the track" : "the video's sound";
  const std::size_t first = at;
  std::size_t f = *onset, gaps = 0;
  for (const std::size_t frames = samples_.size() / 2; f < frames;) {
    if (sameFrames(samples_, f, alone->samples, at, 1)) {
      ++f, ++at;
      continue;
    }
    std::size_t g = f;
    while (g < frames && samples_[2 * g] == 0 && samples_[2 * g + 1] == 0) ++g;
    if (g == f) break;
    std::size_t j = at;
    while (j < at + kSecond && !sameFrames(samples_, g, alone->samples, j, kSecond / 100)) ++j;
    if (j == at + kSecond) break;
    f = g, at = j, ++gaps;
  }
  // The other may have started at the same moment or before the first sound: the track begins
  // with a few silent frames.
  const std::size_t joinFirst = firstSounding(joining);
  ASSERT_GE(at, joinFirst);
  ASSERT_GE(f, joinFirst);
  std::cout << aloneName << " alone for " << static_cast<double>(at - first) / kSecond
            << " s, the same as FFmpeg's decoding (" << gaps << " gaps); the other began "
            << (static_cast<double>(at - first) - static_cast<double>(joinFirst)) / kSecond << " s after it\n";

  // From where the other joins on, without its gaps: the sum of the two, exactly, for a tenth of a
  // second at least.
  const std::vector<std::int16_t> mix = withoutGaps(samples_, f - joinFirst);
  const std::size_t alongAt = at - joinFirst;  // the frame of `alone` at the mix's first
  ASSERT_GT(mix.size() / 2, 10 * kSecond);
  ASSERT_GT(alone->samples.size() / 2, alongAt + 14 * kSecond);
  std::size_t exact = 0;
  while (2 * exact + 1 < mix.size() && 2 * exact + 1 < joining.samples.size() &&
         mix[2 * exact] == alone->samples[2 * (alongAt + exact)] + joining.samples[2 * exact] &&
         mix[2 * exact + 1] == alone->samples[2 * (alongAt + exact) + 1] + joining.samples[2 * exact + 1])
    ++exact;
  std::cout << "then the sum of the two, exactly, for " << static_cast<double>(exact) / kSecond << " s\n";
  EXPECT_GE(exact, kSecond / 10) << aloneName << " differs from FFmpeg's decoding at its frame " << at
                                 << ", where the other sound does not join it unchanged";

  // Where the track and the video's sound are at the mix's first frame. The video may start over
  // (the program opens it and starts it again): then what is left when the track is taken out is
  // the video's sound from its beginning again, exactly, within 3 s.
  const std::size_t trackAt = alone == &track ? alongAt : 0, videoAt = alone == &video ? alongAt : 0;
  std::vector<std::int16_t> rest(mix.size());
  for (std::size_t i = 0; i < mix.size() && 2 * trackAt + i < track.samples.size(); ++i)
    rest[i] = static_cast<std::int16_t>(mix[i] - track.samples[2 * trackAt + i]);
  const std::size_t videoFirst = firstSounding(video);
  std::size_t restart = exact;
  while (restart < exact + 3 * kSecond && !sameFrames(rest, restart, video.samples, videoFirst, kSecond / 100)) ++restart;
  restart = restart < exact + 3 * kSecond ? restart - videoFirst : SIZE_MAX;
  if (restart != SIZE_MAX)
    std::cout << "the video's sound starts again " << static_cast<double>(restart) / kSecond << " s after the mix's start\n";
  // The plain sum of the two at their places.
  const std::size_t window = std::min(mix.size() / 2, 12 * kSecond);
  std::vector<double> sum(2 * window);
  for (std::size_t i = 0; i < window; ++i) {
    const std::size_t v = i >= restart ? i - restart : videoAt + i;
    for (std::size_t c = 0; c < 2; ++c)
      sum[2 * i + c] = track.samples[2 * (trackAt + i) + c] + (v < video.samples.size() / 2 ? video.samples[2 * v + c] : 0);
  }
  // Second by second, as long as the mix is that sum (a stream that falls behind later on moves
  // the two apart): there the sum passes full scale.
  std::size_t seconds = 0;
  long beyond = 0;
  for (; seconds < window / kSecond; ++seconds) {
    double dot = 0, mixEnergy = 0, sumEnergy = 0;
    for (std::size_t i = 2 * seconds * kSecond; i < 2 * (seconds + 1) * kSecond; ++i) {
      dot += mix[i] * sum[i];
      mixEnergy += static_cast<double>(mix[i]) * mix[i];
      sumEnergy += sum[i] * sum[i];
    }
    if (dot / std::sqrt(std::max(mixEnergy * sumEnergy, 1.0)) < 0.95) break;
    beyond += std::count_if(sum.begin() + static_cast<std::ptrdiff_t>(2 * seconds * kSecond),
                            sum.begin() + static_cast<std::ptrdiff_t>(2 * (seconds + 1) * kSecond),
                            [](double v) { return v > 32767 || v < -32768; });
  }
  std::cout << "the mix is the sum of the two for " << seconds << " s, where " << beyond
            << " samples of the sum pass full scale\n";
  // The places of the later seconds are not always found (the video's sound does not always start
  // again at its beginning, exactly, on a busy machine); where they are, the sum must pass full
  // scale within them, or these seconds would test no limiting.
  if (seconds >= 4) {
    EXPECT_GT(beyond, 0) << "the plain sum of these seconds stays within full scale: nothing here needs limiting";
  }
  const long full =
      std::count_if(samples_.begin(), samples_.end(), [](std::int16_t v) { return v == 32767 || v == -32768; });
  EXPECT_EQ(full, 0) << "samples at full scale in the first 14 s of sound";
}

// The monitor of the output as the recording device: it opens (no error box) and the music's
// loud moments, played back into it, are counted.
TEST_F(PulseSoundTest, TheOutputsMonitorAsRecordingDeviceCountsTheMusicsLoudMoments) {
  ASSERT_NO_FATAL_FAILURE(record());
  ASSERT_NO_FATAL_FAILURE(start({"MIRELVAXTO_RECORDING_DEVICE=Monitor"}));
  ASSERT_TRUE(recordSound(3)) << "nothing reached the sink";
  EXPECT_TRUE(windowsNamed(pid_, "Error").empty()) << "a box came up with the monitor as the recording device";
  ASSERT_NO_FATAL_FAILURE(revealControlWindow());
  std::string text;
  const bool counted = eventually(
      [&] {
        text = counterText();
        return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) && std::stol(text) >= 3;
      },
      60s, 1s);
  EXPECT_TRUE(counted) << "the counter reads \"" << text << "\"";
  EXPECT_TRUE(windowsNamed(pid_, "Error").empty()) << "a box came up";
}

}  // namespace
