// The whole program, end to end: the real executable on Xvfb with SDL's disk audio (the output
// lands in a file, the recording input is read from one) and FFmpeg's test pattern as the camera,
// looked at from outside: its windows, their properties, keys and clicks, screenshots, the files
// it writes and its exit status.
#include <QImage>
#include <QString>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

#include "platform/gfx/bitmap.h"
#include "platform/gui/window.h"
#include "tests/app/control_window_faces.h"
#include "tests/app/program_sound.h"
#include "tests/app/running_program.h"
#include "tests/support/state_ceiling.h"

// After gtest and Xlib, as the fixture includes them.
#include <X11/Xutil.h>

namespace {
using namespace xvfb;
using test_support::kStateCeiling;

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The most frequent colours of a picture's opaque pixels, most frequent first.
std::vector<Rgb> commonOpaqueColours(const std::string& path, std::size_t count) {
  const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
  std::map<QRgb, int> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) == 255) ++seen[image.pixel(x, y) | 0xFF000000u];
  std::vector<std::pair<int, QRgb>> byCount;
  for (const auto& [c, n] : seen) byCount.emplace_back(n, c);
  std::sort(byCount.rbegin(), byCount.rend());
  std::vector<Rgb> out;
  for (std::size_t i = 0; i < byCount.size() && i < count; ++i)
    out.push_back({qRed(byCount[i].second), qGreen(byCount[i].second), qBlue(byCount[i].second)});
  return out;
}

class WholeProgramTest : public RunningProgram {
 protected:
  // Watches the screen closely over an X connection of the test's own, for timing the start: it
  // finds a window and takes the screen's picture in milliseconds, where the X tools take a second
  // or more on a loaded machine.
  void watch() { watcher_.reset(XOpenDisplay(server_.display().c_str())); }

  // Waits until a top-level window of that name can be seen; the moment it was seen.
  std::optional<Clock::time_point> whenViewable(const std::string& name, std::chrono::milliseconds limit) {
    Display* d = watcher_.get();
    if (!d) return std::nullopt;
    const Atom wmName = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
    for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(10ms)) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) continue;
      bool seen = false;
      for (unsigned int i = 0; i < count && !seen; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom type = 0;
        int format = 0;
        unsigned long length = 0, after = 0;
        unsigned char* text = nullptr;
        if (XGetWindowProperty(d, children[i], wmName, 0, 256, False, utf8, &type, &format, &length, &after, &text) ==
                Success && text) {
          seen = std::string(reinterpret_cast<const char*>(text), length) == name;
          XFree(text);
        }
      }
      if (children) XFree(children);
      if (seen) return Clock::now();
    }
    return std::nullopt;
  }

  // The whole screen, as screenshot() gives it.
  Shot grab() {
    Display* d = watcher_.get();
    Shot shot;
    if (!d) return shot;
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, kScreenWidth, kScreenHeight, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = image->width;
    shot.height = image->height;
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
    auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask && !(mask & 1)) mask >>= 1, ++shift;
      return static_cast<unsigned char>((pixel >> shift) & mask);
    };
    // Xvfb's 24-bit screen comes as 32-bit words in the test's own byte order: read straight.
    const bool words = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    std::size_t i = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const unsigned long pixel =
            words ? reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line)[x]
                  : XGetPixel(image, x, y);
        shot.rgb[i++] = channel(pixel, image->red_mask);
        shot.rgb[i++] = channel(pixel, image->green_mask);
        shot.rgb[i++] = channel(pixel, image->blue_mask);
      }
    XDestroyImage(image);
    return shot;
  }

  // How far the program has read a file it has open, in bytes, as the kernel knows it (a read
  // buffer ahead of what the program has taken); none while it has no such file open.
  std::optional<std::uintmax_t> readPosition(const std::string& file) {
    const std::string proc = "/proc/" + std::to_string(pid_);
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator(proc + "/fd", ec)) {
      std::error_code same;
      if (!fs::equivalent(fd.path(), file, same)) continue;
      std::ifstream info(proc + "/fdinfo/" + fd.path().filename().string());
      for (std::string key; info >> key;)
        if (std::uintmax_t pos = 0; key == "pos:" && info >> pos) return pos;
    }
    return std::nullopt;
  }

 private:
  struct CloseDisplay {
    void operator()(Display* d) const { XCloseDisplay(d); }
  };
  std::unique_ptr<Display, CloseDisplay> watcher_;
};

