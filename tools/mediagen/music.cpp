// The built-in track: an A-minor synth-pop piece at 120 beats per minute.
//
// Arrangement (bars of four beats, two seconds each):
//   0-3   intro      pad, then arpeggio and hats; a noise riser into the verse
//   4-11  verse      drums, bass, pad, lead melody
//   12-19 chorus     four-on-the-floor, driving bass, arpeggio, lead doubled an octave up
//   20-23 breakdown  pad, arpeggio and a soft lead; a snare roll into the last chorus
//   24-31 chorus     as before
//   32-35 outro      the drums thin out, the pad holds the last chord and rings out
#include "music.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "random.h"

namespace mediagen {
namespace {

// Synthesises the built-in track in memory, one sample at a time and with no recorded material.
// One loop over the bars renders each note or hit into a short mono buffer and mixes it into a bus
// per instrument group, with copies going to the reverb and echo sends; the pad writes its stereo
// bus directly. The same loop logs event times in the Song, and the kick times later drive the
// ducking of pad and bass. Risers, ducking, mixdown, effects and mastering must follow in that
// order, since each reads what the earlier steps left. A separate converter cuts a stretch of the
// finished song into 16-bit samples.
constexpr double kPi = std::numbers::pi;
constexpr int kFs = Song::kSampleRate;
constexpr double kBpm = 120;
// The section limits in sectionOf and the bar numbers tested in makeSong are written out for this
// count, so a different length means changing them together.
constexpr int kBars = 36;
constexpr double kTail = 2.5;   // seconds after the last bar for the reverb to ring out

// Note 69 is 440 Hz and 12 steps double the frequency, so 57 gives 220 Hz and 45 gives 110 Hz.
double midiToHz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

// Band-limited step correction for the oscillators (polyBLEP).
double polyBlep(double t, double dt) {
  // Here t is the phase in 0..1 and dt its step per sample. Just after a wrap the result climbs
  // from -1 to 0, and just before one it climbs from 0 to 1; elsewhere it is 0. Only the samples
  // next to a jump are changed.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Subtracting the correction makes the wrap pass through 0 instead of dropping from 1 to -1 in one
// sample, which would alias. The single subtraction on wrap-around is enough only while hz stays
// below the sample rate.
struct Saw {
  double phase = 0;
  double next(double hz) {
    const double dt = hz / kFs;
    const double v = 2 * phase - 1 - polyBlep(phase, dt);
    phase += dt;
    if (phase >= 1) phase -= 1;
    return v;
  }
};

// The wave has two jumps per cycle, so it needs two corrections: one added for the rise at phase
// 0, and one subtracted for the fall at 0.5, found by shifting the phase half a cycle.
struct Square {
  double phase = 0;
  double next(double hz) {
    const double dt = hz / kFs;
    double v = phase < 0.5 ? 1 : -1;
    v += polyBlep(phase, dt);
    v -= polyBlep(std::fmod(phase + 0.5, 1.0), dt);
    phase += dt;
    if (phase >= 1) phase -= 1;
    return v;
  }
};

// Two-pole state-variable filter (trapezoidal form); low-pass, band-pass and high-pass outputs.
struct Svf {
  // State carried from one sample to the next, so every voice needs its own filter; sharing one
  // would leak one sound into another.
  double ic1 = 0, ic2 = 0;
  double low = 0, band = 0, high = 0;
  void run(double x, double cutoff, double q) {
    // The tangent below grows without bound towards half the sample rate, so sweeps are held under
    // it; q must not be zero.
    cutoff = std::clamp(cutoff, 20.0, kFs * 0.45);
    const double g = std::tan(kPi * cutoff / kFs), k = 1 / q;
    const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2, band = v1, high = x - k * v1 - v2;
  }
};

// A stereo bus of the whole track's length.
struct Bus {
  std::vector<double> l, r;
  explicit Bus(std::size_t n) : l(n), r(n) {}
  // Adds a mono buffer at a sample offset with equal-power panning (-1 left .. 1 right).
  void add(const std::vector<double>& mono, std::size_t at, double gain, double pan) {
    // Pan maps to an angle from 0 to a quarter turn. Centre gives both sides about 0.707 of the
    // gain, so a sound keeps its power as it moves. Whatever runs past the end of the bus is
    // dropped.
    const double a = (pan + 1) * kPi / 4;
    const double gl = gain * std::cos(a), gr = gain * std::sin(a);
    for (std::size_t i = 0; i < mono.size() && at + i < l.size(); ++i) {
      l[at + i] += gl * mono[i];
      r[at + i] += gr * mono[i];
    }
  }
};

// Rounds to the nearest sample. Times must not be negative, as the unsigned result would become a
// huge index.
std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kFs)); }

