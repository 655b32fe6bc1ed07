#pragma once
// The program's sound output looked at from outside: a known recording found in it at some offset
// (whatever else is mixed in), the level of a tone in it, and an MP3 file of a tone to give it.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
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
// mixed into the piece lowers the match; clipping lowers it a little.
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
