// The whole program, end to end: the real executable on Xvfb with SDL's disk audio (the output
// lands in a file, the recording input is read from one) and FFmpeg's test pattern as the camera,
// looked at from outside: its windows, their properties, keys and clicks, screenshots, the files
// it writes and its exit status.
#include <QImage>
#include <QString>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "tests/app/running_program.h"

namespace {
using namespace xvfb;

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

class WholeProgramTest : public RunningProgram {};

// A magenta or purple pixel: the built-in video's colours; the photograph is grey and the
// moving pictures are mostly orange and yellow.
bool videoColoured(const Rgb& c) { return c.r > c.g + 30 && c.b > c.g + 30; }

TEST_F(WholeProgramTest, StartsWithTheVideoMosaicTheMovingPicturesAndItsFiles) {
  ASSERT_NO_FATAL_FAILURE(start());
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

  // Tiles of the video frame fill the cells of the 6 x 6 grid (tiles 320 x 180 here): a cell is
  // a tile when nothing of it is left black and it holds the video's colours.
  const int cellW = kScreenWidth / 6, cellH = kScreenHeight / 6;
  int tiles = 0;
  Shot shot;
  const bool filled = eventually(
      [&] {
        shot = screenshot();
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
        return tiles >= 18;
      },
      10s);
  EXPECT_TRUE(filled) << tiles << " of 36 cells hold a tile of the video";

  // The two moving pictures: their most frequent opaque colours are drawn as they are.
  for (const char* picture : {"bitmap0.bmp", "bitmap1.bmp"}) {
    const std::vector<Rgb> colours = commonOpaqueColours(std::string(MIRELVAXTO_MEDIA_DIR) + "/" + picture, 3);
    long found = 0;
    for (const Rgb& c : colours) found += shot.countIn({0, 0, shot.width, shot.height, true}, c.r, c.g, c.b);
    EXPECT_GT(found, 200) << picture << " is not on the display";
  }

  // The track and the video were written to TMPDIR, and the track plays into the output file.
  const std::vector<std::string> files = folder_.tempFiles();
  auto has = [&](const std::string& ext) {
    return std::any_of(files.begin(), files.end(), [&](const std::string& f) {
      return f.rfind("tmp", 0) == 0 && f.size() > ext.size() + 3 && f.compare(f.size() - ext.size(), ext.size(), ext) == 0;
    });
  };
  EXPECT_TRUE(has("mp3"));
  EXPECT_TRUE(has("avi"));
  const std::vector<std::uint8_t> sound = readBytes(output());
  long loud = 0;
  for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
    const std::int16_t v = static_cast<std::int16_t>(sound[i] | sound[i + 1] << 8);
    loud += v > 1000 || v < -1000;
  }
  EXPECT_GT(loud, 44100) << "the output holds no music";

  // SIGTERM closes it the orderly way: status 143, every temporary file gone.
  kill(pid_, SIGTERM);
  const std::optional<int> code = waitExit(pid_, 30s);
  ASSERT_TRUE(code) << "SIGTERM did not end the program";
  pid_ = -1;
  EXPECT_EQ(*code, 143);
  EXPECT_TRUE(folder_.tempFiles().empty());
}

// What the control window shows at its places: the background of each control (a part of its face
// away from its text), and the window's own colour.
struct Swatch {
  const char* name;
  int x, y;  // in the client area
  Rgb colour;
};
constexpr Rgb kSky{166, 202, 240}, kYellow{255, 255, 0}, kGreen{0, 255, 0}, kTeal{0, 128, 128}, kBlue{0, 0, 255},
    kAqua{0, 255, 255}, kBlack{0, 0, 0}, kFace{147, 183, 191};
