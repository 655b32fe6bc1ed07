#pragma once
// The program's sound output looked at from outside: a known recording found in it at some offset
// (whatever else is mixed in), a mix of two known sounds found in it piece by piece, the level of a
// tone in it, and an MP3 file of a tone to give it.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/audio_pcm.h"

namespace program_sound {

// The mean of the channels of interleaved samples: frames [from, from + count) of the sound, as far
// as it reaches.
inline std::vector<double> mono(const std::vector<std::int16_t>& interleaved, int channels, std::size_t from = 0,
                                std::size_t count = SIZE_MAX) {
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  const std::size_t end = from + std::min(count, frames > from ? frames - from : 0);
  std::vector<double> out;
  for (std::size_t f = from; f < end; ++f) {
    double sum = 0;
    for (int c = 0; c < channels; ++c) sum += interleaved[f * channels + c];
    out.push_back(sum / channels);
  }
  return out;
}

// The change from each sample to the next. Matched on their changes, two sounds are told apart by
// their quick detail: slow, sustained sound (a pad, a bass) is alike at many offsets.
inline std::vector<double> changes(std::vector<double> samples) {
  for (std::size_t i = samples.size(); i-- > 1;) samples[i] -= samples[i - 1];
  return samples;
}

// In-place radix-2 FFT (the size a power of two); the inverse divides by the size.
inline void fft(std::vector<std::complex<double>>& a, bool inverse) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1 : -1);
    for (std::size_t k = 0; k < len / 2; ++k) {
      const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
      for (std::size_t i = k; i < n; i += len) {
        const std::complex<double> u = a[i], v = a[i + len / 2] * w;
        a[i] = u + v;
        a[i + len / 2] = u - v;
      }
    }
  }
  if (inverse)
    for (auto& x : a) x /= static_cast<double>(n);
}

// How well `piece` matches `reference` at each offset at which it fits: the cosine between the
// piece and the reference's samples from that offset on, 1 for the same sound at any gain. A sound
// mixed into the piece lowers the match; a limiter's changing gain lowers it a little.
inline std::vector<double> matchAtEachOffset(const std::vector<double>& reference, const std::vector<double>& piece) {
  if (piece.empty() || reference.size() < piece.size()) return {};
  std::size_t size = 1;
  while (size < reference.size() + piece.size()) size <<= 1;
  std::vector<std::complex<double>> r(size), p(size);
  std::copy(reference.begin(), reference.end(), r.begin());
  std::copy(piece.begin(), piece.end(), p.begin());
  fft(r, false);
  fft(p, false);
  for (std::size_t i = 0; i < size; ++i) r[i] *= std::conj(p[i]);
  fft(r, true);  // r[k]: the sum of piece[i] * reference[k + i]

  double pieceEnergy = 0;
  for (double x : piece) pieceEnergy += x * x;
  std::vector<double> energy(reference.size() + 1, 0.0);  // prefix sums of reference[i]^2
  for (std::size_t i = 0; i < reference.size(); ++i) energy[i + 1] = energy[i] + reference[i] * reference[i];
  std::vector<double> match(reference.size() - piece.size() + 1);
  for (std::size_t k = 0; k < match.size(); ++k) {
    const double window = energy[k + piece.size()] - energy[k];
    const double norm = std::sqrt(window * pieceEnergy);
    match[k] = norm > 1.0 ? r[k].real() / norm : 0.0;
  }
  return match;
}

// How well `sound` holds `recording` started at each frame of it from 0 to `latest`: entry s is the
// match of the whole of `sound` with `recording` delayed by s frames (silence before it).
inline std::vector<double> matchAtEachStart(const std::vector<double>& sound, const std::vector<double>& recording,
                                            std::size_t latest) {
  std::vector<double> reference(latest, 0.0);
  reference.insert(reference.end(), recording.begin(),
                   recording.begin() + static_cast<std::ptrdiff_t>(std::min(recording.size(), sound.size())));
  reference.resize(latest + sound.size(), 0.0);
  std::vector<double> match = matchAtEachOffset(reference, sound);
  std::reverse(match.begin(), match.end());
  return match;
}

