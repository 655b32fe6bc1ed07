// Renderings of the real program to video files, started from outside: what ffprobe and ffmpeg
// read back from them (size, rate, frames, sound, the same frames twice, frames made by the song's
// own loud moments), the bad inputs each refused with its line and status, and Ctrl+C.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "tests/render/render_support.h"
#include "tests/support/audio_pcm.h"

namespace {

using namespace render_test;

class RenderFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v ffprobe >/dev/null 2>&1 && command -v ffmpeg >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "ffprobe and ffmpeg are needed (Debian's ffmpeg package)";
  }
  Folder folder;
};

TEST_F(RenderFileTest, TenSecondsOfTheBuiltInTrackAtTenFramesASecondTwiceGiveTheSameFrames) {
  const std::string first = folder.file("first.mkv"), second = folder.file("second.mp4");
  const std::vector<std::string> settings = {"--size", "320x240", "--fps", "10", "--seconds", "10", "--quiet"};
  std::vector<std::string> args = {"--render", ":built-in", first};
  args.insert(args.end(), settings.begin(), settings.end());
  const Folder tmp;
  const ProgramRun run = runProgram(args, tmp.path());
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(tmp.files().empty()) << "temporary files left: " << ::testing::PrintToString(tmp.files());
  EXPECT_EQ(folder.names().size(), 1u) << ::testing::PrintToString(folder.names());

  EXPECT_EQ(probe(first, "v:0", "codec_name"), "h264");
  EXPECT_EQ(probe(first, "v:0", "width"), "320");
  EXPECT_EQ(probe(first, "v:0", "height"), "240");
  EXPECT_EQ(probe(first, "v:0", "pix_fmt"), "yuv420p");
  EXPECT_EQ(probe(first, "v:0", "r_frame_rate"), "10/1");
  EXPECT_EQ(probe(first, "v:0", "nb_read_frames"), "100");
  EXPECT_EQ(probe(first, "a:0", "codec_name"), "aac");
  EXPECT_EQ(probe(first, "a:0", "sample_rate"), "44100");
  EXPECT_EQ(probe(first, "a:0", "channels"), "2");
  // The AAC encoder's own start (1024 samples) and its last frame's rest come on top of the 10 s.
  EXPECT_NEAR(soundSeconds(first), 10.0, 0.05);
  // The sound is the track's: it is not silence.
  const std::string level =
      commandOutput("ffmpeg -v info -i " + quoted(first) + " -map 0:a:0 -af volumedetect -f null - 2>&1");
  EXPECT_EQ(level.find("mean_volume: -91"), std::string::npos) << level;

  // The same command into another container: the same decoded pictures, frame for frame.
  args[2] = second;
  const ProgramRun again = runProgram(args);
  ASSERT_EQ(again.code, 0) << again.output;
  const std::vector<std::string> a = frameChecksums(first), b = frameChecksums(second);
  ASSERT_EQ(a.size(), 100u);
  EXPECT_EQ(a, b);
  // And the pictures change: the mosaic, the moving pictures and the tags run.
  EXPECT_GT(std::set<std::string>(a.begin(), a.end()).size(), 50u);
}

// A song of quiet with three loud bursts, at 1, 2 and 3 s.
std::vector<std::int16_t> threeBursts() {
  std::vector<std::int16_t> stereo(static_cast<std::size_t>(44100 * 4.5) * 2, 0);
  for (const double at : {1.0, 2.0, 3.0})
    for (std::size_t i = static_cast<std::size_t>(at * 44100); i < static_cast<std::size_t>(at * 44100) + 3000; ++i)
      stereo[2 * i] = stereo[2 * i + 1] = 20000;
  return stereo;
}

// How much two grey frames differ: the mean of the absolute differences.
double difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / static_cast<double>(a.size());
}

