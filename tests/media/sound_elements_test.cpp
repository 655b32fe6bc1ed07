// The sound element kinds over the real audio module, with SDL's file-backed drivers: output to a
// file, recording from a file. Each test opens what it needs and shuts the module down again.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "elements/media/THIBASS_ChannelPlay.h"
#include "elements/media/THIBASS_Init.h"
#include "elements/media/THIBASS_RecordCenter.h"
#include "elements/media/THIBASS_RecordStart.h"
#include "elements/media/THIBASS_StreamCreateFile.h"
#include "elements/media/THIBASS_Version.h"
#include "platform/audio/audio.h"
#include "platform/core/loop.h"
#include "platform/core/resources.h"
#include "platform/core/stream.h"
#include "resources/embedded.h"
#include "runtime/runtime.h"
#include "tests/media/sound_fixtures.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/probes.h"
#include "tests/support/scoped_resources.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using probes::Journal;
using probes::Recorder;
using probes::Source;
using sound_fixtures::ScopedTmpdir;
namespace audio = platform::audio;
using test_support::kStateCeiling;

// The bytes an MP3 file's ID3v2 tag takes, its 10-byte header included. The header gives the size
// of the rest synchsafe: big-endian, 7 bits a byte.
std::size_t id3TagBytes(const std::string& mp3) {
  // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257, and the result is 267. The "ID3" mark is not
  // checked, so the caller must pass a file that starts with a tag and has at least 10 bytes.
  std::size_t size = 0;
  for (std::size_t i = 6; i < 10; ++i) size = size << 7 | (static_cast<unsigned char>(mp3[i]) & 0x7F);
  return 10 + size;
}

class SoundElementsTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    // One second of silence as 16-bit mono at 44100 Hz, so that a recording device has an input
    // file to open. Tests that care about the sound overwrite it before they open the recording.
    std::ofstream(disk.input(), std::ios::binary).write(std::string(44100 * 2, '\0').data(), 44100 * 2);
  }
  void TearDown() override {
    // Runs while the fixture's elements, recorders and folder still exist, because members are
    // destroyed only after TearDown. No audio thread is then left to call into them.
    audio::shutdown();
    GateTest::TearDown();
  }
  // A file of the test's folder with the given bytes.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string builtInTrack() {
    // Works only while resources_ is alive, as the lookup goes through the resources it installs.
    const auto bytes = platform::findResource("STREAM0", platform::kResourceData);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  // The order of these members matters: TMPDIR already points at the test's own folder when disk
  // is built, and the folder is removed after disk is gone.
  ScopedTmpdir dir;
  test_support::DiskAudio disk;
  const test_support::ScopedResources resources_{resources::embeddedResources()};
};

// --- Output and version --------------------------------------------------------------------------

TEST_F(SoundElementsTest, InitOpensTheOutputAndReadsFreqThenWindow) {
  THIBASS_Init init;
  init.Device = -1;
  init.FFreq = 44100;
  // One journal is shared by sources and recorders, so it shows the order between reading the
  // inputs and firing the event, which separate counters could not.
  Journal order;
  Recorder ok("init", &order), failed("error", &order);
  Source freq(IntData(44100), "freq", &order), window(IntData(0), "window", &order);
  init.onInit = probes::toRecorder(&ok);
  init.onError = probes::toRecorder(&failed);
  init.Freq = to<&Source::Value>(&freq);
  init.Window = to<&Source::Value>(&window);
  probes::send<&THIBASS_Init::doInit>(init, TData{});
  EXPECT_EQ(order, (Journal{"freq", "window", "init"}));
  EXPECT_TRUE(audio::outputOpen());

  // Opening again fails with the module's code, and the output stays as it was.
  probes::send<&THIBASS_Init::doInit>(init, TData{});
  // The second doInit reports through onError alone; onInit stays at the one call from the first.
  EXPECT_EQ(failed.ints(), std::vector<std::int32_t>{audio::kErrorAlready});
  EXPECT_EQ(ok.count(), 1u);
}

TEST_F(SoundElementsTest, InitOnADriverThatCannotOpenFiresTheErrorCode) {
  // SDL picks its driver by this variable when audio starts, so it must be set before doInit.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  THIBASS_Init init;
  init.Device = -1;
  init.FFreq = 44100;
  Recorder ok, failed;
  init.onInit = probes::toRecorder(&ok);
  init.onError = probes::toRecorder(&failed);
  probes::send<&THIBASS_Init::doInit>(init, TData{});
  EXPECT_EQ(ok.count(), 0u);
  // The shown form carries the kind as well as the value: the event's data must be an integer
  // holding the code, not a text.
  EXPECT_EQ(failed.shown(), std::vector<std::string>{"int " + std::to_string(audio::kErrorDriver)});
  EXPECT_FALSE(audio::outputOpen());
}

