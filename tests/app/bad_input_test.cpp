// Bad files through the program's three file loaders ("загрузка mp3", "загрузка AVI",
// "загрузка JPG"), end to end: the real program on Xvfb, each file chosen in the real file dialog
// by typing its path, one after another in one running program per loader. For every case the
// program keeps running and drawing frames, shows no box and no window of its own beyond its
// windows, and does what the music container, the video container and the still picture do with
// a chosen file. Files whose names are odd but whose content is sound must be used.
#include <QImage>
#include <QString>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "platform/gfx/bitmap.h"
#include "tests/app/running_program.h"
#include "tests/support/state_ceiling.h"
#include "tests/support/video_files.h"

// After gtest (through the fixture): Xlib's macros would clash with its names.
#include <X11/Xutil.h>

namespace {
using namespace xvfb;
using test_support::kStateCeiling;

enum class Loader { kMp3, kAvi, kJpg };

const char* loaderName(Loader l) { return l == Loader::kMp3 ? "mp3" : l == Loader::kAvi ? "AVI" : "JPG"; }
const char* extensionOf(Loader l) { return l == Loader::kMp3 ? "mp3" : l == Loader::kAvi ? "avi" : "jpg"; }

// What choosing a file leads to.
enum Outcome : unsigned {
  kUsed = 1,       // the track plays, the video shows, the picture shows
  kRefused = 2,    // taken from the dialog but unusable: what the loader does with such a file
  kNotChosen = 4,  // the dialog does not take the name (a folder opens in it); cancelled
};

std::string outcomeText(unsigned o) {
  std::string s;
  for (auto [bit, text] : {std::pair{kUsed, "used"}, {kRefused, "refused"}, {kNotChosen, "not chosen"}})
    if (o & bit) s += (s.empty() ? "" : " or ") + std::string(text);
  return s;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

// The files of the cases, made in a folder of the test's own.
class Files {
 public:
  explicit Files(std::string folder) : folder_(std::move(folder)) { fs::create_directories(folder_); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder_ + "/" + name;
    EXPECT_TRUE(test_support::writeFile(path, bytes)) << path;
    return path;
  }
  std::string name(const std::string& stem, Loader l) const { return stem + "." + extensionOf(l); }

  // The built-in track: a real MP3 with an ID3v2 tag at its start.
  const std::vector<std::uint8_t>& mp3() {
    if (mp3_.empty()) mp3_ = readBytes(std::string(MIRELVAXTO_MEDIA_DIR) + "/stream0.mp3");
    return mp3_;
  }
  // A 6-second AVI of raw frames, each of another colour, with a tone.
  const std::vector<std::uint8_t>& avi() {
    if (avi_.empty()) {
      const std::string path = folder_ + "/.made.avi";
      test_support::TestVideo v;
      v.frames = 150;
      v.framesPerSecond = 25;
      v.toneHz = 440;
      EXPECT_TRUE(test_support::writeTestVideo(path, v));
      avi_ = readBytes(path);
      fs::remove(path);
    }
    return avi_;
  }
  // A 64 x 48 JPEG of one colour, a new colour at each call (remembered for its path).
  std::vector<std::uint8_t> jpeg(Rgb* colour) {
    static const Rgb kColours[] = {{30, 200, 60}, {200, 40, 40}, {40, 60, 210}, {220, 200, 30}, {160, 40, 200},
                                   {30, 190, 190}, {240, 120, 20}, {100, 160, 40}, {90, 30, 120}};
    *colour = kColours[jpegs_++ % std::size(kColours)];
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(colour->r, colour->g, colour->b));
    const std::string path = folder_ + "/.made.jpg";
    EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG", 95));
    std::vector<std::uint8_t> bytes = readBytes(path);
    fs::remove(path);
    return bytes;
  }
  // A file of the loader's own type with sound content: what the loader is made for.
  std::string valid(const std::string& name, Loader l) {
    if (l == Loader::kMp3) return write(name, mp3());
    if (l == Loader::kAvi) return write(name, avi());
    Rgb c;
    const std::vector<std::uint8_t> bytes = jpeg(&c);
    const std::string path = write(name, bytes);
    colours_[path] = c;
    return path;
  }
  std::string jpegFile(const std::string& name) { return valid(name, Loader::kJpg); }
  // A 256 x 256 JPEG of noise: most of its bytes are scan data.
  std::vector<std::uint8_t> noisyJpeg() {
    QImage image(256, 256, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    const std::string path = folder_ + "/.made.jpg";
    EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG", 90));
    std::vector<std::uint8_t> bytes = readBytes(path);
    fs::remove(path);
    return bytes;
  }
  std::optional<Rgb> colourOf(const std::string& path) const {
    const auto it = colours_.find(path);
    return it == colours_.end() ? std::nullopt : std::optional<Rgb>(it->second);
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::vector<std::uint8_t> mp3_, avi_;
  int jpegs_ = 0;
  std::map<std::string, Rgb> colours_;
};

// A baseline JPEG whose frame header declares 65535 x 65535 pixels, with the scan data of a
// small picture after it.
std::vector<std::uint8_t> hugeJpeg(Files& f) {
  Rgb unused;
  std::vector<std::uint8_t> bytes = f.jpeg(&unused);
  for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      bytes[i + 5] = bytes[i + 6] = bytes[i + 7] = bytes[i + 8] = 0xFF;  // height, width
      break;
    }
  return bytes;
}

// An ID3v2.3 tag header claiming 256 MB (the largest size the header can give), a text frame
// claiming most of it, and a few KB of the track's audio frames after it.
std::vector<std::uint8_t> id3v2Claiming256MB(Files& f) {
  std::vector<std::uint8_t> out = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F,
                                   'T', 'I', 'T', '2', 0x0F, 0xFF, 0xFF, 0x00, 0, 0, 1, 'A', 'b'};
  const std::vector<std::uint8_t>& song = f.mp3();
  // The track's own tag is skipped: its size is in its header.
  const std::size_t tag = 10 + ((std::size_t{song[6]} << 21) | (std::size_t{song[7]} << 14) | (std::size_t{song[8]} << 7) | song[9]);
  out.insert(out.end(), song.begin() + static_cast<std::ptrdiff_t>(tag), song.begin() + static_cast<std::ptrdiff_t>(tag + 4096));
  return out;
}

// 128 bytes that are exactly an ID3v1 tag.
std::vector<std::uint8_t> id3v1Only() {
  std::vector<std::uint8_t> tag(128, 0);
  auto put = [&](std::size_t at, const std::string& text) { std::copy(text.begin(), text.end(), tag.begin() + static_cast<std::ptrdiff_t>(at)); };
  put(0, "TAG");
  put(3, "Only a tag");
  put(33, "Nobody");
  tag[127] = 13;
  return tag;
}

struct BadInput {
  const char* name;
  // Makes the file (or folder, or pipe) for a loader; its path.
  std::function<std::string(Files&, Loader)> make;
  unsigned mp3, avi, jpg;  // the outcomes each loader may give
  bool deleteOnceChosen = false;

