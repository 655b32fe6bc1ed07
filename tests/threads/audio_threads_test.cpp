// The audio module's threads at work: the ring between a producer and the output callback, the
// mixer draining decoders and pushers through SDL's disk driver (the output lands in a file) and
// limiting their sum, end syncs, and recording blocks read from a file and delivered on the
// capture thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <numbers>
#include <random>
#include <stop_token>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_core.h"
#include "platform/audio/internal/audio_ring.h"
#include "platform/audio/internal/limiter.h"
#include "platform/core/resources.h"
#include "resources/embedded.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"

namespace audio = platform::audio;
using namespace std::chrono_literals;

namespace {
using test_support::kStateCeiling;

// Shuts the module down when a test ends early: declared after the variables the callbacks use,
// it goes before them, so no callback runs on a variable that has gone.
struct AudioShutdown {
  ~AudioShutdown() { audio::shutdown(); }
};

bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return pred();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The samples between the first and the last non-zero sample.
std::vector<std::int16_t> trimmed(const std::vector<std::int16_t>& s) {
  const auto first = std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; });
  if (first == s.end()) return {};
  const auto last = std::find_if(s.rbegin(), s.rend(), [](std::int16_t v) { return v != 0; }).base();
  return {first, last};
}

std::vector<std::int16_t> constantFrames(std::size_t frames, std::int16_t left, std::int16_t right) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < frames; ++i) {
    s.push_back(left);
    s.push_back(right);
  }
  return s;
}

TEST(AudioRing, ProducerAndConsumerKeepEverySampleInOrder) {
  // A small ring, so both ends wrap many times; odd run lengths on both sides.
  audio::SampleRing ring(62);
  constexpr std::int16_t kCount = 30000;
  std::vector<std::int16_t> received;
  std::thread consumer([&] {
    std::mt19937 random(2);
    while (received.size() < kCount) {
      ring.read(random() % 40, [&](const std::int16_t* run, std::size_t n) { received.insert(received.end(), run, run + n); });
      if (ring.available() == 0) std::this_thread::yield();
    }
  });
  std::mt19937 random(1);
  std::int16_t next = 0;
  while (next < kCount) {
    std::int16_t chunk[37];
    const std::size_t want = std::min<std::size_t>(random() % 37 + 1, kCount - next);
    for (std::size_t i = 0; i < want; ++i) chunk[i] = static_cast<std::int16_t>(next + i);
    const std::size_t took = ring.write(chunk, want);
    EXPECT_LE(took, ring.capacity());
    next = static_cast<std::int16_t>(next + took);
    if (took < want) std::this_thread::yield();
  }
  consumer.join();
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kCount));
  for (std::int16_t i = 0; i < kCount; ++i) ASSERT_EQ(received[i], i);
}

TEST(AudioRing, HoldsAtMostItsCapacity) {
  audio::SampleRing ring(8);
  const std::int16_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(ring.write(data, 12), 8u);
  EXPECT_EQ(ring.space(), 0u);
  EXPECT_EQ(ring.write(data, 2), 0u);
  std::vector<std::int16_t> got;
  EXPECT_EQ(ring.read(6, [&](const std::int16_t* run, std::size_t n) { got.insert(got.end(), run, run + n); }), 6u);
  EXPECT_EQ(ring.write(data + 8, 4), 4u);  // wraps
  EXPECT_EQ(ring.read(100, [&](const std::int16_t* run, std::size_t n) { got.insert(got.end(), run, run + n); }), 6u);
  EXPECT_EQ(got, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(ring.available(), 0u);
}

// A producer that finds the ring full sleeps until the consumer frees space, and a stop request
// wakes it too: it never polls, and a stop never leaves it asleep (the join below would hang).
TEST(AudioRing, AProducerAtAFullRingWakesOnEachReadAndOnAStop) {
  audio::SampleRing ring(8);
  const std::int16_t data[8] = {};
  ASSERT_EQ(ring.write(data, 8), 8u);
  std::atomic<int> refills{0};
  std::jthread producer([&](const std::stop_token& stop) {
    const std::stop_callback wake(stop, [&] { ring.wakeProducer(); });
    while (!stop.stop_requested()) {
      ring.waitForSpace(stop);
      const std::size_t room = ring.space();
      if (room > 0 && ring.write(data, room) == room) ++refills;
    }
  });
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(ring.read(3, [](const std::int16_t*, std::size_t) {}), 3u);
    ASSERT_TRUE(test_support::waitWithoutLoop([&] { return refills.load() == i; }));
    EXPECT_EQ(ring.space(), 0u);
  }
  producer.request_stop();
  producer.join();
  EXPECT_EQ(refills.load(), 3);
}