TEST_F(RenderFileTest, FramesFromSoundComeFromTheSongsOwnLoudMoments) {
  const std::string song = folder.file("bursts.wav"), video = folder.file("pattern.avi"), out = folder.file("sound.mkv");
  const std::vector<std::int16_t> samples = threeBursts();
  ASSERT_TRUE(test_support::writeFile(song, test_support::makeWav(44100, 2, samples)));
  // A background video without sound: the built-in video's own sound track is heard too.
  ASSERT_TRUE(writeSilentVideo(video, 20));
  const ProgramRun run = runProgram({"--render", song, out, "--size", "320x240", "--fps", "10", "--seconds", "4",
                                     "--background", video, "--frames-from-sound", "--quiet"});
  ASSERT_EQ(run.code, 0) << run.output;
  const auto frames = greyFrames(out, 320, 240);
  ASSERT_EQ(frames.size(), 40u);
  // A frame drawn changes the tiles, the moving pictures and the tags' place; between frames the
  // display stands still, and the encoder's refinements of a still picture stay far below that.
  std::vector<std::size_t> changed;
  for (std::size_t i = 1; i < frames.size(); ++i)
    if (difference(frames[i], frames[i - 1]) > 1.0) changed.push_back(i);
  ASSERT_EQ(changed.size(), 3u) << ::testing::PrintToString(changed);
  // Each just after its burst: the song starts with the first frame.
  EXPECT_EQ(changed[0] / 10, 1u);
  EXPECT_EQ(changed[1] / 10, 2u);
  EXPECT_EQ(changed[2] / 10, 3u);
}

struct BadInput {
  const char* name;
  std::vector<std::string> args;  // after "--render"; SONG, BAD, PICTURE, OUT stand for the test's files
  const char* says;               // a part of the one line on standard error
};

void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

class RenderBadInputTest : public RenderFileTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(RenderBadInputTest, OneLineStatusTwoAndNoFile) {
  const std::string song = folder.file("song.wav"), bad = folder.file("notes.wav"), picture = folder.file("p.jpg");
  const std::vector<std::int16_t> quiet(44100 * 2, 0);
  ASSERT_TRUE(test_support::writeFile(song, test_support::makeWav(44100, 2, quiet)));
  std::ofstream(bad) << "these are no sounds\n";
  ASSERT_TRUE(writeFlatPicture(picture, "white"));
  const std::vector<std::string> before = folder.names();