  unsigned expected(Loader l) const { return l == Loader::kMp3 ? mp3 : l == Loader::kAvi ? avi : jpg; }
};

std::string pipeAt(const std::string& path) {
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

// One table for the three loaders. A folder opens in the dialog instead of being chosen, so the
// dialog is cancelled. A named pipe is a name the dialog takes; nobody writes to it. The MP3
// loader plays whatever FFmpeg finds sound in, so the AVI with its tone plays, and the video
// player shows whatever FFmpeg finds pictures in, so a JPEG shows as a one-picture video.
const BadInput kCases[] = {
    {"0 bytes", [](Files& f, Loader l) { return f.write(f.name("empty", l), {}); }, kRefused, kRefused, kRefused},
    {"1 byte", [](Files& f, Loader l) { return f.write(f.name("one", l), {0xFF}); }, kRefused, kRefused, kRefused},
    {"127 random bytes", [](Files& f, Loader l) { return f.write(f.name("r127", l), randomBytes(127, 127)); }, kRefused, kRefused, kRefused},
    {"128 random bytes", [](Files& f, Loader l) { return f.write(f.name("r128", l), randomBytes(128, 128)); }, kRefused, kRefused, kRefused},
    {"129 random bytes", [](Files& f, Loader l) { return f.write(f.name("r129", l), randomBytes(129, 129)); }, kRefused, kRefused, kRefused},
    {"128 bytes: an ID3v1 tag alone", [](Files& f, Loader l) { return f.write(f.name("tag only", l), id3v1Only()); }, kRefused, kRefused, kRefused},
    {"own type cut in the middle",
     [](Files& f, Loader l) {
       std::vector<std::uint8_t> b = l == Loader::kMp3 ? f.mp3() : l == Loader::kAvi ? f.avi() : f.noisyJpeg();
       b.resize(b.size() / 2);
       return f.write(f.name("half", l), b);
     },
     // What is there of a track or a video plays; half a picture is no picture.
     kUsed, kUsed, kRefused},
    {"an MP3 track", [](Files& f, Loader l) { return f.write(f.name("track mp3", l), f.mp3()); }, kUsed, kRefused, kRefused},
    {"an AVI video", [](Files& f, Loader l) { return f.write(f.name("video avi", l), f.avi()); }, kUsed, kUsed, kRefused},
    {"a JPEG picture", [](Files& f, Loader l) { return f.jpegFile(f.name("picture jpg", l)); }, kRefused, kUsed, kUsed},
    {"4 KB of random bytes", [](Files& f, Loader l) { return f.write(f.name("noise", l), randomBytes(4096, 4096)); }, kRefused, kRefused, kRefused},
    {"a directory",
     [](Files& f, Loader l) {
       const std::string path = f.folder() + "/" + f.name("a folder", l);
       fs::create_directories(path);
       return path;
     },
     kNotChosen, kNotChosen, kNotChosen},
    {"a named pipe nobody writes to", [](Files& f, Loader l) { return pipeAt(f.folder() + "/" + f.name("pipe", l)); }, kRefused, kRefused, kRefused},
    {"a file deleted once chosen", [](Files& f, Loader l) { return f.valid(f.name("short-lived", l), l); },
     // Read at once (the track, the picture) or a second later (the video).
     kUsed | kRefused, kRefused, kUsed | kRefused, true},
    {"name with spaces", [](Files& f, Loader l) { return f.valid(f.name("a name  with spaces ", l), l); }, kUsed, kUsed, kUsed},
    {"name with ' quotes", [](Files& f, Loader l) { return f.valid(f.name("it's 'quoted'", l), l); }, kUsed, kUsed, kUsed},
    {"name with \" quotes", [](Files& f, Loader l) { return f.valid(f.name("say \"hi\"", l), l); }, kUsed, kUsed, kUsed},
    {"Cyrillic name", [](Files& f, Loader l) { return f.valid(f.name("Огни над озером", l), l); }, kUsed, kUsed, kUsed},
    {"name with a leading dash", [](Files& f, Loader l) { return f.valid(f.name("-rf --help", l), l); }, kUsed, kUsed, kUsed},
    {"JPEG declaring 65535 x 65535", [](Files& f, Loader l) { return f.write(f.name("huge", l), hugeJpeg(f)); }, kRefused, kRefused, kRefused},
    {"ID3v2 tag claiming 256 MB", [](Files& f, Loader l) { return f.write(f.name("big tag", l), id3v2Claiming256MB(f)); },
     // The audio frames after the lying tag are not looked for 256 MB on.
     kRefused, kRefused, kRefused},
};

bool near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string text(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A colour of the test video's frames.
bool testVideoColoured(const Rgb& c) {
  for (int i = 0; i < 200; ++i) {
    const platform::Color v = test_support::testVideoColor(i);
    if (near(c, {platform::RedOf(v), platform::GreenOf(v), platform::BlueOf(v)}, 12)) return true;
  }
  return false;
}

class BadInputTest : public RunningProgram {
 protected:
  // Looks at the server from the test's own connection: with many tests sharing a loaded machine,
  // a tool started per look (xdotool, xprop, import) takes most of a second.
  class XLook {
   public:
    explicit XLook(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
      // A window may go between listing and looking at it: that error is no reason to end.
      XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XLook() {
      if (d_) XCloseDisplay(d_);
    }
    XLook(const XLook&) = delete;
    XLook& operator=(const XLook&) = delete;
    bool ok() const { return d_ != nullptr; }

    // The process's mapped top-level windows by title; tooltips and popup lists aside.
    std::multimap<std::string, ::Window> windows(pid_t pid) {
      std::multimap<std::string, ::Window> out;
      const Atom nameAtom = XInternAtom(d_, "_NET_WM_NAME", False);
      const std::set<std::uint32_t> transient = types({"_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                                       "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_COMBO"});
      eachShown(pid, [&](::Window w, std::uint32_t type, bool) {
        if (!transient.count(type)) out.emplace(property(w, nameAtom), w);
      });
      return out;
    }
    std::multiset<std::string> windowTitles(pid_t pid) {
      std::multiset<std::string> out;
      for (const auto& [title, w] : windows(pid)) out.insert(title);
      return out;
    }
    bool showing(pid_t pid, const std::string& title) { return windows(pid).count(title) > 0; }
    // Where the process's popup lists show (a file name completer's list): windows of their own
    // placing, tooltips aside.
    std::vector<Geometry> lists(pid_t pid) {
      const std::set<std::uint32_t> tooltip = types({"_NET_WM_WINDOW_TYPE_TOOLTIP"});
      std::vector<Geometry> out;
      eachShown(pid, [&](::Window w, std::uint32_t type, bool ownPlace) {
        if (ownPlace && !tooltip.count(type)) out.push_back(placeOf(w));
      });
      return out;
    }
    // A window's place on the screen; not viewable when it is not shown.
    Geometry placeOf(::Window w) {
      XWindowAttributes a;
      int x = 0, y = 0;
      ::Window child = 0;
      if (!XGetWindowAttributes(d_, w, &a) || a.map_state != IsViewable ||
          !XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child))
        return {};
      return Geometry{x, y, a.width, a.height, true};
    }

    // A part of the screen as RGB bytes, as XvfbFixture::screenshot gives it.
    Shot grab(const Geometry& g) {
      Shot s;
      XImage* image = XGetImage(d_, DefaultRootWindow(d_), g.x, g.y, static_cast<unsigned>(g.width),
                                static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
      if (!image) return s;
      s.width = g.width;
      s.height = g.height;
      s.rgb.resize(static_cast<std::size_t>(g.width) * g.height * 3);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
          const unsigned long p = XGetPixel(image, x, y);
          unsigned char* out = &s.rgb[(static_cast<std::size_t>(y) * g.width + x) * 3];
          out[0] = static_cast<unsigned char>(p >> 16), out[1] = static_cast<unsigned char>(p >> 8), out[2] = static_cast<unsigned char>(p);
        }
      XDestroyImage(image);
      return s;
    }

   private:
    std::set<std::uint32_t> types(std::initializer_list<const char*> names) {
      std::set<std::uint32_t> out;
      for (const char* t : names) out.insert(static_cast<std::uint32_t>(XInternAtom(d_, t, False)));
      return out;
    }
    // Calls fn with each mapped top-level window of the process, its first window type and whether
    // it places itself (override-redirect: menus, lists, tooltips).
    void eachShown(pid_t pid, const std::function<void(::Window, std::uint32_t, bool)>& fn) {
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &count)) return;
      const Atom pidAtom = XInternAtom(d_, "_NET_WM_PID", False), typeAtom = XInternAtom(d_, "_NET_WM_WINDOW_TYPE", False);
      for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, children[i], &a) || a.map_state != IsViewable) continue;
        if (property(children[i], pidAtom) != std::string(reinterpret_cast<const char*>(&pid), 4)) continue;
        const std::string type = property(children[i], typeAtom);
        std::uint32_t first = 0;
        if (type.size() >= 4) std::memcpy(&first, type.data(), 4);
        fn(children[i], first, a.override_redirect);
      }
      if (children) XFree(children);
    }
    // A property's bytes (32-bit items as 4 bytes each); empty when the window lacks it.
    std::string property(::Window w, Atom name) {
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      std::string out;
      if (XGetWindowProperty(d_, w, name, 0, 1024, False, AnyPropertyType, &type, &format, &items, &after, &data) ==
              Success && data) {
        if (format == 32) {
          for (unsigned long i = 0; i < items; ++i) {
            const auto v = static_cast<std::uint32_t>(reinterpret_cast<unsigned long*>(data)[i]);
            out.append(reinterpret_cast<const char*>(&v), 4);
          }
        } else {
          out.assign(reinterpret_cast<const char*>(data), items * static_cast<unsigned long>(format / 8));
        }
        XFree(data);
      }
      return out;
    }

    Display* d_;
  };

