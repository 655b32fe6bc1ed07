// Runs the frame path (mosaic and display window with the control window's start values) at a
// fixed period on an offscreen 1920 x 1080 display and prints the resident size every 10 s, so
// that growth over a long run shows. The tags are started again every 30 s, so the labels slide,
// show and hide as they do after each track.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/application/application.h"
#include "platform/core/loop.h"
#include "platform/core/timer.h"
#include "runtime/runtime.h"
#include "tests/support/frame_path.h"

namespace {

// The resident size in kilobytes, from /proc/self/statm.
long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

platform::Bitmap randomFrame(int width, int height) {
  std::mt19937 random(7);
  platform::Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.setPixel(x, y, random() & 0x00FFFFFFu);
  return b;
}

// A short track file with an ID3v1 tag: an MPEG frame header and the 128-byte tag.
std::string trackFile() {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("mirelvaxto-memory-" + std::to_string(::getpid()) + ".mp3");
  std::string bytes(417, '\0');
  bytes[0] = static_cast<char>(0xFF);
  bytes[1] = static_cast<char>(0xFB);
  bytes[2] = static_cast<char>(0x90);
  std::string tag(128, '\0');
  tag.replace(0, 3, "TAG");
  tag.replace(3, 20, "Lights over the lake");
  tag.replace(33, 10, "Mirelvaxto");
  std::ofstream(path, std::ios::binary) << bytes << tag;
  return path.string();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
  const int period = argc > 2 ? std::atoi(argv[2]) : 10;
  platform::Application app(argc, argv);
  OpenGate();
  const std::string track = trackFile();
  {
    frame_path::FramePath path;
    RunStartupList();
    path.fitDisplay(1920, 1080);
    path.Background = randomFrame(1920, 1080);

    platform::Timer frames;
    frames.setInterval(period);
    frames.setOnTick([&] { path.frame(); });
    frames.setEnabled(true);

    const auto begin = std::chrono::steady_clock::now();
    std::printf("seconds frames resident_kb\n");
    for (int t = 10; t <= seconds; t += 10) {
      if ((t - 10) % 30 == 0) path.startTags(track);
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(begin + std::chrono::seconds(t) -
                                                                              std::chrono::steady_clock::now());
      platform::processEventsFor(std::max(left, std::chrono::milliseconds(0)));
      std::printf("%d %llu %ld\n", t, static_cast<unsigned long long>(frames.tickCount()), residentKb());
      std::fflush(stdout);
    }
    frames.setEnabled(false);
  }
  CloseGate();
  std::filesystem::remove(track);
  return 0;
}