// Labels at 1 pixel in from their top-left corner, edits 4 in (inside the sunken edge, left of
// the centred text), check boxes at the top right of their face.
const Swatch kSwatches[] = {
    {"CounterLabel", 551, 16, kSky},           {"CounterEdit", 699, 14, kBlack},
    {"DivisionLabel", 621, 46, kSky},          {"DivisionEdit", 769, 44, kBlue},
    {"SourceWidthLabel", 511, 76, kSky},       {"SourceWidthEdit", 609, 74, kTeal},
    {"SourceHeightLabel", 666, 76, kSky},      {"SourceHeightEdit", 764, 74, kTeal},
    {"TimerPeriodLabel", 571, 106, kSky},      {"TimerPeriodEdit", 744, 104, kSky},
    {"RandomIntensityLabel", 571, 136, kSky},  {"RandomIntensityEdit", 744, 134, kSky},
    {"BlurLabel", 681, 166, kSky},             {"BlurEdit", 744, 164, kGreen},
    {"RandomFiltersCheck", 723, 201, kGreen},  {"GlowCheck", 803, 201, kGreen},
    {"FiltersCheck", 723, 226, kGreen},        {"NegativeCheck", 803, 226, kGreen},
    {"FrameSourceCheck", 803, 261, kTeal},     {"RandomPlacementCheck", 648, 286, kTeal},
    {"RandomSamplingCheck", 803, 286, kTeal},  {"BackgroundSourceHeading", 601, 321, kYellow},
    {"PicturesHeading", 536, 406, kYellow},    {"TwoPicturesCheck", 613, 431, kTeal},
    {"RotationCheck", 688, 431, kTeal},        {"PictureStepLabel", 701, 431, kSky},
    {"PictureStepEdit", 739, 429, kBlue},      {"PictureWidthLabel", 541, 461, kSky},
    {"PictureWidthEdit", 599, 459, kGreen},    {"PictureHeightLabel", 686, 461, kSky},
    {"PictureHeightEdit", 739, 459, kGreen},   {"SoundControlHeading", 591, 501, kYellow},
    {"TagDelayLabel", 586, 556, kSky},         {"TagDelayEdit", 744, 554, kAqua},
    {"window", 300, 400, kFace},               {"window", 20, 580, kFace},
};

TEST_F(WholeProgramTest, TheHideKeyShowsTheControlWindowWithItsLayoutAndHidesItAgain) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(showControlWindow());
  const Shot shot = screenshot();
  ASSERT_EQ(shot.width, kScreenWidth);
  for (const Swatch& s : kSwatches) {
    const Rgb c = at(shot, screenX(s.x), screenY(s.y));
    EXPECT_EQ(c, s.colour) << s.name << " at " << s.x << ", " << s.y << " shows (" << c.r << ", " << c.g << ", " << c.b
                           << ")";
  }
  // The preview shows the video (through the buffer window's copies).
  long video = 0;
  for (int y = 15; y < 215; y += 4)
    for (int x = 10; x < 210; x += 4) video += videoColoured(at(shot, screenX(x), screenY(y)));
  EXPECT_GT(video, 500) << "the preview does not show the video";

  EXPECT_TRUE(toggleControlWindow(false)) << "the next press did not hide it";
}

TEST_F(WholeProgramTest, ClosingTheControlWindowEndsTheProgramWithItsFilesGone) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(eventually([&] { return folder_.tempFiles().size() == 2; }, 10s)) << "no track and video files";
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
  ASSERT_TRUE(eventually([&] { return windowsNamed(pid_, "Error").empty(); }, 10s)) << "the box stayed";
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
      15s);
  EXPECT_TRUE(runs) << "the display shows no video after the box (" << video << " samples)";
  EXPECT_TRUE(windowsNamed(pid_, "Error").empty()) << "a second box came";
}

