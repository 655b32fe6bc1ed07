#pragma once
// The real program on Xvfb at 1920 x 1080 with SDL's disk audio (the output lands in a file, the
// recording input is read from one), FFmpeg's test pattern as the camera and TMPDIR in a folder
// of the test's own; the steps a person takes with it (the hide key, clicks in the control
// window) and what can be seen of it from outside.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/app/xvfb_fixture.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/state_ceiling.h"

namespace xvfb {
namespace fs = std::filesystem;
using test_support::kStateCeiling;

inline const std::string kControlCaption = "Окно контроля и отладки";
inline const std::string kDisplayCaption = "Mirelvaxto";
inline const std::string kBufferCaption = "видео буфер";
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A folder of its own for one test: the program's TMPDIR and its sound files.
class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/mirelvaxto-e2e-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
    fs::create_directories(path_ + "/tmp");
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string tmp() const { return path_ + "/tmp"; }
  // Our temporary files in TMPDIR (Qt's runtime folder is not one).
  std::vector<std::string> tempFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(tmp(), ec))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  std::string path_;
};

// A loud burst of the recording input: 3000 samples at 12000.
inline constexpr std::size_t kBurstSamples = 3000;
inline constexpr std::int16_t kBurstLevel = 12000;

// Mono 16-bit samples at 44100 Hz: quiet noise within the detector's level, with loud bursts
// (each followed by a tenth of a second of quiet) starting at the given seconds.
inline std::vector<std::uint8_t> recordingInput(double seconds, const std::vector<double>& bursts) {
  const std::size_t n = static_cast<std::size_t>(seconds * 44100);
  std::vector<std::int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(i % 2 ? 100 : -100);
  for (double at : bursts)
    for (std::size_t i = static_cast<std::size_t>(at * 44100), end = std::min(n, i + kBurstSamples); i < end; ++i)
      s[i] = kBurstLevel;
  std::vector<std::uint8_t> bytes(2 * n);
  std::memcpy(bytes.data(), s.data(), bytes.size());
  return bytes;
}

// Writes loud bursts into a recording input made by recordingInput, at the given seconds of it,
// in place: a program reading the file meets them when it gets there. False when it cannot.
inline bool writeBursts(const std::string& path, const std::vector<double>& bursts) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  const std::vector<std::int16_t> burst(kBurstSamples, kBurstLevel);
  for (double at : bursts) {
    file.seekp(static_cast<std::streamoff>(at * 44100) * 2);
    file.write(reinterpret_cast<const char*>(burst.data()), static_cast<std::streamsize>(burst.size() * 2));
  }
  file.flush();
  return static_cast<bool>(file);
}

class RunningProgram : public XvfbFixture {
 protected:
  RunningProgram() { screen_ = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"; }

  void TearDown() override { stop(pid_); }

  // Starts the program with disk audio (a recording input of `input`, quiet by default), the test
  // pattern as the camera and TMPDIR in the test's folder.
  void start(const std::vector<std::string>& extraEnv = {}, std::vector<std::uint8_t> input = {}) {
    ASSERT_NO_FATAL_FAILURE(begin(extraEnv, std::move(input)));
    ASSERT_NO_FATAL_FAILURE(findWindows());
  }
  // Waits for the running program's control and display windows and keeps them.
  void findWindows() {
    const auto control = waitForWindow(pid_, kControlCaption);
    ASSERT_TRUE(control) << "no control window";
    control_ = *control;
    const auto display = waitForWindow(pid_, kDisplayCaption);
    ASSERT_TRUE(display) << "no display window";
    display_ = *display;
  }
  std::string output() const { return folder_.path() + "/out.raw"; }

  // Launches the program as start() does, without waiting for its windows.
  void begin(const std::vector<std::string>& extraEnv = {}, std::vector<std::uint8_t> input = {}) {
    std::vector<std::string> env = soundEnvironment(std::move(input));
    env.insert(env.end(), {"MIRELVAXTO_CAMERA=lavfi:testsrc=size=320x240:rate=30", "TMPDIR=" + folder_.tmp()});
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    pid_ = launch({MIRELVAXTO_EXE}, env);
    ASSERT_GT(pid_, 0);
  }

  // The program's sound: SDL's disk driver, writing output() and recording `input`.
  virtual std::vector<std::string> soundEnvironment(std::vector<std::uint8_t> input) {
    if (input.empty()) input = recordingInput(60, {});
    EXPECT_TRUE(test_support::writeFile(folder_.path() + "/in.raw", input));
    return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output(), "SDL_DISKAUDIOFILEIN=" + folder_.path() + "/in.raw"};
  }