TEST_F(SoundElementsTest, VersionMatchesTheInterfaceGeneration) {
  THIBASS_Version version;
  Recorder match, mismatch;
  version.onMatch = probes::toRecorder(&match);
  version.onMismatch = probes::toRecorder(&mismatch);
  probes::send<&THIBASS_Version::doCheck>(version, TData{});
  EXPECT_EQ(match.count(), 1u);
  // Exactly one of the two events may fire for a check, so both are counted.
  EXPECT_EQ(mismatch.count(), 0u);
}

// --- Streams -------------------------------------------------------------------------------------

class StreamElementsTest : public SoundElementsTest {
 protected:
  void SetUp() override {
    SoundElementsTest::SetUp();
    // A fatal failure in SetUp makes the test framework skip the test body, so no stream test runs
    // without an open output.
    ASSERT_TRUE(audio::openOutput(-1, 44100));
    audio::startOutput();
    Stream.onError = probes::toRecorder(&Failed);
    Stream.onEnd = probes::toRecorder(&Ended);
    // The player holds the address of the handle, not its value. When a new file replaces the
    // stream, the next play follows it with no rewiring.
    Player.Channel = &Stream.Handle;
    Player.Resume = 1;
    // One create runs the chain doCreate, onCreate, doPlay, onPlay. Created therefore counts files
    // that were both opened and played, and a failure at either step leaves it unchanged.
    Stream.onCreate = to<&THIBASS_ChannelPlay::doPlay>(&Player);
    Player.onPlay = probes::toRecorder(&Created);  // created, then played
  }
  void create(const std::string& path) { probes::send<&THIBASS_StreamCreateFile::doCreate>(Stream, TextData(path)); }

  // Declared before Player, which points into it, so the handle outlives the player.
  THIBASS_StreamCreateFile Stream;
  THIBASS_ChannelPlay Player;
  Recorder Created{"created"}, Failed{"failed"}, Ended{"ended"};
};

TEST_F(StreamElementsTest, AFileBecomesAPlayingStreamAndAnotherReplacesIt) {
  const std::string track = file("track.mp3", builtInTrack());
  create(track);
  ASSERT_EQ(Created.count(), 1u);
  const audio::StreamId first = Stream.Handle;
  EXPECT_NE(first, 0u);
  // The same path again still makes a new stream; the differing ids below show that the old one is
  // not reused.
  create(track);
  ASSERT_EQ(Created.count(), 2u);
  EXPECT_NE(Stream.Handle, 0u);
  EXPECT_NE(Stream.Handle, first);
  probes::send<&THIBASS_StreamCreateFile::doFree>(Stream, TData{});
  // Zero is the mark for holding no stream, and the next doFree has to cope with it.
  EXPECT_EQ(Stream.Handle, 0u);
  probes::send<&THIBASS_StreamCreateFile::doFree>(Stream, TData{});  // nothing held: harmless
  EXPECT_EQ(Failed.count(), 0u);
}

TEST_F(StreamElementsTest, FilesWithNoSoundFailWithTheModulesCodeAndHoldNothing) {
  const std::string track = builtInTrack();
  std::filesystem::create_directory(dir.path() + "/folder.mp3");
  const std::string fifo = dir.path() + "/pipe.mp3";
  // A pipe with no writer would block a plain open for reading, so this case also checks that
  // create comes back at all.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not audio", file("text.mp3", std::string(5000, 'x'))},
      {"empty", file("empty.mp3", "")},
      {"truncated within the tag", file("cut.mp3", track.substr(0, 40))},
      {"a directory", dir.path() + "/folder.mp3"},
      {"a named pipe", fifo},
      {"missing", dir.path() + "/missing.mp3"},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    // A good stream is loaded first, so the zero handle afterwards shows that a failed create also
    // lets go of the previous stream.
    create(file("good.mp3", track));
    ASSERT_NE(Stream.Handle, 0u);
    // Drops the failures of earlier rounds, so that the count of 1 below belongs to this path.
    Failed.Calls.clear();
    create(path);
    EXPECT_EQ(Stream.Handle, 0u);
    ASSERT_EQ(Failed.count(), 1u);
    // The cases fail for different reasons, so only a code other than 0 is asked for, not one
    // particular code.
    EXPECT_NE(Failed.last().Int, 0);
  }
}