// ---- Drums ---------------------------------------------------------------------------------

std::vector<double> kick() {
  std::vector<double> out(sampleAt(0.45));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kFs;
    // Pitch drops from 166 Hz towards 46 Hz. Because it changes, the phase is summed step by step;
    // multiplying the current frequency by the time would give a different pitch curve.
    const double hz = 46 + 120 * std::exp(-t * 30);
    phase += hz / kFs;
    const double body = std::sin(2 * kPi * phase) * std::exp(-t * 6.5);
    const double click = std::sin(2 * kPi * 1800 * t) * std::exp(-t * 260) * 0.25;
    out[i] = std::tanh(1.6 * (body + click));
  }
  return out;
}

// Two sines make the drum's body and filtered noise its rattle; the noise fades more slowly, so
// the tail is mostly noise. Each call draws fresh noise from the shared generator, so repeated
// calls give different snares.
std::vector<double> snare(Random& rng) {
  std::vector<double> out(sampleAt(0.32));
  Svf filter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kFs;
    const double tone = (std::sin(2 * kPi * 188 * t) + 0.5 * std::sin(2 * kPi * 331 * t)) * std::exp(-t * 24);
    filter.run(rng.range(-1, 1), 4200, 0.7);
    const double noise = (filter.band * 1.6 + filter.high * 0.5) * std::exp(-t * 15);
    out[i] = 0.55 * tone + 0.8 * noise;
  }
  return out;
}

std::vector<double> hat(Random& rng, bool open) {
  std::vector<double> out(sampleAt(open ? 0.35 : 0.06));
  Svf filter;
  const double decay = open ? 9 : 70;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kFs;
    filter.run(rng.range(-1, 1), 8500, 0.9);
    out[i] = filter.high * std::exp(-t * decay);
  }
  return out;
}

// ---- Pitched voices ------------------------------------------------------------------------

// Linear attack, hold, exponential-ish release envelope.
double envelope(double t, double length, double attack, double release) {
  // The release follows a squared curve: halfway through it the level is a quarter. A note shorter
  // than its attack keeps rising on the same ramp while the release pulls it down, so there is no
  // step at the note's end. Voices using this make their buffers length plus release long, so that
  // they end near silence.
  if (t < 0) return 0;
  const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  if (t <= length) return a;
  const double r = (t - length) / release;
  return r >= 1 ? 0 : a * (1 - r) * (1 - r);
}

// A saw with a square one octave below it. The filter opens at 180 + 1400 × brightness Hz and
// closes quickly towards 180 Hz, which gives each note its plucked start.
std::vector<double> bassNote(double pitch, double length, double brightness) {
  const double release = 0.05;
  std::vector<double> out(sampleAt(length + release));
  Saw saw;
  Square sub;
  Svf filter;
  const double hz = midiToHz(pitch);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kFs;
    const double x = 0.7 * saw.next(hz) + 0.5 * sub.next(hz / 2);
    filter.run(x, 180 + brightness * 1400 * std::exp(-t * 9), 1.4);
    out[i] = filter.low * envelope(t, length, 0.004, release);
  }
  return out;
}