  std::string property(unsigned long window, const std::string& name) {
    return sh("xprop -id " + std::to_string(window) + " " + name);
  }
  bool controlTransparent() { return property(control_, "_NET_WM_WINDOW_OPACITY").find("= 0\n") != std::string::npos; }

  // Polls until pred holds or the time is up; pred's last answer. A state that lasts only a
  // moment wants a shorter interval.
  static bool eventually(const std::function<bool()>& pred, std::chrono::milliseconds limit,
                         std::chrono::milliseconds interval = 200ms) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (pred()) return true;
      std::this_thread::sleep_for(interval);
    }
    return pred();
  }

  // Holds the hide key down in whatever window has the focus until the control window's opacity
  // says `shown`, then lets it go, as a person does who watches the screen: the program looks at
  // the key once a second and toggles at each look while it is down, and a busy machine may delay
  // a look.
  bool pressHideKeyUntil(bool shown) {
    sh("xdotool keydown 1");
    const bool took = eventually([&] { return controlTransparent() != shown; }, kStateCeiling, 50ms);
    sh("xdotool keyup 1");
    return took;
  }
  // Presses the hide key in the display window as a person does, again when a release that
  // reached the program late let its next look toggle the window back.
  bool toggleControlWindow(bool shown) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The display window takes the focus, as a click on it does under a window manager (a
      // bare X server gives the focus to no window on a click).
      sh("xdotool windowfocus --sync " + std::to_string(display_));
      if (!pressHideKeyUntil(shown)) continue;
      // The next look comes a second after the toggle: the window is watched over it (a span of
      // the program's own, in which nothing more may happen).
      std::this_thread::sleep_for(1200ms);
      if (controlTransparent() != shown) return true;
    }
    return false;
  }

  // Shrinks the display window to its small size (a double click), so that the control window
  // beneath it can be seen, and shows the control window with the hide key.
  void showControlWindow() {
    // Once the start has settled: the display covers the screen and the video has started (the
    // video buffer window shows, about 2 s after the start).
    ASSERT_TRUE(eventually(
        [&] {
          if (geometry(display_).width != kScreenWidth) return false;
          const std::vector<unsigned long> buffer = windowsNamed(pid_, kBufferCaption);
          return !buffer.empty() && geometry(buffer[0]).viewable;
        },
        kStateCeiling))
        << "the start did not settle: no full-screen display or no video";
    for (int attempt = 0; attempt < 2 && geometry(display_).width != 300; ++attempt) {
      click(kScreenWidth / 2, kScreenHeight / 2, 2);
      eventually([&] { return geometry(display_).width == 300; }, kStateCeiling);
    }
    ASSERT_EQ(geometry(display_).width, 300) << "the display did not shrink";
    ASSERT_NO_FATAL_FAILURE(revealControlWindow());
  }
  // Shows the control window with the hide key and waits until it is drawn on the screen.
  void revealControlWindow() {
    ASSERT_TRUE(toggleControlWindow(true)) << "the hide key did not show the control window";
    ASSERT_NO_FATAL_FAILURE(waitUntilControlWindowDrawn());
  }
  // Keeps the shown control window's place and waits until the screen shows its face there.
  void waitUntilControlWindowDrawn() {
    ASSERT_TRUE(eventually([&] { return controlWindowDrawn(); }, kStateCeiling))
        << "the control window is not drawn in front";
  }
  // After the hide key showed the control window: waits until the screen shows it in front (as
  // `drawn` sees it; by default its face at its place), or until a release that reached the
  // program late let its next look at the key hide it again (false: the key is pressed again).
  bool drawnOrHiddenAgain(const std::function<bool()>& drawn) {
    eventually([&] { return controlTransparent() || drawn(); }, kStateCeiling, 500ms);
    return !controlTransparent() && drawn();
  }
  bool drawnOrHiddenAgain() {
    return drawnOrHiddenAgain([this] { return controlWindowDrawn(); });
  }
  // Whether the screen shows the control window's face at its place (kept in origin_). The
  // opacity is set at once; the picture comes when the program has repainted the window, which
  // on a loaded machine may be a moment later. A plain spot shows the window's colour.
  bool controlWindowDrawn() {
    origin_ = geometry(control_);
    const Geometry spot{screenX(20), screenY(580), 1, 1, true};
    const Shot s = screenshot(spot);
    return s.width == 1 && at(s, 0, 0) == Rgb{147, 183, 191};
  }
  // A place in the control window's client area on the screen.
  int screenX(int x) const { return origin_.x + x; }
  int screenY(int y) const { return origin_.y + y; }

  static Rgb at(const Shot& shot, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 3;
    return {shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]};
  }

  Folder folder_;
  pid_t pid_ = -1;
  unsigned long control_ = 0, display_ = 0;
  Geometry origin_;
};

}  // namespace xvfb