// How well frames [from, from + length) of `sound` hold `recording` started at frame `start` of
// it, give or take `slack` frames either way: the best match within that.
inline double matchNear(const std::vector<double>& sound, const std::vector<double>& recording, std::size_t from,
                        std::size_t length, std::size_t start, std::size_t slack) {
  if (from + length > sound.size() || from < start + slack) return 0;
  const std::size_t first = from - start - slack;  // where in the recording the piece begins, at the most delayed start
  if (first >= recording.size()) return 0;
  const std::vector<double> piece(sound.begin() + static_cast<std::ptrdiff_t>(from),
                                  sound.begin() + static_cast<std::ptrdiff_t>(from + length));
  const std::vector<double> reference(
      recording.begin() + static_cast<std::ptrdiff_t>(first),
      recording.begin() + static_cast<std::ptrdiff_t>(std::min(recording.size(), first + 2 * slack + length)));
  const std::vector<double> match = matchAtEachOffset(reference, piece);
  return match.empty() ? 0 : *std::max_element(match.begin(), match.end());
}

// The best match and where, and the best match away from it (farther than `apart` samples).
struct Peak {
  std::size_t offset = 0;
  double match = 0;
  double elsewhere = 0;
  std::size_t elsewhereOffset = 0;
};
inline Peak peakOf(const std::vector<double>& match, std::size_t apart) {
  Peak peak;
  for (std::size_t k = 0; k < match.size(); ++k)
    if (match[k] > peak.match) peak = {k, match[k], 0.0, 0};
  for (std::size_t k = 0; k < match.size(); ++k)
    if ((k + apart < peak.offset || k > peak.offset + apart) && match[k] > peak.elsewhere) {
      peak.elsewhere = match[k];
      peak.elsewhereOffset = k;
    }
  return peak;
}

// Where two sounds are at a frame of a recording, as lags: the recording's frame less the frame of
// each sound that it holds. A lag grows when that sound's stream falls behind (it adds nothing for
// a while) or the sound server fills a gap with silence, and jumps when the sound starts over.
struct Lags {
  // The lag of a sound that adds nothing: no frame of the recording reaches a frame of the sound.
  static constexpr std::ptrdiff_t kNothing = PTRDIFF_MAX / 2;
  std::ptrdiff_t first = 0, second = 0;
  bool operator==(const Lags&) const = default;
};

// A stereo recording (44100 Hz) explained frame by frame as a mixer's output of two known stereo
// sounds: at a frame it explains, the recording holds the sum of the two sounds' frames at their
// lags (a sound outside its frames, or at the lag Lags::kNothing, adds nothing) times one gain in
// [kLowestGain, 1] on both channels, rounded. The gain is 1 where the plain sum passes unchanged,
// below where a limiter brings it down.
class MixOfTwo {
 public:
  // Two full-scale sounds sum to twice full scale, which a limiter with its ceiling just below full
  // scale brings down to a little less than half.
  static constexpr double kLowestGain = 0.45;
  // Frames that lags must explain, from where nothing is known, to be taken.
  static constexpr std::size_t kBlock = 1024;
  // Frames that must follow a stream's silence at its lag moved on, for the silence to be taken.
  static constexpr std::size_t kResumed = 256;
  // The most frames a stream's first ones after its silence may pass for more silence (quiet ones).
  static constexpr std::size_t kQuietResumed = 64;
  // How far lags are looked for around the last ones (a stream fallen behind, a gap, a start
  // over): a tenth of a second. Farther, the sounds are matched anew.
  static constexpr std::ptrdiff_t kNear = 4410;
  // The longest silence of a stream after which it is looked for where it stopped: half a second.
  // Longer, it is followed as adding nothing until it comes back.
  static constexpr std::size_t kLongestSilence = 22050;
  // The piece of the recording matched against the sounds where no lags are known: half a second.
  static constexpr std::size_t kMatchFrames = 22050;

  // The lags where nothing is known yet are looked for between `earliest` and `latest`.
  MixOfTwo(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& first,
           const std::vector<std::int16_t>& second, std::ptrdiff_t earliest, std::ptrdiff_t latest)
      : recording_(recording), first_(first), second_(second), earliest_(earliest), latest_(latest) {}