// One pad chord as a stereo pair: two detuned saws per note, slow attack, soft low-pass.
void padChord(Bus& bus, const std::vector<int>& notes, double start, double length, double cutoff, double gain) {
  const double attack = 0.35, release = 0.9;
  const std::size_t n = sampleAt(length + release);
  std::vector<double> l(n), r(n);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const double hz = midiToHz(notes[k]);
    Saw a, b;
    // Spread starting phases keep the saws from peaking together at the chord's start. They must
    // stay below 1, which holds for four notes: the last b starts at 0.57 + 0.33 = 0.90.
    a.phase = 0.13 * static_cast<double>(k);
    b.phase = 0.57 + 0.11 * static_cast<double>(k);
    Svf fa, fb;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kFs;
      const double env = envelope(t, length, attack, release);
      // The slow sweep runs on song time, not note time, so it continues smoothly from one bar's
      // chord to the next.
      const double lfo = 1 + 0.15 * std::sin(2 * kPi * 0.3 * (start + t) + static_cast<double>(k));
      fa.run(a.next(hz * 1.0041), cutoff * lfo, 0.8);
      fb.run(b.next(hz * 0.9959), cutoff * lfo, 0.8);
      // The sharper saw leans left and the flatter one right, which makes the pad wide while both
      // sides still hold both.
      l[i] += env * (0.75 * fa.low + 0.25 * fb.low);
      r[i] += env * (0.25 * fa.low + 0.75 * fb.low);
    }
  }
  const std::size_t at = sampleAt(start);
  for (std::size_t i = 0; i < n && at + i < bus.l.size(); ++i) {
    bus.l[at + i] += gain * l[i];
    bus.r[at + i] += gain * r[i];
  }
}

// The length only sets how much is rendered; the decay rate is fixed, so a longer value lets more
// of the tail through. The 2 ms ramp avoids a click at the start.
std::vector<double> pluck(double pitch, double length) {
  std::vector<double> out(sampleAt(length + 0.25));
  Square sq;
  Saw saw;
  Svf filter;
  const double hz = midiToHz(pitch);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kFs;
    filter.run(0.6 * sq.next(hz) + 0.4 * saw.next(hz * 2.003), 600 + 4200 * std::exp(-t * 22), 1.1);
    out[i] = filter.low * std::exp(-t * 9) * std::min(1.0, t / 0.002);
  }
  return out;
}

std::vector<double> leadNote(double pitch, double length, double softness) {
  const double release = 0.18;
  std::vector<double> out(sampleAt(length + release));
  Saw a, b;
  Svf filter;
  const double hz = midiToHz(pitch);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kFs;
    // Vibrato waits 0.18 s and then takes 0.3 s to reach its full depth of 0.45 %, so short notes
    // stay almost straight.
    const double vibrato = 1 + 0.0045 * std::min(1.0, std::max(0.0, t - 0.18) / 0.3) * std::sin(2 * kPi * 5.4 * t);
    const double f = hz * vibrato;
    phase += f / kFs;
    const double sine = std::sin(2 * kPi * phase);
    const double buzz = 0.5 * a.next(f * 1.003) + 0.5 * b.next(f * 0.997);
    filter.run(buzz, 1300 + 2600 * std::exp(-t * 5) * (1 - softness), 0.9);
    // Softness trades the filtered saws for a pure sine: at 0 the weights are 0.8 and 0.35, at 0.8
    // they are 0.16 and 0.75.
    out[i] = ((1 - softness) * 0.8 * filter.low + (0.35 + 0.5 * softness) * sine) *
             envelope(t, length, 0.012, release);
  }
  return out;
}

// ---- Effects -------------------------------------------------------------------------------