TEST_F(StreamElementsTest, TheEndOfATrackFiresOnEndOnTheMainThreadOnce) {
  // The first 40 frames of the track after its tag: about a second of sound.
  const std::string track = builtInTrack();
  const std::size_t tag = id3TagBytes(track);
  // The tag is measured and kept because the frames are counted from its end. A Layer III frame
  // holds 1152 samples, so 40 of them are 46,080 samples, or 1.04 seconds at 44100 Hz.
  create(file("short.mp3", track.substr(0, tag + 40 * 627)));
  bool onMain = false;
  // Runs inside the onEnd call itself, so it notes the thread on which the event is delivered.
  Ended.Action = [&](TData&, std::uint16_t) { onMain = platform::isMainThread(); };
  ASSERT_TRUE(test_support::runLoopUntil([&] { return Ended.count() == 1; }, kStateCeiling));
  EXPECT_TRUE(onMain);
  // Keeps the loop turning for a while after the first report, so that a second one would have
  // time to arrive and be counted.
  test_support::runLoopFor(200ms);
  EXPECT_EQ(Ended.count(), 1u);
}

TEST_F(StreamElementsTest, AnEndReportedAfterTheElementWentIsDropped) {
  const std::string track = builtInTrack();
  const std::size_t tag = id3TagBytes(track);
  const std::string path = file("short.mp3", track.substr(0, tag + 4 * 627));
  // Held by pointer so that the test can destroy it at a chosen moment; the fixture's own Stream
  // would live until the end. Four frames make the end come quickly.
  auto stream = std::make_unique<THIBASS_StreamCreateFile>();
  Recorder ended;
  stream->onEnd = probes::toRecorder(&ended);
  probes::send<&THIBASS_StreamCreateFile::doCreate>(*stream, TextData(path));
  // The audio module calls the syncs of a stream in the order they were set: once this one has
  // run, the element's report is queued, and the loop has not run it.
  std::atomic<bool> reported{false};
  ASSERT_NE(audio::setEndSync(stream->Handle, [&] { reported = true; }), 0u);
  audio::play(stream->Handle, true);
  // The loop must stay still here. Running it would deliver the report while the element still
  // exists, and the test would no longer cover the late case.
  ASSERT_TRUE(test_support::waitWithoutLoop([&] { return reported.load(); }));
  stream.reset();
  // Now the queued report gets its turn, with its element already destroyed. It has to notice that
  // and do nothing.
  test_support::runLoopFor(100ms);
  EXPECT_EQ(ended.count(), 0u);
}

// --- Recording -----------------------------------------------------------------------------------

TEST_F(SoundElementsTest, RecordCenterTakesTheDeviceFromThePropertyOrElseThePointAndAlwaysFiresOnInit) {
  struct Case {
    std::string name;
    std::int32_t property;
    TData event;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"property -1, the event's device 0", -1, IntData(0), true},
      {"property -1, nothing: device 0", -1, TData{}, true},
      {"property -1, the event names a device that is not there", -1, IntData(57), false},
      {"a set property wins over the event", 0, IntData(57), true},
      {"a property naming no device", 57, IntData(0), false},
  };
  // A property of -1 leaves the choice to the event, and an event without data means device 0.
  // Device 57 does not exist, so it opens only where the other source overrides it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal order;
    Recorder failed("error", &order), init("init", &order);
    THIBASS_RecordCenter center;
    center.FDevice = c.property;
    center.onError = probes::toRecorder(&failed);
    center.onInit = probes::toRecorder(&init);
    probes::send<&THIBASS_RecordCenter::doInit>(center, c.event);
    if (c.opens) {
      EXPECT_EQ(order, Journal{"init"});
    } else {
      // A failure does not replace onInit: the error comes first and onInit follows, so onInit
      // alone is no proof that the device opened.
      EXPECT_EQ(order, (Journal{"error", "init"}));
      EXPECT_EQ(failed.last().Int, audio::kErrorDevice);
    }
    // Closes the device before the next round, so that each case opens it afresh and none passes
    // or fails on what the last one left open.
    audio::shutdown();
  }
}