// Output through SDL's disk driver into a file of this test; the module shut down at the end.
class AudioOutputTest : public ::testing::Test {
 protected:
  void TearDown() override { audio::shutdown(); }

  std::string writeWav(const char* name, const std::vector<std::int16_t>& stereo) {
    const std::string path = disk_.folder() + "/" + name;
    EXPECT_TRUE(test_support::writeFile(path, test_support::makeWav(44100, 2, stereo)));
    return path;
  }

  std::string writeBuiltInTrack() {
    const test_support::ScopedResources resources(resources::embeddedResources());
    const auto track = platform::findResource("STREAM0", platform::kResourceData);
    EXPECT_FALSE(track.empty());
    const std::string path = disk_.folder() + "/track.mp3";
    EXPECT_TRUE(test_support::writeFile(path, track));
    return path;
  }

  std::size_t outputBytes() const { return disk_.outputBytes(); }
  // Waits until the device has written this many more frames to the output; false at the ceiling.
  bool outputGrows(std::size_t frames) const {
    const std::size_t from = outputBytes();
    return waitFor([&] { return outputBytes() >= from + frames * 4; }, kStateCeiling);
  }
  // Whether the stream's decoder has filled its ring (or reached the file's end): from then on
  // the device plays sound decoded ahead, without a gap at the start.
  static bool decodedAhead(audio::StreamId stream) {
    bool ahead = false;
    audio::withStream(stream, [&](audio::Stream& s) {
      ahead = s.ring.space() == 0 || s.sourceEnded.load(std::memory_order_acquire);
    });
    return ahead;
  }

  // The device's buffer, in frames: what the device may have mixed and not yet written out.
  static constexpr std::size_t kDeviceFrames = 1024;

  test_support::DiskAudio disk_;
};