// A small plate-like reverb: parallel damped combs and serial all-passes per side.
void reverb(const Bus& send, Bus& out, double gain) {
  // Delay lengths in samples. They differ so that the echoes do not pile up at one spacing, and
  // the right side adds 23 to each so that the two sides sound different.
  static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int allpasses[4] = {556, 441, 341, 225};
  const int spread = 23;
  const std::size_t n = send.l.size();
  for (int side = 0; side < 2; ++side) {
    const std::vector<double>& in = side ? send.r : send.l;
    std::vector<double> wet(n);
    for (int c = 0; c < 8; ++c) {
      const std::size_t len = static_cast<std::size_t>(combs[c] + side * spread);
      std::vector<double> buf(len);
      std::size_t pos = 0;
      double store = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const double y = buf[pos];
        // The damping smooths the fed-back signal without boosting it, and the 0.86 below takes a
        // little off each round, so the loop dies away. A factor of 1 or more would let it ring on
        // or grow.
        store = y * 0.75 + store * 0.25;                 // damping
        buf[pos] = in[i] * 0.015 + store * 0.86;         // feedback: room size
        wet[i] += y;
        if (++pos == len) pos = 0;
      }
    }
    // The all-passes rework the summed combs in place, one after another, so every comb must have
    // finished first.
    for (int a = 0; a < 4; ++a) {
      const std::size_t len = static_cast<std::size_t>(allpasses[a] + side * spread);
      std::vector<double> buf(len);
      std::size_t pos = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const double b = buf[pos];
        const double y = b - wet[i];
        buf[pos] = wet[i] + b * 0.5;
        wet[i] = y;
        if (++pos == len) pos = 0;
      }
    }
    std::vector<double>& dst = side ? out.r : out.l;
    for (std::size_t i = 0; i < n; ++i) dst[i] += gain * wet[i];
  }
}

// Ping-pong echo of a dotted eighth.
void echo(const Bus& send, Bus& out, double delaySeconds, double feedback, double gain) {
  const std::size_t d = sampleAt(delaySeconds);
  const std::size_t n = send.l.size();
  std::vector<double> l(n), r(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double fromR = i >= d ? r[i - d] : 0, fromL = i >= d ? l[i - d] : 0;
    // Input enters on the left only and the right hears just the delayed left. With a feedback of
    // 0.38, a hit returns left at full level after one delay, right at 0.38 after two, and left at
    // about 0.14 after three. The dry signal is not added here.
    l[i] = 0.5 * (send.l[i] + send.r[i]) + feedback * fromR;
    r[i] = feedback * fromL;
    out.l[i] += gain * (i >= d ? l[i - d] : 0);
    out.r[i] += gain * (i >= d ? r[i - d] : 0);
  }
}

// ---- The score -----------------------------------------------------------------------------

struct MelodyNote {
  int start, length;   // in eighths within the bar
  int pitch;
};
using Bar = std::vector<MelodyNote>;

enum Section { kIntro, kVerse, kChorus, kBreakdown, kOutro };

// The offsets in chordOf and in the melody rows of makeSong repeat these limits and must move with
// them.
Section sectionOf(int bar) {
  if (bar < 4) return kIntro;
  if (bar < 12) return kVerse;
  if (bar < 20) return kChorus;
  if (bar < 24) return kBreakdown;
  if (bar < 32) return kChorus;
  return kOutro;
}

// Chord voicings (MIDI) and bass roots.
struct Chord {
  int root;                 // bass pitch
  std::vector<int> notes;   // pad voicing
};
// Voicings need at least four notes, as the arpeggio indexes the first four directly.
const Chord kAm{45, {57, 60, 64, 69}};
const Chord kF{41, {53, 57, 60, 65}};
const Chord kC{36, {55, 60, 64, 67}};
const Chord kG{43, {55, 59, 62, 67}};
const Chord kEm{40, {55, 59, 64, 67}};

