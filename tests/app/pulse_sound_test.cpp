// The program's sound on a desktop's sound server: the real executable under openbox with
// PulseAudio, SDL choosing its driver as on a person's machine, and what it plays recorded from
// the null sink's monitor. The built-in track is heard, the mix of the track and the video's sound
// is their plain sum unchanged except where the limiter brings it below full scale (which the plain
// sum passes), and the monitor chosen as the recording device counts the music's loud moments.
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

// The track is heard: the monitor holds it, started at one moment, at a level a person hears: above
// -40 dB of full scale over 3 s from its start. Other starts match too, though far less: the
// video's sound is the same song from its verse on, and its beats line up with the track's at
// starts whole beats away from where the video began (up to 0.35 of the best match, measured).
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
  EXPECT_LT(peak.elsewhere, peak.match / 2) << "no clear start of the track: " << peak.match << " at frame " << peak.offset
                                            << ", " << peak.elsewhere << " at frame " << peak.elsewhereOffset;
  ASSERT_LE(peak.offset + 3 * kSecond, samples_.size() / 2);
  double sum = 0;
  for (std::size_t i = 2 * peak.offset; i < 2 * (peak.offset + 3 * kSecond); ++i)
    sum += static_cast<double>(samples_[i]) * samples_[i];
  const double level = dbfs(std::sqrt(sum / (6 * kSecond)));
  std::cout << "level over 3 s from the track's start: " << level << " dB of full scale\n";
  EXPECT_GT(level, -40.0);
}

// The limiter's reach: it lowers the gain at most 1 ms (its look-ahead) before a sum past full
// scale comes out, and has the gain back at 1 within 1.2 s after the last one (its release, from
// the deepest a sum of two sounds needs); elsewhere what it lets through is the plain sum.
constexpr std::size_t kAttack = kSecond / 1000, kRelease = 12 * kSecond / 10;

// What the first seconds of the mix show where the track and the video's sound are found in it.
struct MixFindings {
  std::size_t both = 0;         // frames where both are found, each within its frames
  std::size_t exact = 0;        // of them, the plain sum unchanged
  std::size_t lagChanges = 0;   // where both are: a stream fallen behind, a gap, the video started over
  long beyond = 0;              // samples of the plain sum past full scale
  std::size_t offOutOfReach = 0;  // frames off the plain sum out of the limiter's reach at their lags
  // The first of them that is not the plain sum at lags near its own either, and its lags.
  std::optional<std::size_t> unaccounted;
  ps::Lags unaccountedLags;
};

// Whether a sample is past 16-bit full scale.
bool pastFullScale(double v) { return v > 32767 || v < -32768; }

// For frames [from, from + lags.size()) of the recording: how many of the frames before each (and
// the whole count at the end) may hold a sum past full scale. Where the mix is found the plain sum
// tells; elsewhere a recorded sample that the limiter's lowest gain may have brought down from
// past full scale.
std::vector<std::size_t> framesPastFullScale(const ps::MixOfTwo& mix, const std::vector<std::int16_t>& recording,
                                             const std::vector<std::optional<ps::Lags>>& lags, std::size_t from) {
  std::vector<std::size_t> before(lags.size() + 1, 0);
  for (std::size_t i = 0; i < lags.size(); ++i) {
    bool passing = false;
    for (int c = 0; c < 2; ++c)
      passing = passing || pastFullScale(lags[i] ? mix.sum(from + i, c, *lags[i])
                                                 : recording[2 * (from + i) + c] / ps::MixOfTwo::kLowestGain);
    before[i + 1] = before[i] + passing;
  }
  return before;
}