// A magenta or purple pixel: the built-in video's colours; the photograph is grey and the
// moving pictures are mostly orange and yellow.
bool videoColoured(const Rgb& c) { return c.r > c.g + 30 && c.b > c.g + 30; }

TEST_F(WholeProgramTest, StartsWithTheVideoMosaicTheMovingPicturesAndItsFiles) {
  // After the display window's appearance, tiles of the video frame fill the cells of the 6 x 6
  // grid (tiles 320 x 180 here) and the two moving pictures are drawn over them. A cell is a tile
  // when nothing of it is left black and it holds the video's colours; a moving picture is there when its most frequent
  // opaque colours are, drawn as they are. Looked at every tenth of a second, as often as the frames
  // come, and no more often, so as not to take the processor from the program it times. How long
  // the start took is reported, not judged here: tools/start-time.sh gathers it over several runs.
  std::vector<std::vector<Rgb>> pictureColours;
  for (const char* picture : {"bitmap0.bmp", "bitmap1.bmp"})
    pictureColours.push_back(commonOpaqueColours(std::string(MIRELVAXTO_MEDIA_DIR) + "/" + picture, 3));
  const int cellW = kScreenWidth / 6, cellH = kScreenHeight / 6;
  int tiles = 0;
  std::vector<long> pictures;
  std::chrono::duration<double> took{};
  bool started = false;
  // The display window first: the time it appears is where the start is measured from.
  watch();
  ASSERT_NO_FATAL_FAILURE(begin());
  const auto appeared = whenViewable(kDisplayCaption, kStateCeiling);
  ASSERT_TRUE(appeared) << "no display window";
  started = eventually(
      [&] {
        const Shot shot = grab();
        took = Clock::now() - *appeared;  // when the picture was taken at the latest
        if (shot.width != kScreenWidth) return false;
        tiles = 0;
        for (int cy = 0; cy < 6; ++cy)
          for (int cx = 0; cx < 6; ++cx) {
            long black = 0, video = 0;
            for (int y = cy * cellH; y < (cy + 1) * cellH; y += 2)
              for (int x = cx * cellW; x < (cx + 1) * cellW; x += 2) {
                const Rgb c = at(shot, x, y);
                black += c == Rgb{};
                video += videoColoured(c);
              }
            const long samples = static_cast<long>(cellW / 2) * (cellH / 2);
            tiles += black == 0 && video > samples / 5;
          }
        pictures.assign(pictureColours.size(), 0);
        for (int y = 0; y < shot.height; ++y)
          for (int x = 0; x < shot.width; ++x) {
            const Rgb c = at(shot, x, y);
            for (std::size_t p = 0; p < pictureColours.size(); ++p)
              pictures[p] += std::find(pictureColours[p].begin(), pictureColours[p].end(), c) != pictureColours[p].end();
          }
        return tiles >= 18 && pictures[0] > 200 && pictures[1] > 200;
      },
      kStateCeiling, 100ms);
  ASSERT_TRUE(started) << tiles << " of 36 cells hold a tile of the video; pixels of the moving pictures: "
                       << pictures[0] << " and " << pictures[1];
  std::cout << "the video mosaic and the moving pictures came " << took.count() << " s after the display window\n";
  RecordProperty("start_seconds", std::to_string(took.count()));

  ASSERT_NO_FATAL_FAILURE(findWindows());
  EXPECT_TRUE(windowsNamed(pid_, "Error").empty()) << "a box came up with working audio";
  EXPECT_TRUE(controlTransparent()) << "the control window can be seen at start";

  // The display window: borderless, over the whole screen.
  const Geometry d = geometry(display_);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.width, kScreenWidth);
  EXPECT_EQ(d.height, kScreenHeight);
  const std::string hints = property(display_, "_MOTIF_WM_HINTS");
  ASSERT_NE(hints.find("= "), std::string::npos) << hints;
  std::istringstream words(hints.substr(hints.find("= ") + 2));
  std::string flags, functions, decorations;
  std::getline(words, flags, ',');
  std::getline(words, functions, ',');
  std::getline(words, decorations, ',');
  EXPECT_EQ(std::stoul(decorations, nullptr, 0), 0u) << "the display window has decorations: " << hints;

  // The track and the video were written to TMPDIR, and the track plays into the output file.
  const std::vector<std::string> files = folder_.tempFiles();
  auto has = [&](const std::string& ext) {
    return std::any_of(files.begin(), files.end(), [&](const std::string& f) {
      return f.rfind("tmp", 0) == 0 && f.size() > ext.size() + 3 && f.compare(f.size() - ext.size(), ext.size(), ext) == 0;
    });
  };
  EXPECT_TRUE(has("mp3"));
  EXPECT_TRUE(has("avi"));
  // The track itself, not only the video's sound (the same song from its verse on, mixed into the
  // same output): 10 s of output hold the track started at one moment, far better than started at
  // any other (matched on their changes from sample to sample). The 10 s begin at most 1 s before
  // the track: its first seconds are quiet beside the video's sound, and a machine that starts the
  // program slowly puts the track later into its output, so a window fixed at the output's start
  // would hold less of the track's louder part. The video's sound, further along in a song whose
  // verse repeats after 8 s, would match the track started a moment later once the video has
  // played 8 s: the video starts after the track, and the 10 s end before that.
  const auto track = std::find_if(files.begin(), files.end(), [](const std::string& f) { return f.ends_with("mp3"); });
  ASSERT_NE(track, files.end());
  const test_support::Pcm song = test_support::decodeToPcm(folder_.tmp() + "/" + *track);
  ASSERT_EQ(song.frequency, 44100);
  ASSERT_EQ(song.channels, 2);
  constexpr std::size_t kRate = 44100, kFrameBytes = 4;  // the output: 16-bit stereo at 44100 Hz
  constexpr std::size_t kLatestStart = 6 * kRate, kWindow = 10 * kRate;
  ASSERT_TRUE(eventually([&] { return fs::file_size(output()) >= (kLatestStart + kWindow) * kFrameBytes; }, kStateCeiling))
      << "the output holds less than " << (kLatestStart + kWindow) / kRate << " s";
  const std::vector<std::int16_t> played = test_support::readSamples(output());
  const std::vector<double> songChanges = program_sound::changes(program_sound::mono(song.samples, 2));
  auto matchFrom = [&](std::size_t from) {
    const std::vector<double> out = program_sound::changes(program_sound::mono(played, 2, from, kWindow));
    return program_sound::peakOf(program_sound::matchAtEachStart(out, songChanges, kLatestStart), kRate / 20);
  };
  const std::size_t from = std::max(matchFrom(0).offset, kRate) - kRate;
  const program_sound::Peak peak = matchFrom(from);
  std::cout << "the track started " << static_cast<double>(from + peak.offset) / kRate
            << " s into the output; from " << static_cast<double>(from) / kRate << " s on: match " << peak.match
            << ", elsewhere " << peak.elsewhere << "\n";
  EXPECT_GT(peak.match, 0.4) << "the output does not hold the track";
  EXPECT_LT(peak.elsewhere, peak.match / 3)
      << "no clear match: " << peak.match << " for the track started " << from + peak.offset
      << " frames into the output, and " << peak.elsewhere << " for a start at " << from + peak.elsewhereOffset
      << " frames";

  // SIGTERM closes it the orderly way: status 143, every temporary file gone.
  kill(pid_, SIGTERM);
  const std::optional<int> code = waitExit(pid_, 30s);
  ASSERT_TRUE(code) << "SIGTERM did not end the program";
  pid_ = -1;
  EXPECT_EQ(*code, 143);
  EXPECT_TRUE(folder_.tempFiles().empty());
}