const Chord& chordOf(int bar) {
  static const Chord* verse[4] = {&kAm, &kF, &kC, &kG};
  static const Chord* chorus[8] = {&kF, &kG, &kEm, &kAm, &kF, &kG, &kAm, &kAm};
  // Both choruses count from their own first bar, so bars 12 and 24 each start at entry 0.
  if (sectionOf(bar) == kChorus) return *chorus[(bar - (bar < 20 ? 12 : 24)) % 8];
  // The four-bar cycle would put G on bar 35, so the last bar is set to A minor to end on the home
  // chord.
  if (bar == kBars - 1) return kAm;
  return *verse[bar % 4];
}

// One row per verse bar, eight in all; the breakdown plays the first four again. The table is
// built once and lives on, so makeSong can keep a pointer to it.
const std::vector<Bar>& verseMelody() {
  static const std::vector<Bar> m = {
      {{0, 2, 76}, {2, 1, 74}, {3, 1, 72}, {4, 3, 69}},
      {{0, 1, 72}, {1, 1, 74}, {2, 2, 76}, {4, 2, 77}, {6, 2, 76}},
      {{0, 3, 79}, {3, 1, 76}, {4, 2, 72}, {6, 2, 74}},
      {{0, 2, 74}, {2, 2, 71}, {4, 4, 67}},
      {{0, 2, 76}, {2, 1, 74}, {3, 1, 72}, {4, 2, 69}, {6, 2, 72}},
      {{0, 2, 81}, {2, 1, 79}, {3, 1, 77}, {4, 2, 76}, {6, 2, 72}},
      {{0, 2, 76}, {2, 2, 79}, {4, 1, 76}, {5, 1, 74}, {6, 2, 72}},
      {{0, 4, 71}, {4, 2, 74}, {6, 2, 76}},
  };
  return m;
}

// Rows line up with the eight chorus chords in chordOf, so a change to one table usually needs a
// matching change in the other.
const std::vector<Bar>& chorusMelody() {
  static const std::vector<Bar> m = {
      {{0, 2, 69}, {2, 2, 72}, {4, 1, 69}, {5, 1, 67}, {6, 2, 65}},
      {{0, 2, 67}, {2, 2, 71}, {4, 4, 74}},
      {{0, 3, 76}, {3, 1, 74}, {4, 2, 71}, {6, 2, 67}},
      {{0, 6, 69}, {6, 1, 64}, {7, 1, 67}},
      {{0, 2, 69}, {2, 2, 72}, {4, 1, 69}, {5, 1, 67}, {6, 2, 65}},
      {{0, 2, 67}, {2, 1, 71}, {3, 1, 74}, {4, 2, 76}, {6, 2, 74}},
      {{0, 2, 72}, {2, 2, 71}, {4, 2, 69}, {6, 2, 64}},
      {{0, 8, 69}},
  };
  return m;
}

}  // namespace