TEST_F(AudioOutputTest, BuiltInTrackPlaysAsFfmpegDecodesIt) {
  const std::string path = writeBuiltInTrack();
  const test_support::Pcm reference = test_support::decodeToPcm(path);
  ASSERT_EQ(reference.frequency, 44100);
  ASSERT_EQ(reference.channels, 2);

  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  const audio::StreamId stream = audio::createFileStream(path);
  ASSERT_NE(stream, 0u) << audio::lastError();
  ASSERT_TRUE(waitFor([&] { return decodedAhead(stream); }, kStateCeiling));
  const std::size_t start = outputBytes();
  audio::play(stream, false);
  // A second and a half of sound at the device's pace, however long a loaded machine takes.
  waitFor([&] { return outputBytes() >= start + 66150 * 4; }, kStateCeiling);
  audio::freeStream(stream);
  audio::shutdown();

  const std::vector<std::int16_t> out = trimmed(test_support::readSamples(disk_.output()));
  const std::vector<std::int16_t> ref = trimmed(reference.samples);
  // At least a second of the track, sample for sample: nothing lost, repeated or changed.
  ASSERT_GE(out.size(), 44100u * 2);
  ASSERT_GE(ref.size(), out.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < 44100 * 2; ++i) differing += out[i] != ref[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(AudioOutputTest, FreeingAStreamSilencesItAtOnce) {
  const std::string path = writeBuiltInTrack();
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  const audio::StreamId stream = audio::createFileStream(path);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(waitFor([&] { return decodedAhead(stream); }, kStateCeiling));
  audio::play(stream, false);
  ASSERT_TRUE(outputGrows(44100));  // a second of the track
  const std::size_t before = outputBytes();
  audio::freeStream(stream);
  // What was mixed before the call may still sit in the device's and the file's buffers: at
  // most three device buffers (1024 frames of 4 bytes each); everything after them is silence,
  // looked at over half a second of output.
  const std::size_t quiet = before + 3 * kDeviceFrames * 4;
  ASSERT_TRUE(waitFor([&] { return outputBytes() >= quiet + 22050 * 4; }, kStateCeiling));
  audio::shutdown();

  const std::vector<std::int16_t> all = test_support::readSamples(disk_.output());
  ASSERT_GT(all.size() * 2, before + 20000);
  EXPECT_TRUE(std::any_of(all.begin(), all.begin() + before / 2, [](std::int16_t v) { return v != 0; }));
  EXPECT_TRUE(std::all_of(all.begin() + quiet / 2, all.end(), [](std::int16_t v) { return v == 0; }));
}

TEST_F(AudioOutputTest, TwoStreamsPastFullScaleAreLimitedAndWithinItSummedExactly) {
  // A quarter of a second whose sum passes full scale (the same 441 Hz wave in both streams, the
  // right channel its negative), a second and a half within it (10000 - 3000), and a quarter of
  // opposite values that cancel.
  constexpr std::size_t kLoud = 11025;
  constexpr std::size_t kWithin = 66150;
  constexpr std::size_t kCancelling = 11025;
  constexpr double kLoudAmplitude = 24000;
  std::vector<std::int16_t> a, b;
  for (std::size_t i = 0; i < kLoud; ++i) {
    const auto v = static_cast<std::int16_t>(std::lround(kLoudAmplitude * std::cos(2 * std::numbers::pi * i / 100)));
    for (auto* s : {&a, &b}) s->insert(s->end(), {v, static_cast<std::int16_t>(-v)});
  }
  for (auto [x, y, frames] : {std::tuple<std::int16_t, std::int16_t, std::size_t>{10000, -3000, kWithin},
                              {-20000, 20000, kCancelling}}) {
    const auto pa = constantFrames(frames, x, x);
    const auto pb = constantFrames(frames, y, y);
    a.insert(a.end(), pa.begin(), pa.end());
    b.insert(b.end(), pb.begin(), pb.end());
  }
  const std::string fileA = writeWav("a.wav", a);
  const std::string fileB = writeWav("b.wav", b);

  // Both start in the same device buffer: they play before the device starts.
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  const audio::StreamId sa = audio::createFileStream(fileA);
  const audio::StreamId sb = audio::createFileStream(fileB);
  ASSERT_NE(sa, 0u);
  ASSERT_NE(sb, 0u);
  std::atomic<int> ended{0};
  const AudioShutdown stopAudio;
  audio::setEndSync(sa, [&] { ++ended; });
  audio::setEndSync(sb, [&] { ++ended; });
  ASSERT_TRUE(waitFor([&] { return decodedAhead(sa) && decodedAhead(sb); }, kStateCeiling));
  audio::play(sa, false);
  audio::play(sb, false);
  audio::startOutput();
  ASSERT_TRUE(waitFor([&] { return ended == 2; }, kStateCeiling));
  // The buffer that held the last frames is in the file once two more have been written.
  ASSERT_TRUE(outputGrows(2 * kDeviceFrames));
  audio::shutdown();

  // The sound runs from the loud quarter's first frame to the last frame within full scale; the
  // cancelling quarter follows as silence, so the output is no shorter than the files.
  const std::vector<std::int16_t> out = trimmed(test_support::readSamples(disk_.output()));
  ASSERT_EQ(out.size(), 2 * (kLoud + kWithin));
  EXPECT_GE(test_support::readSamples(disk_.output()).size(), a.size());

  // The loud quarter: below full scale with its peaks close to the limiter's ceiling, each sample
  // the sum at one gain that barely moves from peak to peak (the wave's shape, not flat tops).
  const double ceiling = audio::Limiter::kCeiling;
  const double gain = ceiling / (2 * kLoudAmplitude);
  std::int16_t loudest = 0;
  for (std::size_t i = 0; i < 2 * kLoud; ++i) {
    const int sum = a[i] + b[i];
    ASSERT_LT(std::abs(out[i]), 32767) << "sample " << i;
    loudest = std::max<std::int16_t>(loudest, static_cast<std::int16_t>(std::abs(out[i])));
    if (std::abs(sum) >= kLoudAmplitude) {
      ASSERT_GE(out[i] / static_cast<double>(sum), gain - 1 / kLoudAmplitude) << "sample " << i;
      ASSERT_LE(out[i] / static_cast<double>(sum), gain * 1.02) << "sample " << i;
    }
  }
  EXPECT_GE(loudest, ceiling - 2);
  EXPECT_LE(loudest, ceiling);
  // Within full scale the gain comes back without a step down, and once released (after about a
  // second) the samples are the exact sum.
  for (std::size_t i = 2 * kLoud; i < out.size(); ++i) {
    ASSERT_LE(out[i], 7000) << "sample " << i;
    if (i >= 2 * kLoud + 2) {
      ASSERT_GE(out[i], out[i - 2]) << "sample " << i;
    }
  }
  const std::size_t released = 2 * (kLoud + 55125);  // 1.25 s into the quiet part
  EXPECT_TRUE(std::all_of(out.begin() + released, out.end(), [](std::int16_t v) { return v == 7000; }));
}

TEST_F(AudioOutputTest, EndSyncFiresOnceAfterTheLastFrameAndAgainAfterARestart) {
  const std::string path = writeWav("short.wav", constantFrames(8820, 1000, -1000));  // 0.2 s
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  audio::startOutput();
  const audio::StreamId stream = audio::createFileStream(path);
  ASSERT_NE(stream, 0u);
  std::atomic<int> ends{0};
  std::atomic<int> removedEnds{0};
  std::atomic<bool> onMainThread{false};
  const AudioShutdown stopAudio;
  const auto main = std::this_thread::get_id();
  EXPECT_NE(audio::setEndSync(stream, [&] {
              ++ends;
              if (std::this_thread::get_id() == main) onMainThread = true;
            }),
            0u);
  const audio::SyncId removed = audio::setEndSync(stream, [&] { ++removedEnds; });
  audio::removeSync(stream, removed);
  EXPECT_EQ(audio::setEndSync(stream + 100, [] {}), 0u);

  audio::play(stream, false);
  ASSERT_TRUE(waitFor([&] { return ends == 1; }, kStateCeiling));
  // Once: the sync stays quiet while the device plays on (a third of a second of output).
  ASSERT_TRUE(outputGrows(14700));
  EXPECT_EQ(ends, 1);
  // At its end the stream stays silent; continuing it does not start it again.
  audio::play(stream, false);
  ASSERT_TRUE(outputGrows(8820));
  EXPECT_EQ(ends, 1);

  audio::play(stream, true);  // from the beginning: it ends once more
  ASSERT_TRUE(waitFor([&] { return ends == 2; }, kStateCeiling));
  ASSERT_TRUE(outputGrows(2 * kDeviceFrames));  // the buffer that held the last frame is written
  audio::shutdown();
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(removedEnds, 0);
  EXPECT_FALSE(onMainThread);
  // Played twice, every frame of it.
  const std::vector<std::int16_t> out = test_support::readSamples(disk_.output());
  EXPECT_EQ(std::count(out.begin(), out.end(), 1000), 2 * 8820);
  EXPECT_EQ(std::count(out.begin(), out.end(), -1000), 2 * 8820);
}

TEST_F(AudioOutputTest, PushedFramesPlayInOrderAndTheRingIsBounded) {
  ASSERT_TRUE(audio::openOutput(-1, 44100));
  const audio::StreamId stream = audio::createPushStream();
  ASSERT_NE(stream, 0u);
  // More than the ring holds: it takes what fits and no more.
  std::vector<std::int16_t> frames;
  for (int i = 0; i < 60000; ++i) {
    frames.push_back(static_cast<std::int16_t>(1 + i % 30000));
    frames.push_back(static_cast<std::int16_t>(-1 - i % 30000));
  }
  const std::size_t first = audio::pushFrames(stream, frames);
  EXPECT_GT(first, 10000u);
  EXPECT_LT(first, 60000u);
  EXPECT_EQ(audio::pushFrames(stream, std::span(frames).subspan(first * 2, 2)), 0u);
  EXPECT_EQ(audio::pushFrames(stream + 100, frames), 0u);
  EXPECT_EQ(audio::lastError(), audio::kErrorHandle);

  // A producer thread pushes the rest as room appears while the stream plays.
  audio::play(stream, false);
  audio::startOutput();
  std::thread producer([&] {
    std::size_t done = first;
    while (done < 60000) {
      done += audio::pushFrames(stream, std::span(frames).subspan(done * 2));
      std::this_thread::sleep_for(5ms);
    }
  });
  producer.join();
  // The rest plays at the device's pace; a loaded machine may take longer than the sound lasts.
  waitFor([&] { return trimmed(test_support::readSamples(disk_.output())).size() >= frames.size(); }, kStateCeiling);
  audio::shutdown();
  const std::vector<std::int16_t> out = trimmed(test_support::readSamples(disk_.output()));
  ASSERT_EQ(out.size(), frames.size());
  const auto [o, f] = std::mismatch(out.begin(), out.end(), frames.begin());
  EXPECT_EQ(o, out.end()) << "differs from sample " << (o - out.begin());
}

TEST(AudioRecording, BlocksArriveInOrderOnTheCaptureThread) {
  test_support::DiskAudio disk(2);  // faster than real time
  std::vector<std::int16_t> spoken;
  for (int i = 0; i < 20000; ++i) spoken.push_back(static_cast<std::int16_t>(i * 7 - 32768));
  ASSERT_TRUE(test_support::writeFile(
      disk.input(), std::span(reinterpret_cast<const std::uint8_t*>(spoken.data()), spoken.size() * 2)));

  ASSERT_TRUE(audio::openRecording(0)) << audio::lastError();
  std::mutex mutex;
  std::vector<std::uint8_t> heard;
  std::vector<std::size_t> sizes;
  bool offMain = true;
  int callsAfterStop = 0;
  bool stopped = false;
  const AudioShutdown stopAudio;
  const auto main = std::this_thread::get_id();
  const std::size_t wanted = spoken.size() * 2;
  EXPECT_NE(audio::startRecording(44100, 1, [&](std::span<const std::uint8_t> block) {
              std::lock_guard lock(mutex);
              if (stopped) ++callsAfterStop;
              offMain = offMain && std::this_thread::get_id() != main;
              sizes.push_back(block.size());
              heard.insert(heard.end(), block.begin(), block.end());
              stopped = heard.size() >= wanted;
              return !stopped;
            }),
            0u);
  ASSERT_TRUE(waitFor([&] { std::lock_guard lock(mutex); return stopped; }, kStateCeiling));
  // A block after the stop would come within this time: the input is read every 2 ms here.
  std::this_thread::sleep_for(100ms);
  audio::shutdown();

  std::lock_guard lock(mutex);
  EXPECT_TRUE(offMain);
  EXPECT_EQ(callsAfterStop, 0);
  for (std::size_t size : sizes) EXPECT_TRUE(size == 1024 || size == 2048) << size;
  ASSERT_GE(heard.size(), wanted);
  EXPECT_EQ(0, std::memcmp(heard.data(), spoken.data(), wanted));
}

}  // namespace