  // What one case did: the outcome, and a line for the report.
  struct Seen {
    unsigned outcome = 0;
    std::string what;
  };

  void runTable(Loader loader) {
    const auto begun = Clock::now();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(showControlWindow());
    display_at_ = geometry(display_);
    look_ = std::make_unique<XLook>(server_.display());
    ASSERT_TRUE(look_->ok());
    ASSERT_NO_FATAL_FAILURE(prepare(loader));
    own_ = look_->windowTitles(pid_);
    Files files(folder_.path() + "/files");
    std::printf("| case | %s loader | expected | time |\n|---|---|---|---|\n", loaderName(loader));
    int index = 0;
    for (const BadInput& c : kCases) {
      const auto caseBegun = Clock::now();
      SCOPED_TRACE(std::string(loaderName(loader)) + ": " + c.name);
      ++index;
      const unsigned expected = c.expected(loader);
      const Seen seen = runCase(loader, c, files);
      std::printf("| %s | %s | %s | %.1f s |\n", c.name, seen.what.c_str(), outcomeText(expected).c_str(),
                  std::chrono::duration<double>(Clock::now() - caseBegun).count());
      std::fflush(stdout);
      RecordProperty(std::string(loaderName(loader)) + "_case_" + std::to_string(index), std::string(c.name) + ": " + seen.what);
      EXPECT_TRUE(seen.outcome & expected) << seen.what << "; expected " << outcomeText(expected);
      if (HasFatalFailure()) return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    std::printf("%s loader: %zu cases in %.1f s\n", loaderName(loader), std::size(kCases), seconds);
  }

 private:
  void prepare(Loader loader) {
    // Filters on, a coin per picture, the negative among them: the display changes with every
    // frame, also when the picture in the preview is of one colour.
    for (const auto& [x, y] : {std::pair{610, 225}, {615, 200}, {735, 225}}) click(screenX(x + 8), screenY(y + 10));
    if (loader == Loader::kJpg) {
      // The still picture as the source, so that no video frame is drawn over the preview.
      click(screenX(585 + 8), screenY(355 + 10));
      ASSERT_TRUE(eventually(
          [&] {
            const Rgb c = previewColour();
            return std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8 && c.r > 2 && !white(c);
          },
          kStateCeiling))
          << "the photograph is not in the preview";
    } else if (loader == Loader::kMp3) {
      // The built-in video's sound would mix with the music: the AVI loader stops the video.
      click(screenX(470 + 50), screenY(330 + 12));
      const ::Window dialog = fileDialog();
      ASSERT_NE(dialog, 0u) << "no file dialog";
      // The Escape key goes to the dialog once it has the focus (a loaded machine may show the
      // dialog well before the focus reaches it), and again while the dialog stays, as a person
      // presses it again.
      ASSERT_TRUE(eventually(
          [&] {
            if (!look_->showing(pid_, "Open Dialog")) return true;
            sh("xdotool windowfocus --sync " + std::to_string(dialog) + " key Escape");
            return eventually([&] { return !look_->showing(pid_, "Open Dialog"); }, 10s);
          },
          kStateCeiling))
          << "the dialog stays";
    }
  }

  // The program's file dialog once it is there, or 0.
  ::Window fileDialog() {
    ::Window dialog = 0;
    eventually(
        [&] {
          const auto all = look_->windows(pid_);
          const auto it = all.find("Open Dialog");
          dialog = it == all.end() ? 0 : it->second;
          return dialog != 0;
        },
        kStateCeiling);
    return dialog;
  }

  Seen runCase(Loader loader, const BadInput& c, Files& files) {
    const unsigned expected = c.expected(loader);
    // The music before: stopped where the track must prove it plays, else playing, so that the
    // case shows whether the music stops.
    const bool musicBefore = expected != kUsed;
    if (loader == Loader::kMp3) {
      const std::uintmax_t clicked = fs::file_size(output());
      click(musicBefore ? screenX(680 + 30) : screenX(745 + 30), screenY(520 + 12));  // "I>" or "[o]"
      EXPECT_TRUE(eventually([&] { return musicPlays(clicked) == musicBefore; }, kStateCeiling))
          << (musicBefore ? "the music did not start" : "the music did not stop");
    }
    const Rgb pictureBefore = loader == Loader::kJpg ? previewColour() : Rgb{};
    const std::string path = c.make(files, loader);
    const bool accepted = choose(loader, path);
    if (c.deleteOnceChosen) fs::remove(path);

    // Each loader is judged once what it shows is what the case expects, or at the ceiling on
    // what it shows then.
    const Shot frameA = look_->grab(display_at_);
    Seen seen;
    if (loader == Loader::kMp3) {
      // The last second of output, all of it written after the choice.
      const std::uintmax_t from = fs::file_size(output());
      bool plays = false;
      auto outcome = [&]() -> unsigned { return accepted ? (plays ? kUsed : kRefused) : (plays ? kNotChosen : 0u); };
      eventually(
          [&] {
            const std::optional<bool> now = musicPlays(from);
            if (now) plays = *now;
            return now && (outcome() & expected);
          },
          kStateCeiling);
      seen.what = !accepted ? "dialog keeps the name, cancelled; " : "";
      if (accepted && plays) seen.outcome = kUsed, seen.what += musicBefore ? "plays (old track freed first)" : "the track plays";
      else if (accepted) seen.outcome = kRefused, seen.what += musicBefore ? "music stops" : "silent";
      else if (plays) seen.outcome = kNotChosen, seen.what += "music goes on";
      else seen.what += "FAULT: music stopped";
    } else if (loader == Loader::kJpg) {
      // The picture is read and shown as the choice is taken; the program has gone on past it once
      // it has drawn two frames more (before that, the previous picture in the preview tells
      // nothing).
      framesDrawnSince(frameA, 2);
      const std::optional<Rgb> own = files.colourOf(path);
      Rgb after;
      auto outcome = [&]() -> unsigned {
        if (accepted && own && near(after, *own, 16)) return kUsed;
        return near(after, pictureBefore, 6) ? (accepted ? kRefused : kNotChosen) : 0u;
      };
      eventually(
          [&] {
            after = previewColour();
            return (outcome() & expected) != 0;
          },
          kStateCeiling);
      seen.what = !accepted ? "dialog keeps the name, cancelled; " : "";
      seen.outcome = outcome();
      if (seen.outcome == kUsed) seen.what += "the picture shows";
      else if (seen.outcome) seen.what += "previous picture stays";
      else seen.what += "FAULT: preview shows " + text(after) + ", before " + text(pictureBefore);
    } else {
      // The chosen video starts after the container's two waits of a second, and the buffer scans
      // for its picture 100 ms after them: the preview is looked at every 400 ms until it shows the
      // video running (two looks of its colours that differ) or the picture. That no video comes
      // can only be seen once those waits are over: the preview white at two looks from 2.6 s
      // after the choice on, the program's own start time with some to spare.
      const auto chosen = Clock::now();
      const std::optional<Rgb> own = files.colourOf(path);
      Rgb a, b = previewColour();
      Clock::time_point aAt, bAt = Clock::now();
      bool video = false, picture = false;
      auto outcome = [&]() -> unsigned {
        video = testVideoColoured(a) && testVideoColoured(b) && !near(a, b, 3);
        picture = own && near(a, *own, 16) && near(b, *own, 16);
        if (accepted && (video || picture)) return kUsed;
        if (white(a) && white(b) && aAt - chosen >= 2600ms) return accepted ? kRefused : kNotChosen;
        return 0u;
      };
      eventually(
          [&] {
            a = b, aAt = bAt;
            b = previewColour(), bAt = Clock::now();
            return (outcome() & expected) != 0;
          },
          kStateCeiling, 400ms);
      seen.what = !accepted ? "dialog keeps the name, cancelled; " : "";
      seen.outcome = outcome();
      if (seen.outcome == kUsed) seen.what += video ? "the video plays" : "shows as a one-picture video";
      else if (seen.outcome) seen.what += "no video: preview white (the buffer's own background)";
      else seen.what += "FAULT: preview shows " + text(a) + " then " + text(b);
    }
    const Shot frameB = look_->grab(display_at_);

    // Still running, still drawing, no box, no window beyond its own.
    const std::optional<int> exited = waitExit(pid_, 0ms);
    if (exited) {
      pid_ = -1;
      ADD_FAILURE() << "the program ended with " << *exited;
      seen.outcome = 0;
      seen.what = "FAULT: the program ended with " + std::to_string(*exited);
      return seen;
    }
    auto fault = [&](const std::string& what) {
      ADD_FAILURE() << what;
      seen.outcome = 0;
      seen.what += "; FAULT: " + what;
    };
    // A loaded machine may draw slowly: a few seconds for the next frame.
    if (frameA.width == 0 || (frameA.rgb == frameB.rgb && !eventually([&] { return look_->grab(display_at_).rgb != frameA.rgb; }, kStateCeiling)))
      fault("the display stopped drawing frames");
    if (look_->showing(pid_, "Error")) fault("a box");
    // Its own windows: those it showed before the first case (the buffer window may come back).
    for (const std::string& w : look_->windowTitles(pid_))
      if (!own_.count(w) && w != kBufferCaption) fault("a window \"" + w + "\"");
    if (HasFatalFailure()) return seen;
    // A box or dialog left open would hold the next case.
    if (look_->showing(pid_, "Open Dialog")) {
      sh("xdotool key Escape");
      fault("the file dialog stayed open");
    }
    return seen;
  }

  // Opens the loader's dialog, types the path and presses Return; false when the dialog did not
  // take the name (it is then cancelled).
  bool choose(Loader loader, const std::string& path) {
    const int y = loader == Loader::kMp3 ? 520 : loader == Loader::kAvi ? 330 : 355;
    const int x = loader == Loader::kMp3 ? 570 : 470;
    click(screenX(x + 50), screenY(y + 12));
    const ::Window dialog = fileDialog();
    EXPECT_NE(dialog, 0u) << "no file dialog";
    if (!dialog) return false;
    // A name of keyboard characters is typed (from a file: no shell quoting stands between the name
    // and the keys); any other is pasted, as a user pastes a name the keyboard cannot type. The
    // name is read back (copied as a user copies it) and entered again when it came wrong: a slow
    // program (a sanitizer build) may take a key as its name completer's list comes up.
    const bool ascii = std::all_of(path.begin(), path.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    const std::string typed = folder_.path() + "/typed.txt";
    test_support::writeFile(typed, std::vector<std::uint8_t>(path.begin(), path.end()));
    for (int attempt = 0; attempt < 3; ++attempt) {
      const auto pasted = ascii ? nullptr : copyToClipboard(path);
      sh("xdotool windowfocus --sync " + std::to_string(dialog) + " key ctrl+a " +
         (ascii ? "type --delay 8 --file " + typed : std::string("ctrl+v")));
      sh("xdotool key ctrl+a ctrl+c");
      if (clipboard() == path) break;
    }
    // Return: the dialog takes the name and closes, or opens the folder of that name and keeps it;
    // pressed again when it showed nothing, or only the name completer's list coming or going
    // (the list may have taken it).
    for (int i = 0; i < 2; ++i) {
      const KeyTaken taken = pressInDialog(dialog, "Return");
      if (taken == KeyTaken::kDialogGone) return true;
      if (taken == KeyTaken::kDialogChanged) break;
    }
    // Escape: it closes the dialog, or the completer's list when that shows.
    for (int i = 0; i < 3 && look_->showing(pid_, "Open Dialog"); ++i) pressInDialog(dialog, "Escape");
    EXPECT_FALSE(look_->showing(pid_, "Open Dialog")) << "the dialog stays";
    return false;
  }

  // What a key pressed in the file dialog did, as a person watching the screen sees it.
  enum class KeyTaken { kDialogGone, kDialogChanged, kListChanged, kNothingSeen };
  // Presses a key in the file dialog and waits until the dialog has gone or the screen shows that
  // the key was taken: the completer's list came or went, or the dialog shows something else
  // outside the list (more than its blinking text cursor). Nothing seen at the ceiling.
  KeyTaken pressInDialog(::Window dialog, const std::string& key) {
    const std::vector<Geometry> listsBefore = look_->lists(pid_);
    const Geometry place = look_->placeOf(dialog);
    const Shot before = look_->grab(place);
    sh("xdotool key " + key);
    KeyTaken taken = KeyTaken::kNothingSeen;
    eventually(
        [&] {
          if (!look_->showing(pid_, "Open Dialog")) return taken = KeyTaken::kDialogGone, true;
          std::vector<Geometry> listed = look_->lists(pid_);
          const bool listChanged = listed.size() != listsBefore.size();
          const Shot now = look_->grab(place);
          listed.insert(listed.end(), listsBefore.begin(), listsBefore.end());
          if (now.width == before.width && differingOutside(before, now, place, listed) * 100 > place.width * place.height)
            return taken = KeyTaken::kDialogChanged, true;
          if (listChanged) return taken = KeyTaken::kListChanged, true;
          return false;
        },
        kStateCeiling);
    // A dialog that went while it was being looked at is gone, whatever the look saw.
    return look_->showing(pid_, "Open Dialog") ? taken : KeyTaken::kDialogGone;
  }
  // The pixels that differ between two pictures of the screen at `place`, those within `skip`
  // aside.
  static long differingOutside(const Shot& a, const Shot& b, const Geometry& place, const std::vector<Geometry>& skip) {
    long n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const int sx = place.x + x, sy = place.y + y;
        if (std::any_of(skip.begin(), skip.end(), [&](const Geometry& g) {
              return sx >= g.x && sx < g.x + g.width && sy >= g.y && sy < g.y + g.height;
            }))
          continue;
        n += !(at(a, x, y) == at(b, x, y));
      }
    return n;
  }

  // The colour at the middle of the preview picture.
  Rgb previewColour() {
    const Shot s = look_->grab(Geometry{screenX(10 + 90), screenY(15 + 90), 20, 20, true});
    if (s.width != 20) return {-1, -1, -1};
    long r = 0, g = 0, b = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const Rgb c = at(s, x, y);
        r += c.r, g += c.g, b += c.b;
      }
    return {static_cast<int>(r / 400), static_cast<int>(g / 400), static_cast<int>(b / 400)};
  }
  static bool white(const Rgb& c) { return c.r > 245 && c.g > 245 && c.b > 245; }