Song makeSong() {
  Song song;
  song.beatSeconds = 60.0 / kBpm;
  song.barSeconds = 4 * song.beatSeconds;
  const double beat = song.beatSeconds, bar = song.barSeconds, eighth = beat / 2, sixteenth = beat / 4;
  // 36 bars of 2 s plus the tail make 74.5 s; every bus has this length, which lets the loops
  // below share one index.
  const std::size_t total = sampleAt(kBars * bar + kTail);

  Bus drums(total), bass(total), pad(total), arp(total), lead(total);
  Bus reverbSend(total), echoSend(total);
  // All noise and random picks come from this one generator, so adding or removing a draw changes
  // everything random after it.
  Random rng(0x4D69726Cull);   // fixed seed: the same track on every run

  const std::vector<double> kickSound = kick();
  std::vector<std::vector<double>> snareSounds, hatSounds, openHatSounds;
  // Four takes of each sound keep repeats from sounding mechanical. The hits pick with below(4),
  // so the two numbers belong together.
  for (int i = 0; i < 4; ++i) {
    snareSounds.push_back(snare(rng));
    hatSounds.push_back(hat(rng, false));
    openHatSounds.push_back(hat(rng, true));
  }
  auto addKick = [&](double t, double gain) {
    drums.add(kickSound, sampleAt(t), gain, 0);
    song.kicks.push_back(t);
  };
  auto addSnare = [&](double t, double gain) {
    const auto& s = snareSounds[static_cast<std::size_t>(rng.below(4))];
    drums.add(s, sampleAt(t), gain, 0.05);
    reverbSend.add(s, sampleAt(t), gain * 0.5, 0);
    song.snares.push_back(t);
  };
  auto addHat = [&](double t, double gain, bool open) {
    const auto& set = open ? openHatSounds : hatSounds;
    drums.add(set[static_cast<std::size_t>(rng.below(4))], sampleAt(t), gain * rng.range(0.8, 1.0), 0.3);
    song.hats.push_back(t);
  };

  for (int b = 0; b < kBars; ++b) {
    const double t0 = b * bar;
    const Section s = sectionOf(b);
    const Chord& chord = chordOf(b);
    // The chord is stored as a pitch class: root 45 becomes 9, which is A.
    song.barChord.push_back(chord.root % 12);
    // The first test also keeps sectionOf from being asked about bar -1.
    if (b == 0 || sectionOf(b - 1) != s) song.sectionStarts.push_back(t0);

    // Drums.
    if (s == kVerse) {
      addKick(t0, 0.95);
      addKick(t0 + 2.5 * beat, 0.8);
      addKick(t0 + 2 * beat, 0.9);
      addSnare(t0 + beat, 0.6);
      addSnare(t0 + 3 * beat, 0.6);
      for (int e = 0; e < 8; ++e) addHat(t0 + e * eighth, e % 2 ? 0.2 : 0.3, false);
      // The last verse bar leads into the chorus with four sixteenths rising from 0.30 to 0.54.
      if (b == 11)
        for (int k = 0; k < 4; ++k) addSnare(t0 + 3 * beat + k * sixteenth, 0.3 + 0.08 * k);
    } else if (s == kChorus) {
      for (int q = 0; q < 4; ++q) addKick(t0 + q * beat, 1.0);
      addSnare(t0 + beat, 0.7);
      addSnare(t0 + 3 * beat, 0.7);
      for (int k = 0; k < 16; ++k) {
        // The third sixteenth of each beat is the offbeat eighth, played louder and with the open
        // hat.
        const bool offbeat = k % 4 == 2;
        addHat(t0 + k * sixteenth, offbeat ? 0.22 : (k % 2 ? 0.12 : 0.18), offbeat);
      }
    } else if (s == kIntro && b >= 2) {
      for (int e = 0; e < 8; ++e) addHat(t0 + e * eighth, 0.1 + 0.03 * (b - 2), false);
    } else if (s == kBreakdown && b == 23) {
      for (int k = 0; k < 16; ++k) addSnare(t0 + k * sixteenth, 0.15 + 0.035 * k);
    } else if (s == kOutro && b < 34) {
      addKick(t0, 0.9);
      addKick(t0 + 2 * beat, 0.85);
      addSnare(t0 + beat, 0.5);
      addSnare(t0 + 3 * beat, 0.5);
      for (int e = 0; e < 8; ++e) addHat(t0 + e * eighth, 0.15, false);
    }

    // Bass: eighths on the root, octave jumps in the chorus.
    if (s == kVerse || s == kChorus || (s == kOutro && b < 34)) {
      for (int e = 0; e < 8; ++e) {
        int pitch = chord.root;
        if (s == kChorus && e % 2 == 1) pitch += 12;
        if (s == kVerse && e == 7) pitch += 7;
        // Verse offbeats are cut to 0.125 s against 0.2125 s for the other notes, giving the line
        // its bounce.
        const double len = s == kVerse && e % 2 ? eighth * 0.5 : eighth * 0.85;
        bass.add(bassNote(pitch, len, s == kChorus ? 1.0 : 0.7), sampleAt(t0 + e * eighth), 0.55, 0);
      }
    }

    // Pad: one chord per bar, brighter in the chorus; the last chord rings out.
    {
      // The intro opens the filter bar by bar: 700, 1050, 1400 and 1750 Hz.
      const double cutoff = s == kChorus ? 2600 : s == kIntro ? 700 + 350 * b : 1500;
      // With its 0.9 s release each chord overlaps the slow attack of the next, so the pad has no
      // gaps.
      const double len = b == kBars - 1 ? bar * 0.9 : bar * 0.98;
      const double gain = s == kOutro ? 0.14 * (1 - 0.15 * (b - 32)) : 0.13;
      padChord(pad, chord.notes, t0, len, cutoff, gain);   // reaches the reverb as a whole bus
    }

    // Arpeggio: sixteenths over the chord tones, two octaves, panned alternately.
    if ((s == kIntro && b >= 2) || s == kChorus || s == kBreakdown || (s == kOutro && b < 35)) {
      static const int pattern[16] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 1, 3, 2, 4, 3, 1};
      for (int k = 0; k < 16; ++k) {
        const int idx = pattern[k];
        // Index 4 stands for the second chord note two octaves up. For A minor, indices 0 to 4
        // give 69, 72, 76, 81 and 84.
        const int pitch = idx < 4 ? chord.notes[static_cast<std::size_t>(idx)] + 12 : chord.notes[1] + 24;
        const auto note = pluck(pitch, sixteenth * 0.6);
        const double gain = (s == kChorus ? 0.09 : 0.11) * (k % 4 == 0 ? 1.0 : 0.75);
        arp.add(note, sampleAt(t0 + k * sixteenth), gain, k % 2 ? 0.55 : -0.55);
        echoSend.add(note, sampleAt(t0 + k * sixteenth), gain * 0.3, 0);
      }
    }

    // Lead melody.
    const std::vector<Bar>* melody = nullptr;
    int row = 0;
    double softness = 0, gain = 0.16;
    if (s == kVerse) melody = &verseMelody(), row = b - 4;
    // The same row count as in chordOf, so that melody and chords stay in step.
    if (s == kChorus) melody = &chorusMelody(), row = (b - (b < 20 ? 12 : 24)) % 8;
    if (s == kBreakdown) melody = &verseMelody(), row = b - 20, softness = 0.8, gain = 0.13;
    if (melody) {
      for (const MelodyNote& m : (*melody)[static_cast<std::size_t>(row)]) {
        const double start = t0 + m.start * eighth, len = m.length * eighth * 0.92;
        const auto note = leadNote(m.pitch, len, softness);
        lead.add(note, sampleAt(start), gain, -0.1);
        echoSend.add(note, sampleAt(start), gain * 0.45, 0);
        reverbSend.add(note, sampleAt(start), gain * 0.5, 0);
        if (s == kChorus) {
          const auto high = leadNote(m.pitch + 12, len, 0.3);
          lead.add(high, sampleAt(start), gain * 0.35, 0.25);
          reverbSend.add(high, sampleAt(start), gain * 0.2, 0);
        }
        // Logs the written pitch and the held length; the octave doubling and the release are left
        // out.
        song.lead.push_back({start, len, m.pitch});
      }
    }
  }

  // A noise riser at the end of the intro and of the breakdown.
  for (double end : {4 * bar, 24 * bar}) {
    const std::size_t n = sampleAt(bar), at = sampleAt(end - bar);
    std::vector<double> riser(n);
    Svf f;
    for (std::size_t i = 0; i < n; ++i) {
      // Here t is the fraction of the riser, from 0 to just under 1, not seconds. Halfway, the
      // filter is at 2150 Hz and the level factor is a quarter of its final value.
      const double t = static_cast<double>(i) / static_cast<double>(n);
      f.run(rng.range(-1, 1), 400 + 7000 * t * t, 2.0);
      riser[i] = f.band * t * t * 0.5;
    }
    drums.add(riser, at, 0.5, 0);
    reverbSend.add(riser, at, 0.4, 0);
  }

  // Sidechain: the pad and the bass duck under every kick.
  std::vector<double> duck(total, 1.0);
  for (double k : song.kicks) {
    const std::size_t at = sampleAt(k);
    for (std::size_t i = 0; i < sampleAt(0.3) && at + i < total; ++i) {
      const double t = static_cast<double>(i) / kFs;
      // A kick pulls the level down to 0.45, and it is back to about 0.99 after 0.3 s. Taking the
      // minimum means overlapping kicks do not multiply into a deeper dip.
      duck[at + i] = std::min(duck[at + i], 1 - 0.55 * std::exp(-t * 14));
    }
  }

  Bus mix(total);
  for (std::size_t i = 0; i < total; ++i) {
    // The pad is sent before ducking, so its reverb stays steady while the direct sound pumps.
    reverbSend.l[i] += 0.35 * pad.l[i];
    reverbSend.r[i] += 0.35 * pad.r[i];
    mix.l[i] = drums.l[i] + duck[i] * (bass.l[i] + pad.l[i]) + arp.l[i] + lead.l[i];
    mix.r[i] = drums.r[i] + duck[i] * (bass.r[i] + pad.r[i]) + arp.r[i] + lead.r[i];
  }
  // Both effects add to the mix, so they must run after the loop above, which assigns it and would
  // wipe out their output.
  echo(echoSend, mix, 3 * sixteenth, 0.38, 0.6);
  reverb(reverbSend, mix, 0.9);

  // Master: normalise the peak, then a gentle soft clip keeps transients round.
  double peak = 1e-9;
  // One peak for both channels keeps the stereo balance. Its tiny starting value keeps the
  // division below finite when the mix is silent.
  for (std::size_t i = 0; i < total; ++i) peak = std::max({peak, std::abs(mix.l[i]), std::abs(mix.r[i])});
  const double drive = 1.25 / peak;
  song.left.resize(total);
  song.right.resize(total);
  // Scales the curve so that the loudest sample lands at 0.93. Quieter parts come up: a sample at
  // half the peak ends at about 0.61 rather than 0.465.
  const double norm = 1.0 / std::tanh(1.25);
  for (std::size_t i = 0; i < total; ++i) {
    song.left[i] = static_cast<float>(0.93 * norm * std::tanh(drive * mix.l[i]));
    song.right[i] = static_cast<float>(0.93 * norm * std::tanh(drive * mix.r[i]));
  }
  return song;
}

std::vector<std::int16_t> toPcm16(const Song& song, std::size_t first, std::size_t count, double fadeSeconds) {
  // Left and right alternate, so count is in stereo pairs. Positions past the song's end become
  // silence, and the result always has the requested length.
  std::vector<std::int16_t> out(count * 2);
  const double fade = fadeSeconds * kFs;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t s = first + i;
    double g = 1;
    if (fade > 0) {
      // The smallest of full level, fade-in and fade-out wins. With a fade of 100 samples the
      // first and last pairs get 0.01; a stretch shorter than two fades may never reach full
      // level.
      g = std::min({1.0, (static_cast<double>(i) + 1) / fade, static_cast<double>(count - i) / fade});
    }
    const double l = s < song.left.size() ? song.left[s] * g : 0;
    const double r = s < song.right.size() ? song.right[s] * g : 0;
    // Clamping first keeps the rounded value within -32767..32767, so the narrowing cast cannot
    // overflow.
    out[i * 2] = static_cast<std::int16_t>(std::lround(std::clamp(l, -1.0, 1.0) * 32767));
    out[i * 2 + 1] = static_cast<std::int16_t>(std::lround(std::clamp(r, -1.0, 1.0) * 32767));
  }
  return out;
}

}  // namespace mediagen