  // The plain sum of the two sounds at a frame of the recording.
  double sum(std::size_t frame, int channel, Lags lags) const {
    return sampleAt(first_, static_cast<std::ptrdiff_t>(frame) - lags.first, channel) +
           sampleAt(second_, static_cast<std::ptrdiff_t>(frame) - lags.second, channel);
  }
  // Whether the recording's frame is the plain sum, unchanged.
  bool exact(std::size_t frame, Lags lags) const {
    return recorded(frame, 0) == sum(frame, 0, lags) && recorded(frame, 1) == sum(frame, 1, lags);
  }
  // Whether the recording's frame is the plain sum at lags near `lags`: one sound up to kNear
  // frames off or adding nothing. Where a sound is nearly silent its place is not told apart so
  // closely: the lags found there may be a little off.
  bool exactNear(std::size_t frame, Lags lags) const {
    for (const Lags nothing : {Lags{Lags::kNothing, lags.second}, Lags{lags.first, Lags::kNothing}})
      if (exact(frame, nothing)) return true;
    for (std::ptrdiff_t d = -kNear; d <= kNear; ++d)
      if (exact(frame, {lags.first + d, lags.second}) || exact(frame, {lags.first, lags.second + d})) return true;
    return false;
  }

  // The lags at each frame of [from, to) of the recording; nothing where none explains it. The
  // last lags are followed frame by frame (see stepAt()). Where that fails, lags near the last
  // ones are looked for that explain the next kBlock frames, else (once a matched piece's length
  // after the last matching) lags the sounds match at and lags near those; they also take the
  // frames before that are their plain sum and were not at the lags those had (the quiet first
  // frames of a sound coming back may have passed for its silence).
  std::vector<std::optional<Lags>> explain(std::size_t from, std::size_t to) const {
    std::vector<std::optional<Lags>> out(to - from);
    std::optional<Lags> last;  // the lags of the last frame explained, or the last matched
    std::size_t matchFrom = from;
    for (std::size_t f = from; f < to && 2 * (f + kMatchFrames) <= recording_.size();) {
      for (std::optional<Step> step; last && f < to && (step = stepAt(f, *last, kLongestSilence));) {
        for (const std::size_t end = std::min(to, f + step->frames); f < end;) out[f++ - from] = step->during;
        last = step->after;
      }
      while (f < to && recorded(f, 0) == 0 && recorded(f, 1) == 0) ++f;  // a gap holds no lags
      if (f >= to || 2 * (f + kMatchFrames) > recording_.size()) break;
      std::optional<Lags> lags = last ? near(f, *last) : std::nullopt;
      if (!lags && f >= matchFrom) {
        last = matched(f);
        if (last) lags = near(f, *last);
        matchFrom = f + kMatchFrames;
      }
      if (!lags) {
        f += kBlock;
        continue;
      }
      for (std::size_t g = f; g-- > from && !(out[g - from] && exact(g, *out[g - from])) && exact(g, *lags);)
        out[g - from] = lags;
      last = lags;
    }
    return out;
  }

 private:
  // How the recording goes on at a frame: `frames` frames at the lags `during`, then the lags
  // `after`.
  struct Step {
    std::size_t frames = 1;
    Lags during, after;
  };

  static double sampleAt(const std::vector<std::int16_t>& sound, std::ptrdiff_t frame, int channel) {
    return frame >= 0 && static_cast<std::size_t>(2 * frame + 1) < sound.size() ? sound[2 * frame + channel] : 0.0;
  }
  double recorded(std::size_t frame, int channel) const { return recording_[2 * frame + channel]; }

  // Whether one gain in [kLowestGain, 1] on both channels, rounded, makes the recording's frame
  // of the sum: each channel allows the gains within half a step of its sample.
  bool scaledSum(std::size_t frame, Lags lags) const {
    double low = kLowestGain, high = 1;
    for (int c = 0; c < 2; ++c) {
      const double s = sum(frame, c, lags), r = recorded(frame, c);
      if (s == 0) {
        if (r != 0) return false;
        continue;
      }
      const double a = (r - 0.5) / s, b = (r + 0.5) / s;
      low = std::max(low, std::min(a, b));
      high = std::min(high, std::max(a, b));
    }
    return low <= high;
  }
  // Whether each of frames [frame, frame + count) is the sum at `lags` times a gain.
  bool explains(std::size_t frame, std::size_t count, Lags lags) const {
    for (std::size_t f = frame; f < frame + count; ++f)
      if (!scaledSum(f, lags)) return false;
    return true;
  }