TEST_F(WholeProgramTest, TheHideKeyShowsTheControlWindowWithItsLayoutAndHidesItAgain) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(showControlWindow());
  const Shot shot = screenshot();
  ASSERT_EQ(shot.width, kScreenWidth);
  expectControlWindowLayout(shot, origin_);
  // Fully opaque: no opacity left on the window, or the whole of it.
  const std::string opacity = property(control_, "_NET_WM_WINDOW_OPACITY");
  EXPECT_TRUE(opacity.find("not found") != std::string::npos || opacity.find("= 4294967295\n") != std::string::npos)
      << opacity;
  // The preview shows the video (through the buffer window's copies).
  long video = 0;
  EXPECT_TRUE(eventually(
      [&] {
        const Shot preview = screenshot(Geometry{screenX(10), screenY(15), 200, 200, true});
        video = 0;
        for (int y = 0; y < preview.height; y += 4)
          for (int x = 0; x < preview.width; x += 4) video += videoColoured(at(preview, x, y));
        return video > 500;
      },
      kStateCeiling))
      << "the preview does not show the video (" << video << " samples)";

  EXPECT_TRUE(toggleControlWindow(false)) << "the next press did not hide it";
}

TEST_F(WholeProgramTest, ClosingTheControlWindowEndsTheProgramWithItsFilesGone) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(eventually([&] { return folder_.tempFiles().size() == 2; }, kStateCeiling)) << "no track and video files";
  sendDeleteWindow(control_);
  const std::optional<int> code = waitExit(pid_, 30s);
  ASSERT_TRUE(code) << "closing the control window did not end the program";
  pid_ = -1;
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(folder_.tempFiles().empty());
}