TEST_F(SoundElementsTest, RecordStartHandsOnTheInputBlockByBlockInOneReusedStream) {
  // A second of a counting signal: every sample differs from its neighbours.
  std::string input;
  for (int i = 0; i < 44100; ++i) {
    // The value wraps at 65,536, so sample 21,846 is 2. As 3 and 65,536 share no factor, no value
    // repeats within the 44,100 samples, and a lost, doubled or swapped block must show in the
    // comparison.
    const auto s = static_cast<std::uint16_t>(i * 3);
    input.push_back(static_cast<char>(s & 0xff));
    input.push_back(static_cast<char>(s >> 8));
  }
  // Replaces the silence from SetUp and has to come before openRecording, so that the device reads
  // this signal from its first byte.
  std::ofstream(disk.input(), std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
  ASSERT_TRUE(audio::openRecording(0));

  Journal order;
  Source name(TData{}, "name", &order), channels(IntData(1), "channels", &order), freq(IntData(44100), "freq", &order);
  THIBASS_RecordStart recorder;
  recorder.FFreq = 44100;
  recorder.FChannels = 1;
  recorder.ToMemory = 1;
  recorder.FileName = to<&Source::Value>(&name);
  recorder.Channels = to<&Source::Value>(&channels);
  recorder.Freq = to<&Source::Value>(&freq);
  Recorder started("start", &order);
  recorder.onStart = probes::toRecorder(&started);

  // The blocks arrive on the recording thread; this collects them there.
  class Collect : public TElement {
   public:
    void doBlock(TData& v, std::uint16_t) {
      platform::Stream* s = v.stream();
      if (!Stream) Stream = s;
      // The stream must be the same object each time and stand at its start. The read below moves
      // the position to the end, so a later block passes only if the stream was rewound for it.
      Same = Same && s == Stream && s->position() == 0;
      std::string bytes(static_cast<std::size_t>(s->size()), '\0');
      s->read(bytes.data(), bytes.size());
      Got += bytes;
      // Comes last, once the block is stored. While recording runs the main thread looks at this
      // atomic alone; Got and Same are plain fields, read only after shutdown has joined the
      // thread.
      Blocks.fetch_add(1);
    }
    std::string Got;
    platform::Stream* Stream = nullptr;
    bool Same = true;
    std::atomic<int> Blocks{0};
  } collect;
  recorder.onBlock = to<&Collect::doBlock>(&collect);
  probes::send<&THIBASS_RecordStart::doStart>(recorder, TData{});
  // Checked before the loop has run, so the three inputs are read and onStart is fired within
  // doStart itself, in this order.
  EXPECT_EQ(order, (Journal{"name", "channels", "freq", "start"}));
  EXPECT_NE(recorder.Recording, 0u);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return collect.Blocks.load() >= 20; }, kStateCeiling));
  audio::shutdown();  // joins the recording thread
  EXPECT_TRUE(collect.Same);
  // Twenty blocks were waited for, so this asks for at least 512 bytes a block on average, 10,240
  // in all.
  ASSERT_GE(collect.Got.size(), 20u * 512u);
  // Compares only the shared length: recording may stop before the 88,200 bytes of input are
  // through, or run on past them.
  EXPECT_EQ(collect.Got.substr(0, input.size()), input.substr(0, std::min(input.size(), collect.Got.size())));
}

TEST_F(SoundElementsTest, NoBlockReachesTheElementsOnceTheRecorderIsGone) {
  // Four seconds of 16-bit mono, well beyond two blocks and the pause at the end. At normal speed,
  // a count that stands still then means that delivery stopped, not that the input ran out.
  const std::string loud(44100 * 2 * 4, '\x10');
  std::ofstream(disk.input(), std::ios::binary).write(loud.data(), static_cast<std::streamsize>(loud.size()));
  ASSERT_TRUE(audio::openRecording(0));
  // Raised on the recording thread and read on this one, hence atomic.
  std::atomic<int> blocks{0};
  class Count : public TElement {
   public:
    explicit Count(std::atomic<int>* n) : N(n) {}
    void doBlock(TData&, std::uint16_t) { N->fetch_add(1); }
    std::atomic<int>* N;
  } count(&blocks);
  {
    // The inner scope destroys the recorder while the recording device stays open, so it is the
    // recorder's own end that has to stop the blocks.
    THIBASS_RecordStart recorder;
    recorder.FFreq = 44100;
    recorder.FChannels = 1;
    recorder.onBlock = to<&Count::doBlock>(&count);
    probes::send<&THIBASS_RecordStart::doStart>(recorder, TData{});
    ASSERT_TRUE(test_support::runLoopUntil([&] { return blocks.load() >= 2; }, kStateCeiling));
  }
  // Read after the destructor has returned. From then on not even a block already under way may
  // reach the counter, or the comparison below fails.
  const int atEnd = blocks.load();
  // A plain sleep is enough: blocks come on the recording thread and need no loop to be counted.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(blocks.load(), atEnd);
}

}  // namespace
