// A rendering's frames are the display window's pictures: the display path (the mosaic and the
// display window linked as the control window links them) driven here on the virtual clock
// through the same steps as the program's start and frame timer, its pictures read back and
// written with the same writer, gives the frames the real program's rendering gives, bit for bit
// once decoded. The background is a video of one colour, so that the path's background is known
// at every step: the preview's black until the program's video is first copied to it, that colour
// from then on.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "elements/flow/THIRandom.h"
#include "platform/core/clock.h"
#include "platform/core/resources.h"
#include "platform/core/timer.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/window.h"
#include "platform/media/video_writer.h"
#include "resources/embedded.h"
#include "tests/render/render_support.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/frame_path.h"
#include "tests/support/probes.h"
#include "tests/support/state_ceiling.h"
#include "tests/support/test_support.h"

namespace {

using namespace render_test;
using platform::ClockTime;

constexpr int kWidth = 320, kHeight = 240, kFps = 10, kFrames = 100;
// The track starts one second after the start, and the rendering's first frame is taken then.
// The video plays after its first one-second wait, is fitted and reported started after the
// second, and the video buffer's scan for the picture's top comes 100 ms later: its copies to the
// preview follow every 10 ms, so the frame timer's ticks (every 100 ms from the start) find the
// preview black up to 2.1 s and the video's colour after.
constexpr ClockTime kFirstFrame = 1000ms;
constexpr ClockTime kLastBlack = 2100ms;
constexpr ClockTime kPeriod = 100ms;

platform::Bitmap flat(platform::Color colour) {
  platform::Bitmap picture(kWidth, kHeight, platform::PixelFormat::Device);
  platform::fillRect(picture, platform::Rect{0, 0, kWidth, kHeight}, colour);
  return picture;
}

class RenderDisplayPathTest : public probes::GateTest {};

TEST_F(RenderDisplayPathTest, TheRenderedFramesAreTheDisplayPathsPicturesAtTheSameSteps) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is needed (Debian's ffmpeg package)";
  Folder folder;
  // One colour, stored as RGB (no 4:2:0 on the way), without sound.
  const std::string video = folder.file("blue.mkv");
  ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i color=c=0x3080C0:s=160x120:r=25 -t 20 -c:v png -pix_fmt rgb24 " +
                         quoted(video)).c_str()),
            0);
  const std::string rendered = folder.file("rendered.mkv");
  const ProgramRun run = runProgram({"--render", ":built-in", rendered, "--size", "320x240", "--fps", "10", "--seconds",
                                     "10", "--background", video, "--quiet"});
  ASSERT_EQ(run.code, 0) << run.output;

  // The same steps in this process, on the virtual clock: the track's start, the display window's
  // instance, then the frame timer, then the mosaic's, as the control window makes them.
  platform::useVirtualClock();
  random_sequence::restart();
  const platform::Bitmap black = flat(platform::MakeColor(0, 0, 0));
  // The colour as the file holds it (FFmpeg's colour source makes it through 4:2:0 first).
  const std::string rgb = commandOutput("ffmpeg -v error -i " + quoted(video) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  ASSERT_GE(rgb.size(), 3u);
  const auto channel = [&](int i) { return static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(i)]); };
  const platform::Bitmap blue = flat(platform::MakeColor(channel(0), channel(1), channel(2)));
  // The built-in track's tags, from a file of the same bytes.
  platform::installResources(resources::embeddedResources());
  const std::span<const std::uint8_t> track = platform::findResource("STREAM0", platform::kResourceData);
  const std::string trackFile = folder.file("track.mp3");
  ASSERT_TRUE(test_support::writeFile(trackFile, track));
  platform::Timer trackStart;
  trackStart.setInterval(static_cast<int>(kFirstFrame / 1ms));
  trackStart.setEnabled(true);
  std::unique_ptr<platform::Timer> frameTimer;
  frame_path::FramePath path([&] {
    frameTimer = std::make_unique<platform::Timer>();
    frameTimer->setInterval(static_cast<int>(kPeriod / 1ms));
    frameTimer->setEnabled(true);
  });
  frameTimer->setOnTick([&] {
    path.Background = platform::clockNow() <= kLastBlack ? black : blue;
    path.frame();
  });
  trackStart.setOnTick([&] {
    trackStart.setEnabled(false);
    path.startTags(trackFile);
  });
  RunStartupList();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return path.form().state() == 2; }, test_support::kStateCeiling));
  path.fitDisplay(kWidth, kHeight);
  ASSERT_EQ(path.screen().width(), kWidth);
  ASSERT_EQ(path.screen().height(), kHeight);


  const std::string fromPath = folder.file("path.mkv");
  std::string error;
  auto writer = platform::VideoWriter::open({fromPath, "matroska", kWidth, kHeight, kFps, 44100}, &error);
  ASSERT_TRUE(writer) << error;
  platform::Bitmap picture(kWidth, kHeight, platform::PixelFormat::Device);
  const std::vector<std::int16_t> silence(44100 / kFps * 2, 0);
  for (int i = 0; i < kFrames; ++i) {
    platform::advanceClock(kFirstFrame + i * kPeriod);
    ASSERT_TRUE(platform::copyWindowRect(path.form().handle(), 0, 0, kWidth, kHeight, picture, 0, 0));
    ASSERT_TRUE(writer->writePicture(picture)) << writer->error();
    ASSERT_TRUE(writer->writeSound(silence)) << writer->error();
  }
  ASSERT_TRUE(writer->finish()) << writer->error();

  const std::vector<std::string> expected = frameChecksums(fromPath), got = frameChecksums(rendered);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kFrames));
  std::vector<int> differing;
  for (int i = 0; i < kFrames; ++i)
    if (expected[static_cast<std::size_t>(i)] != got[static_cast<std::size_t>(i)]) differing.push_back(i);
  EXPECT_TRUE(differing.empty()) << "frames that differ: " << ::testing::PrintToString(differing);
}

}  // namespace