// Frames [from, from + lags.size()) of the recording, found as the mix of the track (the first
// sound) and the video's sound at `lags`.
MixFindings findingsOf(const ps::MixOfTwo& mix, const std::vector<std::int16_t>& recording,
                       const std::vector<std::optional<ps::Lags>>& lags, std::size_t from, std::size_t trackFrames,
                       std::size_t videoFrames) {
  const auto within = [](std::size_t frame, std::ptrdiff_t lag, std::size_t frames) {
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(frame) - lag) < frames;
  };
  const std::vector<std::size_t> passing = framesPastFullScale(mix, recording, lags, from);
  MixFindings out;
  std::optional<ps::Lags> last;
  for (std::size_t i = 0; i < lags.size(); ++i) {
    if (!lags[i]) continue;
    const std::size_t f = from + i;
    for (int c = 0; c < 2; ++c) out.beyond += pastFullScale(mix.sum(f, c, *lags[i]));
    const bool exact = mix.exact(f, *lags[i]);
    if (within(f, lags[i]->first, trackFrames) && within(f, lags[i]->second, videoFrames)) {
      ++out.both;
      out.exact += exact;
      out.lagChanges += last && *last != *lags[i];
      last = lags[i];
    }
    // Off the plain sum: a sum past full scale within the limiter's reach, or the stretch's end
    // (what follows is not looked at), or lags a little off where a sound is nearly silent.
    if (exact || i + kAttack >= lags.size() || passing[i + kAttack + 1] > passing[i > kRelease ? i - kRelease : 0])
      continue;
    ++out.offOutOfReach;
    if (!out.unaccounted && !mix.exactNear(f, *lags[i])) {
      out.unaccounted = f;
      out.unaccountedLags = *lags[i];
    }
  }
  return out;
}

// The first seconds of sound: the track and the video's sound (the program starts the video and
// soon after starts it over) play together. Found in the recording piece by piece (a stream that
// falls behind, a gap the server fills with silence and the video's start over move the two
// apart), the mix is their plain sum, each as FFmpeg decodes it (the server takes the program's
// 16-bit stereo at 44100 Hz at 100 % volume and hands the monitor the same bytes), or that sum
// times one gain below 1 on both channels, and that only within the limiter's reach of a sum past
// full scale. The plain sum passes full scale in these seconds; the sink gets nothing at full scale.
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

  // 13 s from the first sound, leaving the last matched piece room within the 14 s recorded. Each
  // sound is first looked for where it began between 1 s before the first sound (the track's first
  // frames are nearly silent) and 3 s after it.
  const std::size_t stretch = 13 * kSecond;
  const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(*onset);
  const ps::MixOfTwo mix(samples_, track.samples, video.samples, first - static_cast<std::ptrdiff_t>(kSecond),
                         first + static_cast<std::ptrdiff_t>(3 * kSecond));
  const std::vector<std::optional<ps::Lags>> lags = mix.explain(*onset, *onset + stretch);
  const MixFindings found = findingsOf(mix, samples_, lags, *onset, track.samples.size() / 2, video.samples.size() / 2);
  std::cout << "the track and the video's sound found together in " << static_cast<double>(found.both) / kSecond
            << " s of the first " << stretch / kSecond << " s (" << found.lagChanges << " changes of their places), "
            << static_cast<double>(found.exact) / kSecond << " s of it their plain sum unchanged; " << found.beyond
            << " samples of the plain sum pass full scale; " << found.offOutOfReach
            << " frames off the plain sum out of the limiter's reach at the lags found\n";

  // The two must be found together in three quarters of the stretch, and their plain sum unchanged
  // in 2 s of it (the music stays well within full scale for its first seconds): less would leave
  // whole seconds unlooked at. A busy machine costs far less: a stream that falls behind and a gap
  // cost only their silent frames, and where the places must be found anew a block or two, at
  // worst half a second while the sounds are matched again.
  EXPECT_GE(found.both, 3 * stretch / 4) << "the mix is not the track and the video's sound, summed";
  EXPECT_GE(found.exact, 2 * kSecond) << "the mix is the plain sum nowhere for long";
  EXPECT_GT(found.beyond, 0) << "the plain sum of these seconds stays within full scale: nothing here needs limiting";
  if (const std::optional<std::size_t> odd = found.unaccounted)
    ADD_FAILURE() << "the mix is off the plain sum out of the limiter's reach, first "
                  << static_cast<double>(*odd - *onset) / kSecond << " s after the first sound: " << samples_[2 * *odd]
                  << ", " << samples_[2 * *odd + 1] << " where the sum is " << mix.sum(*odd, 0, found.unaccountedLags)
                  << ", " << mix.sum(*odd, 1, found.unaccountedLags) << " (" << found.offOutOfReach
                  << " frames off it there at the lags found)";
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