  std::vector<std::string> args = {"--render"};
  for (const std::string& a : GetParam().args) {
    if (a == "SONG") args.push_back(song);
    else if (a == "BAD") args.push_back(bad);
    else if (a == "PICTURE") args.push_back(picture);
    else if (a.starts_with("OUT")) args.push_back(folder.file("out" + a.substr(3)));
    else if (a == "MISSING") args.push_back(folder.file("missing.jpg"));
    else args.push_back(a);
  }
  args.push_back("--quiet");
  const ProgramRun run = runProgram(args);
  EXPECT_EQ(run.code, 2) << run.output;
  EXPECT_NE(run.output.find(GetParam().says), std::string::npos) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_EQ(run.output.rfind("mirelvaxto: ", 0), 0u) << run.output;
  std::vector<std::string> after = folder.names(), was = before;
  std::sort(after.begin(), after.end());
  std::sort(was.begin(), was.end());
  EXPECT_EQ(after, was) << "a file left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderBadInputTest,
    ::testing::Values(
        BadInput{"SongNotSound", {"BAD", "OUT.mkv"}, "holds no sound FFmpeg can decode"},
        BadInput{"SongMissing", {"missing.mp3", "OUT.mkv"}, "cannot read the song"},
        BadInput{"BackgroundMissing", {"SONG", "OUT.mkv", "--background", "MISSING"}, "no background"},
        BadInput{"BackgroundNotPictureOrVideo", {"SONG", "OUT.mkv", "--background", "BAD"}, "neither a JPEG picture nor a video"},
        BadInput{"SizeTooSmall", {"SONG", "OUT.mkv", "--size", "15x240"}, "16 to 7680"},
        BadInput{"SizeTooLarge", {"SONG", "OUT.mkv", "--size", "320x7681"}, "16 to 7680"},
        BadInput{"SizeOdd", {"SONG", "OUT.mkv", "--size", "333x240"}, "an even number of pixels"},
        BadInput{"SizeMalformed", {"SONG", "OUT.mkv", "--size", "320by240"}, "not a size"},
        BadInput{"RateZero", {"SONG", "OUT.mkv", "--fps", "0"}, "1 to 120"},
        BadInput{"RateTooHigh", {"SONG", "OUT.mkv", "--fps", "121"}, "1 to 120"},
        BadInput{"RateMalformed", {"SONG", "OUT.mkv", "--fps", "ten"}, "not a whole number"},
        BadInput{"SecondsMalformed", {"SONG", "OUT.mkv", "--seconds", "-3"}, "not a length"},
        BadInput{"OptionUnknown", {"SONG", "OUT.mkv", "--colour"}, "unknown option --colour"},
        BadInput{"OptionWithoutValue", {"SONG", "OUT.mkv", "--size"}, "--size needs a size"},
        BadInput{"OutputMissing", {"SONG"}, "needs a song and an output file"},
        BadInput{"OutputOfUnknownKind", {"SONG", "OUT.avi"}, "must end in .mkv or .mp4"},
        BadInput{"OutputFolderMissing", {"SONG", "OUT/no/such/folder.mkv"}, "no folder"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST_F(RenderFileTest, AnExistingFileIsReplacedOnlyWhenForced) {
  const std::string out = folder.file("kept.mkv");
  std::ofstream(out) << "the person's own file\n";
  const ProgramRun refused = runProgram({"--render", ":built-in", out, "--size", "64x48", "--fps", "5", "--seconds", "1", "--quiet"});
  EXPECT_EQ(refused.code, 2) << refused.output;
  EXPECT_NE(refused.output.find("exists already (--force replaces it)"), std::string::npos) << refused.output;
  EXPECT_EQ(readText(out), "the person's own file\n");
  EXPECT_EQ(folder.names().size(), 1u);

  const ProgramRun forced =
      runProgram({"--render", ":built-in", out, "--size", "64x48", "--fps", "5", "--seconds", "1", "--force", "--quiet"});
  ASSERT_EQ(forced.code, 0) << forced.output;
  EXPECT_EQ(probe(out, "v:0", "nb_read_frames"), "5");
  EXPECT_EQ(folder.names().size(), 1u) << "a temporary file left behind";
}

TEST_F(RenderFileTest, CtrlCInTheMiddleLeavesNoFile) {
  const std::string out = folder.file("long.mkv");
  const std::string log = folder.path() + ".log";
  const Folder tmp;
  const pid_t pid = startProgram({"--render", ":built-in", out, "--size", "640x360"}, log, tmp.path());
  ASSERT_GT(pid, 0);
  // In the middle: the progress line has told of frames written.
  auto written = [&] {
    const std::string text = readText(log);
    const std::size_t at = text.rfind("frame ");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 6);
  };
  const auto until = std::chrono::steady_clock::now() + test_support::kStateCeiling;
  while (written() < 30 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  ASSERT_GE(written(), 30) << readText(log);
  EXPECT_EQ(folder.names().size(), 1u) << "the temporary file beside the output";
  kill(pid, SIGINT);
  EXPECT_EQ(exitCode(pid, std::chrono::duration_cast<std::chrono::milliseconds>(test_support::kStateCeiling)), 130);
  EXPECT_TRUE(folder.names().empty()) << ::testing::PrintToString(folder.names());
  EXPECT_TRUE(tmp.files().empty()) << "temporary files left: " << ::testing::PrintToString(tmp.files());
  std::error_code ec;
  fs::remove(log, ec);
}

}  // namespace