// The counter and the frame source: three loud bursts on the recording input make the counter
// read "3"; with the frame-source box ticked each burst makes one frame and the timer none (the
// display changes only then).
TEST_F(WholeProgramTest, DisturbancesAreCountedAndWithTheBoxTickedMakeTheFrames) {
  const std::vector<double> bursts = {20, 24, 28};
  ASSERT_NO_FATAL_FAILURE(start({}, recordingInput(50, bursts)));
  const auto started = Clock::now();
  ASSERT_NO_FATAL_FAILURE(showControlWindow());
  const Geometry display = geometry(display_);
  // The lower part of the small display: the tag labels (which a timer hides) lie above it.
  const Geometry part{display.x, display.y + 120, display.width, display.height - 120, true};
  {
    const Shot a = screenshot(part);
    std::this_thread::sleep_for(1s);
    const Shot b = screenshot(part);
    ASSERT_GT(a.width, 0);
    EXPECT_NE(a.rgb, b.rgb) << "the timer makes no frames";
  }
  click(screenX(505 + 8), screenY(260 + 10));  // FrameSourceCheck
  std::this_thread::sleep_for(500ms);
  ASSERT_LT(Clock::now() - started, std::chrono::seconds(static_cast<int>(bursts[0]) - 4))
      << "too slow to tick the box before the first disturbance";

  // Changes of the display part, in seconds from the start. The recording input is read at the
  // pace the machine keeps, so the bursts may come late: watched until a while after the third.
  std::vector<double> changes, frames;
  auto now = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
  Shot previous = screenshot(part);
  const double deadline = bursts.back() + 20;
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

  EXPECT_TRUE(eventually([&] { return share(videoColoured) > 0.5; }, 10s)) << "the video is not in the preview";
  click(screenX(585 + 8), screenY(355 + 10));  // "картинка"
  EXPECT_TRUE(eventually([&] { return share(grey) > 0.8; }, 10s)) << "the photograph is not in the preview";
  click(screenX(730 + 8), screenY(355 + 10));  // "Камера"
  EXPECT_TRUE(eventually([&] { return share(barGreen) > 0.05; }, 10s)) << "the test pattern is not in the preview";
  click(screenX(665 + 8), screenY(355 + 10));  // "видео"
  EXPECT_TRUE(eventually([&] { return share(videoColoured) > 0.5; }, 10s)) << "the video did not come back";

  click(screenX(585 + 8), screenY(355 + 10));  // the photograph again, so that no video draws over it
  ASSERT_TRUE(eventually([&] { return share(grey) > 0.8; }, 10s));
  click(screenX(470 + 50), screenY(355 + 12));  // "загрузка JPG"
  const auto dialog = waitForWindow(pid_, "Open Dialog");
  ASSERT_TRUE(dialog) << "no file dialog";
  sh("xdotool windowfocus --sync " + std::to_string(*dialog) + " type --delay 20 '" + jpeg + "'");
  sh("xdotool key Return");
  EXPECT_TRUE(eventually([&] { return share(loadedGreen) > 0.9; }, 10s)) << "the chosen picture is not in the preview";
  // And through the frames in the display.
  const Geometry display = geometry(display_);
  EXPECT_TRUE(eventually(
      [&] {
        const Shot shot = screenshot(display);
        long n = 0;
        for (int y = 120; y < shot.height; y += 3)
          for (int x = 0; x < shot.width; x += 3) n += loadedGreen(at(shot, x, y));
        return n > 1000;
      },
      10s))
      << "the chosen picture does not reach the display";
}

// A song chosen with "загрузка mp3" plays, and the two labels slide its title and artist across
// the display. Their text cannot be read from outside, but its length can: the labels are drawn
// in a fixed-width font on a black box as wide as the text, and the song's short title and long
// artist are far from the built-in track's.
TEST_F(WholeProgramTest, AChosenSongsTitleAndArtistComeOnTheDisplay) {
  std::vector<std::uint8_t> song = readBytes(std::string(MIRELVAXTO_MEDIA_DIR) + "/stream0.mp3");
  ASSERT_FALSE(song.empty());
  std::vector<std::uint8_t> tag(128, 0);
  auto put = [&](std::size_t at, const std::string& text) { std::copy(text.begin(), text.end(), tag.begin() + at); };
  put(0, "TAG");
  put(3, "Zz");                              // title
  put(33, "Test artist with a long name");  // artist
  tag[127] = 13;
  song.insert(song.end(), tag.begin(), tag.end());
  const std::string path = folder_.path() + "/tagged song.mp3";
  ASSERT_TRUE(test_support::writeFile(path, song));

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
  sh("xdotool key Return");
  ASSERT_TRUE(eventually([&] { return windowsNamed(pid_, "Open Dialog").empty(); }, 10s));
  // The control window hidden again (and with it the video buffer window, which lies over the
  // labels' corner), and the display full-screen again, where the labels have room.
  ASSERT_TRUE(toggleControlWindow(false));
  click(kScreenWidth / 2, kScreenHeight / 2, 2);
  ASSERT_TRUE(eventually([&] { return geometry(display_).width == kScreenWidth; }, 5s));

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
      15s);
  EXPECT_TRUE(shown) << "label boxes " << title << " and " << artist << " pixels wide";
}

}  // namespace