// An audio driver that cannot open: one box, and after it the video background still runs.
TEST_F(WholeProgramTest, WithoutAudioOutputOneBoxAndTheVideoStillRuns) {
  pid_ = launch({MIRELVAXTO_EXE}, {"SDL_AUDIODRIVER=mirelvaxto-no-such-driver", "TMPDIR=" + folder_.tmp(),
                                   "MIRELVAXTO_CAMERA=lavfi:testsrc=size=320x240:rate=30"});
  ASSERT_GT(pid_, 0);
  const auto box = waitForWindow(pid_, "Error");
  ASSERT_TRUE(box) << "no box";
  EXPECT_EQ(windowsNamed(pid_, "Error").size(), 1u);
  sh("xdotool windowfocus --sync " + std::to_string(*box) + " key Return");
  ASSERT_TRUE(eventually([&] { return windowsNamed(pid_, "Error").empty(); }, kStateCeiling)) << "the box stayed";
  const auto display = waitForWindow(pid_, kDisplayCaption);
  ASSERT_TRUE(display);
  long video = 0;
  const bool runs = eventually(
      [&] {
        const Shot shot = screenshot();
        video = 0;
        for (int y = 0; y < shot.height; y += 8)
          for (int x = 0; x < shot.width; x += 8) video += videoColoured(at(shot, x, y));
        return video > 2000;
      },
      kStateCeiling);
  EXPECT_TRUE(runs) << "the display shows no video after the box (" << video << " samples)";
  EXPECT_TRUE(windowsNamed(pid_, "Error").empty()) << "a second box came";
}

// The counter and the frame source: three loud bursts on the recording input make the counter
// read "3"; with the frame-source box ticked each burst makes one frame and the timer none (the
// display changes only then).
TEST_F(WholeProgramTest, DisturbancesAreCountedAndWithTheBoxTickedMakeTheFrames) {
  // The bursts go into the quiet recording input once the box is ticked, these seconds ahead of
  // where the program reads it then: after the tick however long the start took.
  const std::vector<double> bursts = {2, 6, 10};
  constexpr double kInputSeconds = 300;
  const std::string input = folder_.path() + "/in.raw";
  ASSERT_NO_FATAL_FAILURE(start({}, recordingInput(kInputSeconds, {})));
  ASSERT_NO_FATAL_FAILURE(showControlWindow());
  const Geometry display = geometry(display_);
  // The lower part of the small display: the tag labels (which a timer hides) lie above it.
  const Geometry part{display.x, display.y + 120, display.width, display.height - 120, true};
  {
    const Shot a = screenshot(part);
    ASSERT_GT(a.width, 0);
    EXPECT_TRUE(eventually([&] { const Shot b = screenshot(part); return b.width > 0 && b.rgb != a.rgb; }, kStateCeiling))
        << "the timer makes no frames";
  }
  // The box's mark beside the mark of the placement box, which is ticked from the start: the
  // same once the box is ticked (from then on the frames wait for disturbances).
  auto marksAlike = [&] {
    const Shot s = screenshot(Geometry{screenX(485), screenY(260), 36, 45, true});
    if (s.width != 36) return std::optional<bool>();
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 16; ++x)
        if (at(s, 20 + x, y) != at(s, x, 25 + y)) return std::optional<bool>(false);
    return std::optional<bool>(true);
  };
  ASSERT_EQ(marksAlike(), false) << "the box looks ticked before the click";
  click(screenX(505 + 8), screenY(260 + 10));  // FrameSourceCheck
  ASSERT_TRUE(eventually([&] { return marksAlike() == true; }, kStateCeiling)) << "the box shows no tick";
  const std::optional<std::uintmax_t> reading = readPosition(input);
  ASSERT_TRUE(reading) << "the program does not read its recording input";
  const double reached = static_cast<double>(*reading) / (44100 * 2);
  ASSERT_LT(reached + bursts.back() + 1, kInputSeconds) << "the program has read " << reached << " s of its input";
  std::vector<double> inInput;
  for (double b : bursts) inInput.push_back(reached + b);
  ASSERT_TRUE(writeBursts(input, inInput));
  const auto written = Clock::now();

  // Changes of the display part, in seconds from the bursts' writing. The recording input is read
  // at the pace the machine keeps, so the bursts may come late: watched until a while after the
  // third.
  std::vector<double> changes, frames;
  auto now = [&] { return std::chrono::duration<double>(Clock::now() - written).count(); };
  Shot previous = screenshot(part);
  const double deadline = bursts.back() + static_cast<double>(kStateCeiling.count());
  double quietUntil = deadline;
  while (now() < std::min(deadline, quietUntil)) {
    std::this_thread::sleep_for(100ms);
    Shot next = screenshot(part);
    if (next.width == 0) continue;
    if (next.rgb != previous.rgb) {
      changes.push_back(now());
      // A frame caught half drawn shows as two changes close together: changes within a second
      // are one frame.
      if (frames.empty() || changes.back() - frames.back() > 1.0) frames.push_back(changes.back());
      if (frames.size() == bursts.size()) quietUntil = now() + 3;  // and nothing after it
    }
    previous = std::move(next);
  }
  std::ostringstream seen;
  for (double t : changes) seen << t << " ";
  EXPECT_EQ(frames.size(), bursts.size()) << "display changes at " << seen.str();

  // The counter's text, copied from the box as a user copies it.
  click(screenX(695 + 20), screenY(10 + 12));
  sh("xdotool key ctrl+a ctrl+c");
  EXPECT_EQ(clipboard(), "3");
}