  // How the recording goes on at frame `at` after `last`, if it does: the plain sum at the lags,
  // else a silence of at most `longest` frames (see silenceAt()), else the sum times a gain. After
  // a frame at the plain sum a silence is taken before a gain, so that a stream falling behind
  // while its sound is quiet is not taken for the limiter's work; within a stretch the limiter
  // brings down (the frame before is the sum times a gain below 1) a gain is taken first.
  std::optional<Step> stepAt(std::size_t at, Lags last, std::size_t longest) const {
    if (exact(at, last)) return Step{1, last, last};
    const bool limited = at > 0 && !exact(at - 1, last) && scaledSum(at - 1, last);
    if (limited && scaledSum(at, last)) return Step{1, last, last};
    if (const std::optional<Step> silence = silenceAt(at, last, longest)) return silence;
    if (scaledSum(at, last)) return Step{1, last, last};
    return std::nullopt;
  }
  // A silence of one stream (or of both: a gap the server filled) from frame `at` on, of at most
  // `longest` frames: the longest after which the silent sounds go on from where they stopped for
  // kResumed frames, their lags grown by the silence; else one of a block or more (or reaching
  // `longest`), after which they add nothing until they come back (started over, or found anew).
  std::optional<Step> silenceAt(std::size_t at, Lags last, std::size_t longest) const {
    for (const Lags during : {Lags{last.first, Lags::kNothing}, Lags{Lags::kNothing, last.second},
                              Lags{Lags::kNothing, Lags::kNothing}}) {
      if (during == last) continue;
      const std::size_t run = std::min(silentRun(at, during), longest);
      for (std::size_t frames = run; frames > 0 && frames + kQuietResumed >= run; --frames) {
        const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(frames);
        const Lags after{during.first == Lags::kNothing ? last.first + grown : last.first,
                         during.second == Lags::kNothing ? last.second + grown : last.second};
        if (explains(at + frames, kResumed, after)) return Step{frames, during, after};
      }
      if (run > 0 && run >= std::min(longest, kBlock)) return Step{run, during, during};
    }
    return std::nullopt;
  }
  // How many frames from `at` on the recording is explained at `during` (up to kLongestSilence).
  // Lags near the last ones share their silent sounds' runs, so the long runs are kept for the
  // frame last asked about.
  std::size_t silentRun(std::size_t at, Lags during) const {
    if (at != longRunsAt_) {
      longRunsAt_ = at;
      longRuns_.clear();
    }
    for (const auto& [lags, run] : longRuns_)
      if (lags == during) return run;
    std::size_t run = 0;
    while (run < kLongestSilence && 2 * (at + run + kResumed) <= recording_.size() && scaledSum(at + run, during))
      ++run;
    if (run >= kQuietResumed) longRuns_.emplace_back(during, run);
    return run;
  }
  // Whether the recording goes on from frame `at` at `lags` for kBlock frames, step by step.
  bool goesOn(std::size_t at, Lags lags) const {
    for (const std::size_t end = at + kBlock; at < end;) {
      const std::optional<Step> step = stepAt(at, lags, end - at);
      if (!step) return false;
      at += step->frames;
      lags = step->after;
    }
    return true;
  }

  // Lags on which the recording goes on from frame `at`, the nearest to the last ones first (those
  // themselves, then ones `d` frames off): one stream fallen behind or ahead, both moved by a gap,
  // or one sound started over from its beginning `d` frames before or after.
  std::optional<Lags> near(std::size_t at, Lags last) const {
    const std::ptrdiff_t started = static_cast<std::ptrdiff_t>(at);
    for (std::ptrdiff_t d = 0; d <= kNear; ++d) {
      for (const std::ptrdiff_t step : {d, -d})
        for (const Lags lags : {Lags{last.first, last.second + step}, Lags{last.first + step, last.second},
                                Lags{last.first + step, last.second + step}})
          if (goesOn(at, lags)) return lags;
      for (const std::ptrdiff_t start : {started - d, started + d})
        for (const Lags lags : {Lags{start, last.second}, Lags{last.first, start}})
          if (goesOn(at, lags)) return lags;
    }
    return std::nullopt;
  }