  // Whether the music plays now, once a second of output has been written after the byte `after`:
  // both halves of the last second loud, or both not (none while it changes).
  std::optional<bool> musicPlays(std::uintmax_t after) {
    constexpr std::uintmax_t kHalf = 22050 * 4;
    const std::uintmax_t size = fs::file_size(output()) & ~std::uintmax_t{3};
    if (size < after + 2 * kHalf) return std::nullopt;
    const bool first = loud(size - 2 * kHalf, kHalf), second = loud(size - kHalf, kHalf);
    return first == second ? std::optional<bool>(first) : std::nullopt;
  }
  // Waits until the display has drawn `frames` frames after it showed `from` (each frame changes
  // it); false at the ceiling.
  bool framesDrawnSince(Shot from, int frames) {
    for (int i = 0; i < frames; ++i) {
      const bool drawn = eventually(
          [&] {
            Shot now = look_->grab(display_at_);
            if (now.width == 0 || now.rgb == from.rgb) return false;
            from = std::move(now);
            return true;
          },
          kStateCeiling, 20ms);
      if (!drawn) return false;
    }
    return true;
  }

  // Music in `bytes` of output from the byte `from` on: a tenth of the samples far from silence.
  bool loud(std::uintmax_t from, std::uintmax_t bytes) {
    std::vector<std::int16_t> s = test_support::readSamples(output(), static_cast<std::size_t>(from & ~std::uintmax_t{3}));
    s.resize(std::min<std::size_t>(s.size(), static_cast<std::size_t>(bytes / 2)));
    const auto n = std::count_if(s.begin(), s.end(), [](std::int16_t v) { return v > 1000 || v < -1000; });
    return !s.empty() && n * 10 > static_cast<long>(s.size());
  }

  Geometry display_at_;
  std::unique_ptr<XLook> look_;
  std::multiset<std::string> own_;
};

TEST_F(BadInputTest, TheMp3LoaderStopsTheMusicForBadFilesAndPlaysOddlyNamedTracks) { runTable(Loader::kMp3); }

TEST_F(BadInputTest, TheAviLoaderShowsNoVideoForBadFilesAndPlaysOddlyNamedVideos) { runTable(Loader::kAvi); }

TEST_F(BadInputTest, TheJpgLoaderKeepsThePreviousPictureForBadFilesAndShowsOddlyNamedPictures) {
  runTable(Loader::kJpg);
}

}  // namespace