// The background sources through the radio buttons, and a JPEG picture loaded with the button.
TEST_F(WholeProgramTest, TheSourceButtonsAndTheJpegLoaderFillThePreview) {
  const std::string jpeg = folder_.path() + "/green picture.jpg";
  {
    QImage green(64, 48, QImage::Format_RGB32);
    green.fill(qRgb(30, 200, 60));
    ASSERT_TRUE(green.save(QString::fromStdString(jpeg), "JPG", 95));
  }
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(showControlWindow());
  const Geometry preview{screenX(10), screenY(15), 200, 200, true};
  auto share = [&](const std::function<bool(const Rgb&)>& kind) {
    const Shot shot = screenshot(preview);
    long n = 0;
    for (int y = 0; y < shot.height; y += 2)
      for (int x = 0; x < shot.width; x += 2) n += kind(at(shot, x, y));
    return shot.width > 0 ? static_cast<double>(n) / ((shot.width / 2) * (shot.height / 2)) : 0.0;
  };
  // Grey, and not the black of an empty preview (the photograph's dark water is grey too).
  auto grey = [](const Rgb& c) { return std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8 && c.r > 2; };
  auto barGreen = [](const Rgb& c) { return c.g > c.r + 80 && c.g > c.b + 80; };
  auto loadedGreen = [](const Rgb& c) { return std::abs(c.r - 30) < 20 && std::abs(c.g - 200) < 20 && std::abs(c.b - 60) < 20; };

  // The frames copy the preview to the display (the lower part of the small display: the tag
  // labels lie above it): a source shown in the preview comes there too.
  const Geometry display = geometry(display_);
  long onDisplay = 0;
  auto reachesDisplay = [&](const std::function<bool(const Rgb&)>& kind, long least) {
    return eventually(
        [&] {
          const Shot shot = screenshot(display);
          onDisplay = 0;
          for (int y = 120; y < shot.height; y += 3)
            for (int x = 0; x < shot.width; x += 3) onDisplay += kind(at(shot, x, y));
          return onDisplay > least;
        },
        kStateCeiling);
  };

  EXPECT_TRUE(eventually([&] { return share(videoColoured) > 0.5; }, kStateCeiling)) << "the video is not in the preview";
  click(screenX(585 + 8), screenY(355 + 10));  // "картинка"
  EXPECT_TRUE(eventually([&] { return share(grey) > 0.8; }, kStateCeiling)) << "the photograph is not in the preview";
  EXPECT_TRUE(reachesDisplay(grey, 2000)) << "the photograph does not reach the display (" << onDisplay << ")";
  click(screenX(730 + 8), screenY(355 + 10));  // "Камера"
  EXPECT_TRUE(eventually([&] { return share(barGreen) > 0.05; }, kStateCeiling)) << "the test pattern is not in the preview";
  EXPECT_TRUE(reachesDisplay(barGreen, 200)) << "the test pattern does not reach the display (" << onDisplay << ")";
  click(screenX(665 + 8), screenY(355 + 10));  // "видео"
  EXPECT_TRUE(eventually([&] { return share(videoColoured) > 0.5; }, kStateCeiling)) << "the video did not come back";

  click(screenX(585 + 8), screenY(355 + 10));  // the photograph again, so that no video draws over it
  ASSERT_TRUE(eventually([&] { return share(grey) > 0.8; }, kStateCeiling));
  click(screenX(470 + 50), screenY(355 + 12));  // "загрузка JPG"
  const auto dialog = waitForWindow(pid_, "Open Dialog");
  ASSERT_TRUE(dialog) << "no file dialog";
  sh("xdotool windowfocus --sync " + std::to_string(*dialog) + " type --delay 20 '" + jpeg + "'");
  sh("xdotool key Return");
  EXPECT_TRUE(eventually([&] { return share(loadedGreen) > 0.9; }, kStateCeiling)) << "the chosen picture is not in the preview";
  EXPECT_TRUE(reachesDisplay(loadedGreen, 1000)) << "the chosen picture does not reach the display (" << onDisplay
                                                 << ")";
}