  // The lags at which the sounds match the piece of the recording from frame `at` on (most of it: a
  // stream may fall behind within it): both looked for in the piece, then the one matching better
  // taken out and the other looked for in what is left, then the first again in what the other
  // leaves. Each is matched on its changes from sample to sample (the channels' mean).
  std::optional<Lags> matched(std::size_t at) const {
    if (2 * (at + kMatchFrames) > recording_.size()) return std::nullopt;
    const std::vector<double> piece = mono(recording_, 2, at, kMatchFrames);
    auto [first, firstMatch] = bestLag(first_, piece, at);
    auto [second, secondMatch] = bestLag(second_, piece, at);
    if (firstMatch >= secondMatch) {
      second = bestLag(second_, without(piece, first_, at, first), at).first;
      first = bestLag(first_, without(piece, second_, at, second), at).first;
    } else {
      first = bestLag(first_, without(piece, second_, at, second), at).first;
      second = bestLag(second_, without(piece, first_, at, first), at).first;
    }
    return Lags{first, second};
  }

  // The lag between earliest_ and latest_ at which `sound` matches `piece` (from the recording's
  // frame `at`) best, and the match.
  std::pair<std::ptrdiff_t, double> bestLag(const std::vector<std::int16_t>& sound, const std::vector<double>& piece,
                                            std::size_t at) const {
    const std::ptrdiff_t frames = static_cast<std::ptrdiff_t>(sound.size() / 2);
    const std::ptrdiff_t begin = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(at) - latest_, 0, frames);
    const std::ptrdiff_t end = std::clamp<std::ptrdiff_t>(
        static_cast<std::ptrdiff_t>(at + piece.size()) - earliest_, begin, frames);
    const std::vector<double> reference =
        changes(mono(sound, 2, static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    const std::vector<double> match = matchAtEachOffset(reference, changes(piece));
    if (match.empty()) return {0, 0.0};
    const auto best = std::max_element(match.begin(), match.end());
    return {static_cast<std::ptrdiff_t>(at) - begin - (best - match.begin()), *best};
  }

  // The piece (from the recording's frame `at`) less `sound` at `lag`, on the channels' mean.
  static std::vector<double> without(std::vector<double> piece, const std::vector<std::int16_t>& sound,
                                     std::size_t at, std::ptrdiff_t lag) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const std::ptrdiff_t f = static_cast<std::ptrdiff_t>(at + i) - lag;
      piece[i] -= (sampleAt(sound, f, 0) + sampleAt(sound, f, 1)) / 2;
    }
    return piece;
  }

  const std::vector<std::int16_t>& recording_;
  const std::vector<std::int16_t>& first_;
  const std::vector<std::int16_t>& second_;
  std::ptrdiff_t earliest_, latest_;
  mutable std::size_t longRunsAt_ = SIZE_MAX;
  mutable std::vector<std::pair<Lags, std::size_t>> longRuns_;
};

// The amplitude of a sine of `hz` in samples at `rate` (the size of its Fourier coefficient).
inline double toneLevel(const std::vector<double>& samples, double hz, int rate) {
  std::complex<double> sum;
  const double step = 2 * std::numbers::pi * hz / rate;
  for (std::size_t i = 0; i < samples.size(); ++i) sum += samples[i] * std::polar(1.0, -step * static_cast<double>(i));
  return samples.empty() ? 0.0 : 2 * std::abs(sum) / static_cast<double>(samples.size());
}

// Writes an MP3 file (44100 Hz stereo, through the tests' MP3 writer) of a sine of `hz` at
// `amplitude` (of full scale) on both channels; true on success.
inline bool writeToneMp3(const std::string& path, double hz, double amplitude, double seconds) {
  const std::size_t frames = static_cast<std::size_t>(std::lround(seconds * 44100));
  std::vector<std::int16_t> samples(2 * frames);
  for (std::size_t i = 0; i < frames; ++i)
    samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(
        std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100.0)));
  return test_support::writeMp3(path, 44100, 2, samples);
}

}  // namespace program_sound