// A song chosen with "загрузка mp3" plays instead of the built-in track, and the two labels slide
// its title and artist across the display. Their text cannot be read from outside, but its length
// can: the labels are drawn in a fixed-width font on a black box as wide as the text, and the
// song's short title and long artist are far from the built-in track's.
TEST_F(WholeProgramTest, AChosenSongsTitleAndArtistComeOnTheDisplay) {
  // The song: a tone no note of the built-in track holds, so that it can be told apart in the output.
  constexpr double kToneHz = 1000;
  const std::string path = folder_.path() + "/tagged song.mp3";
  ASSERT_TRUE(program_sound::writeToneMp3(path, kToneHz, 0.4, 40));
  std::vector<std::uint8_t> song = readBytes(path);
  ASSERT_FALSE(song.empty());
  std::vector<std::uint8_t> tag(128, 0);
  auto put = [&](std::size_t at, const std::string& text) { std::copy(text.begin(), text.end(), tag.begin() + at); };
  put(0, "TAG");
  put(3, "Zz");                              // title
  put(33, "Test artist with a long name");  // artist
  tag[127] = 13;
  song.insert(song.end(), tag.begin(), tag.end());
  ASSERT_TRUE(test_support::writeFile(path, song));
  const test_support::Pcm tone = test_support::decodeToPcm(path);
  ASSERT_EQ(tone.frequency, 44100);
  constexpr std::size_t kRate = 44100, kPiece = 3 * kRate;
  const double toneLevel = program_sound::toneLevel(program_sound::mono(tone.samples, tone.channels, kRate, kPiece),
                                                    kToneHz, kRate);
  ASSERT_GT(toneLevel, 10000) << "the song holds no tone";
  const test_support::Pcm builtIn = test_support::decodeToPcm(std::string(MIRELVAXTO_MEDIA_DIR) + "/stream0.mp3");
  ASSERT_EQ(builtIn.channels, 2);
  auto outputFrames = [&] { return static_cast<std::size_t>(fs::file_size(output()) / 4); };  // 16-bit stereo

  ASSERT_NO_FATAL_FAILURE(start());
  const auto started = Clock::now();
  ASSERT_NO_FATAL_FAILURE(showControlWindow());
  // The labels stay a minute from the next start on; and a start while the built-in track's
  // labels still show (10 s from its start) would hide them instead, so that one is let pass.
  click(screenX(740 + 30), screenY(550 + 12));  // the tag delay edit
  sh("xdotool key ctrl+a type 60000");
  std::this_thread::sleep_until(started + 14s);
  click(screenX(570 + 50), screenY(520 + 12));  // "загрузка mp3"
  const auto dialog = waitForWindow(pid_, "Open Dialog");
  ASSERT_TRUE(dialog) << "no file dialog";
  sh("xdotool windowfocus --sync " + std::to_string(*dialog) + " type --delay 20 '" + path + "'");
  const std::size_t beforeChoice = outputFrames();
  sh("xdotool key Return");
  ASSERT_TRUE(eventually([&] { return windowsNamed(pid_, "Open Dialog").empty(); }, kStateCeiling));
  const std::size_t afterChoice = outputFrames();
  // The control window hidden again (and with it the video buffer window, which lies over the
  // labels' corner), and the display full-screen again, where the labels have room.
  ASSERT_TRUE(toggleControlWindow(false));
  click(kScreenWidth / 2, kScreenHeight / 2, 2);
  ASSERT_TRUE(eventually([&] { return geometry(display_).width == kScreenWidth; }, kStateCeiling));

  // The upper label (top 30) holds the title, the lower one (top 80) the artist; a label's box is
  // the longest run of black in a row across it.
  auto longestBlackRun = [](const Shot& shot, int y) {
    int best = 0, run = 0;
    for (int x = 0; x < shot.width; ++x) {
      run = at(shot, x, y) == Rgb{} ? run + 1 : 0;
      best = std::max(best, run);
    }
    return best;
  };
  int title = 0, artist = 0;
  const bool shown = eventually(
      [&] {
        const Shot shot = screenshot(Geometry{0, 0, kScreenWidth, 120, true});
        if (shot.width == 0) return false;
        title = longestBlackRun(shot, 31);
        artist = longestBlackRun(shot, 81);
        return title > 50 && title < 160 && artist > 380 && artist < 800;
      },
      kStateCeiling);
  EXPECT_TRUE(shown) << "label boxes " << title << " and " << artist << " pixels wide";

  // The output: before the choice the built-in track and no tone; after it the song's tone at the
  // song's level, and the built-in track no longer where it was. Where that is: the track's start
  // in the output, found in its first 10 s as the start test finds it, give or take 50 ms. Only
  // there: the video's sound (the same song further along, its beats and bars recurring) goes on
  // playing and matches the track a little at many other starts.
  ASSERT_TRUE(eventually([&] { return outputFrames() >= afterChoice + kRate / 2 + kPiece; }, kStateCeiling));
  const std::vector<double> out = program_sound::mono(test_support::readSamples(output()), 2);
  const std::vector<double> outChanges = program_sound::changes(out);
  const std::vector<double> trackChanges = program_sound::changes(program_sound::mono(builtIn.samples, 2));
  ASSERT_GE(out.size(), 10 * kRate);
  const program_sound::Peak trackStart = program_sound::peakOf(
      program_sound::matchAtEachStart(std::vector<double>(outChanges.begin(), outChanges.begin() + 10 * kRate),
                                      trackChanges, 6 * kRate),
      kRate / 20);
  ASSERT_GT(trackStart.match, 0.4) << "the built-in track did not play";
  ASSERT_GE(beforeChoice, kPiece);
  const std::size_t before = beforeChoice - kPiece, after = afterChoice + kRate / 2;
  const double trackBefore =
      program_sound::matchNear(outChanges, trackChanges, before, kPiece, trackStart.offset, kRate / 20);
  const double trackAfter =
      program_sound::matchNear(outChanges, trackChanges, after, kPiece, trackStart.offset, kRate / 20);
  auto piece = [&](std::size_t from) {
    return std::vector<double>(out.begin() + static_cast<std::ptrdiff_t>(from),
                               out.begin() + static_cast<std::ptrdiff_t>(from + kPiece));
  };
  const double toneBefore = program_sound::toneLevel(piece(before), kToneHz, kRate);
  const double toneAfter = program_sound::toneLevel(piece(after), kToneHz, kRate);
  std::cout << "track match " << trackBefore << " before the choice, " << trackAfter << " after; tone " << toneBefore
            << " before, " << toneAfter << " after, " << toneLevel << " in the song\n";
  EXPECT_GT(trackBefore, 0.4) << "the built-in track did not play before the choice";
  EXPECT_LT(toneBefore, toneLevel / 10);
  EXPECT_GT(toneAfter, toneLevel * 0.7) << "the chosen song does not play";
  EXPECT_LT(toneAfter, toneLevel * 1.15) << "the chosen song plays louder than it is";
  // The video's sound (the same music further along) matches up to about 0.13 there when its
  // beats happen to fall in line; the built-in track still playing under the song gives about 0.45.
  EXPECT_LT(trackAfter, 0.25) << "the built-in track still plays";
}

}  // namespace
