#pragma once
// The real executable on a real X server (Xvfb), looked at from outside: X tools (xdotool, xprop,
// xwininfo, ImageMagick's import) find its windows, read their properties, press keys and take
// screenshots.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/command_output.h"

// After gtest: Xlib's macros (None, Bool ...) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace xvfb {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline bool haveTool(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Whether an inherited variable (NAME=value) is one of `names`: a NAME, or a prefix as NAME*.
inline bool namedIn(const std::string& entry, const std::vector<std::string>& names) {
  const std::string name = entry.substr(0, entry.find('='));
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    return n.ends_with('*') ? name.compare(0, n.size() - 1, n, 0, n.size() - 1) == 0 : name == n;
  });
}

// Starts a program with extra environment variables (NAME=value, replacing inherited ones), the
// inherited variables named in `unset` removed, and its standard output and error into `output`
// when one is given; returns its pid (or -1).
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const std::vector<std::string>& unset = {}, const std::string& output = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = namedIn(entry, unset);
    for (const std::string& x : extraEnv)
      if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// Waits for a child to end; its wait status, or nothing when it is still running at the limit.
inline std::optional<int> waitStatus(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

// Waits for a child to end; its exit code (128 + the signal when a signal ended it), or nothing
// when it is still running at the limit.
inline std::optional<int> waitExit(pid_t pid, std::chrono::milliseconds limit) {
  const std::optional<int> status = waitStatus(pid, limit);
  if (!status) return std::nullopt;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

inline void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!waitExit(pid, 5000ms)) {
    kill(pid, SIGKILL);
    waitExit(pid, 5000ms);
  }
}

// A virtual X server on a display number of its own, black root window.
class XServer {
 public:
  // screen: Xvfb's screen as WIDTHxHEIGHTxDEPTH. Tests run side by side, each with its own
  // server. Letting Xvfb pick the lowest free number hands a new server the number of one that is
  // still shutting down, whose exit then takes the new server's socket with it; numbers spread
  // by process id keep them apart, and a number in use makes Xvfb exit, so the next one is tried.
  bool start(const std::string& screen) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      const int number = 100 + static_cast<int>((getpid() * 7919L + attempt * 131L) % 30000);
      if (startOnce(screen, number) && holdsDisplay()) return true;
      stop(pid_);
      pid_ = -1;
    }
    return false;
  }
  ~XServer() { stop(pid_); }
  const std::string& display() const { return display_; }
  // Ends the server, as the end of a session does, under whatever still runs on it.
  void end() {
    stop(pid_);
    pid_ = -1;
  }

 private:
  // Starts Xvfb on the display and waits until it listens (it writes the number when ready).
  bool startOnce(const std::string& screen, int wanted) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    // -noreset: without it the server resets when its last client leaves (our own check below),
    // and a program connecting during that reset is refused.
    pid_ = spawn({"Xvfb", ":" + std::to_string(wanted), "-displayfd", fd, "-screen", "0", screen, "-br", "-nolisten", "tcp",
                  "-noreset"},
                 {});
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = Clock::now() + 20s;
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 100) > 0) {
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<std::size_t>(n));
      }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return false;
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  // Our server still runs, answers on the display and has no windows yet.
  bool holdsDisplay() {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    const bool empty = XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) && count == 0;
    if (children) XFree(children);
    XCloseDisplay(d);
    std::this_thread::sleep_for(100ms);
    return empty && waitpid(pid_, nullptr, WNOHANG) == 0;
  }

  pid_t pid_ = -1;
  std::string display_;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};

// Holds the CLIPBOARD selection with a text until destroyed or until another client copies, as
// the program a user copied from does: a paste then gets the text byte for byte, whatever the
// keyboard map can type.
class ClipboardOffer {
 public:
  ClipboardOffer(const std::string& display, std::string text) : text_(std::move(text)) {
    d_ = XOpenDisplay(display.c_str());
    if (!d_) return;
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    targets_ = XInternAtom(d_, "TARGETS", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    plain_ = XInternAtom(d_, "text/plain;charset=utf-8", False);
    XSetSelectionOwner(d_, clipboard_, w_, CurrentTime);
    XSync(d_, False);
    if (XGetSelectionOwner(d_, clipboard_) != w_) return;
    serving_ = std::thread([this] { serve(); });
  }
  ClipboardOffer(const ClipboardOffer&) = delete;
  ClipboardOffer& operator=(const ClipboardOffer&) = delete;
  ~ClipboardOffer() {
    stop_ = true;
    if (serving_.joinable()) serving_.join();
    if (!d_) return;
    XDestroyWindow(d_, w_);
    XCloseDisplay(d_);
  }

 private:
  void serve() {
    while (!stop_) {
      if (!XPending(d_)) {
        std::this_thread::sleep_for(5ms);
        continue;
      }
      XEvent e;
      XNextEvent(d_, &e);
      if (e.type == SelectionClear) return;
      if (e.type != SelectionRequest) continue;
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      reply.xselection.property = None;
      const Atom into = r.property == None ? r.target : r.property;
      if (r.target == targets_) {
        Atom list[] = {targets_, utf8_, plain_};
        XChangeProperty(d_, r.requestor, into, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(list), 3);
        reply.xselection.property = into;
      } else if (r.target == utf8_ || r.target == plain_) {
        XChangeProperty(d_, r.requestor, into, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
        reply.xselection.property = into;
      }
      XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
      XFlush(d_);
    }
  }

  std::string text_;
  Display* d_ = nullptr;
  Window w_ = 0;
  Atom clipboard_ = 0, targets_ = 0, utf8_ = 0, plain_ = 0;
  std::atomic<bool> stop_{false};
  std::thread serving_;
};

// The environment a started program gets: variables set (NAME=value) and inherited ones removed
// (NAME, or a prefix as NAME*).
struct Environment {
  std::vector<std::string> set;
  std::vector<std::string> unset;
};

// Missing tools fail the test: a skipped test would pass a run that proved nothing.
inline void requireTools(const std::vector<const char*>& tools) {
  for (const char* tool : tools) ASSERT_TRUE(haveTool(tool)) << tool << " is missing; tools/install-deps.sh installs it";
}

class XvfbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(requireTools({"Xvfb", "xdotool", "xprop", "xwininfo", "import", "timeout"}));
    ASSERT_TRUE(server_.start(screen_));
    xDisplay_ = server_.display();
  }

  // Runs an X tool against the server; a tool that hangs is killed after 20 s, so it cannot hang
  // the suite (its output then is whatever it wrote, and the caller's checks fail).
  std::string sh(const std::string& command) {
    const std::string full =
        "DISPLAY=" + xDisplay_ + " LC_ALL=C.UTF-8 timeout -k 5 20 " + command + " 2>/dev/null";
    return test_support::commandOutput(full);
  }

  // What the program gets on this display besides the test's own variables. SDL's dummy audio
  // opens output and recording without a file, so no start-up box holds the control window back.
  virtual Environment programEnvironment() {
    return {{"DISPLAY=" + xDisplay_, "QT_QPA_PLATFORM=xcb", "LC_ALL=C.UTF-8", "SDL_AUDIODRIVER=dummy"}, {}};
  }

  // Starts the program on the display; extra variables (NAME=value) add to or replace the defaults.
  pid_t launch(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    Environment env = programEnvironment();
    for (const std::string& x : extraEnv) {
      const std::string name = x.substr(0, x.find('=') + 1);
      std::erase_if(env.set, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
      env.set.push_back(x);
    }
    return spawn(args, env.set, env.unset);
  }

  // The windows of a process (by _NET_WM_PID) whose _NET_WM_NAME is `name`.
  std::vector<unsigned long> windowsNamed(pid_t pid, const std::string& name) {
    std::vector<unsigned long> out;
    std::istringstream ids(sh("xdotool search --pid " + std::to_string(pid)));
    for (std::string id; ids >> id;) {
      const std::string prop = sh("xprop -id " + id + " _NET_WM_NAME");
      if (prop.find("= \"" + name + "\"") != std::string::npos) out.push_back(std::stoul(id));
    }
    return out;
  }

  std::optional<unsigned long> waitForWindow(pid_t pid, const std::string& name) {
    const auto end = Clock::now() + 30s;
    while (Clock::now() < end) {
      const std::vector<unsigned long> w = windowsNamed(pid, name);
      if (!w.empty() && geometry(w[0]).viewable) return w[0];
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  Geometry geometry(unsigned long window) {
    Geometry g;
    std::istringstream in(sh("xwininfo -id " + std::to_string(window)));
    for (std::string line; std::getline(in, line);) {
      auto value = [&](const char* key) { return std::atoi(line.substr(line.find(key) + std::strlen(key)).c_str()); };
      if (line.find("Absolute upper-left X:") != std::string::npos) g.x = value("X:");
      else if (line.find("Absolute upper-left Y:") != std::string::npos) g.y = value("Y:");
      else if (line.find("Width:") != std::string::npos) g.width = value("Width:");
      else if (line.find("Height:") != std::string::npos) g.height = value("Height:");
      else if (line.find("Map State: IsViewable") != std::string::npos) g.viewable = true;
    }
    return g;
  }

  // A screenshot of the root window as RGB bytes.
  struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool blackIn(const Geometry& g) const {
      for (int y = std::max(0, g.y); y < std::min(height, g.y + g.height); ++y)
        for (int x = std::max(0, g.x); x < std::min(width, g.x + g.width); ++x) {
          const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
          if (rgb[i] || rgb[i + 1] || rgb[i + 2]) return false;
        }
      return true;
    }
    // The number of pixels of one colour within the rectangle.
    long countIn(const Geometry& g, unsigned char r, unsigned char gr, unsigned char b) const {
      long n = 0;
      for (int y = std::max(0, g.y); y < std::min(height, g.y + g.height); ++y)
        for (int x = std::max(0, g.x); x < std::min(width, g.x + g.width); ++x) {
          const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
          n += rgb[i] == r && rgb[i + 1] == gr && rgb[i + 2] == b;
        }
      return n;
    }
  };

  // The whole screen, or a part of it (its pixels then start at the part's top-left corner).
  Shot screenshot(std::optional<Geometry> part = std::nullopt) {
    const std::string path = ::testing::TempDir() + "mirelvaxto_shot_" + std::to_string(getpid()) + ".ppm";
    const std::string crop = part ? " -crop " + std::to_string(part->width) + "x" + std::to_string(part->height) + "+" +
                                        std::to_string(part->x) + "+" + std::to_string(part->y) + " +repage"
                                  : "";
    captureScreen(crop + " -depth 8 " + path);
    Shot s;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> s.width >> s.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || s.width <= 0 || s.height <= 0) return Shot{};
    s.rgb.resize(static_cast<std::size_t>(s.width) * s.height * 3);
    in.read(reinterpret_cast<char*>(s.rgb.data()), static_cast<std::streamsize>(s.rgb.size()));
    std::remove(path.c_str());
    if (!in) return Shot{};
    return s;
  }

  // Writes a picture of the whole screen through ImageMagick: `options` are its operations on the
  // picture and, last, the file to write.
  virtual void captureScreen(const std::string& options) { sh("import -window root" + options); }

  // Asks a window to close as a window manager's close button does.
  void sendDeleteWindow(unsigned long window) {
    Display* d = XOpenDisplay(xDisplay_.c_str());
    ASSERT_NE(d, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
  }

  // Puts a text on the clipboard as copying it in another program does; it stays there while the
  // result lives.
  std::unique_ptr<ClipboardOffer> copyToClipboard(const std::string& text) {
    return std::make_unique<ClipboardOffer>(xDisplay_, text);
  }

  // The text on the clipboard (the CLIPBOARD selection as UTF-8), as another program pastes it;
  // empty when nobody owns it or it does not come within 5 s.
  std::string clipboard() {
    Display* d = XOpenDisplay(xDisplay_.c_str());
    if (!d) return {};
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(d, "MIRELVAXTO_PASTE", False);
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False), property, w,
                      CurrentTime);
    XFlush(d);
    std::string text;
    const auto end = Clock::now() + 5s;
    while (Clock::now() < end) {
      if (!XPending(d)) {
        std::this_thread::sleep_for(20ms);
        continue;
      }
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != SelectionNotify) continue;
      if (e.xselection.property == property) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, property, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success && data) {
          text.assign(reinterpret_cast<const char*>(data), count);
          XFree(data);
        }
      }
      break;
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return text;
  }

  // Clicks (or double-clicks) the left button at a place on the screen.
  void click(int x, int y, int times = 1) {
    // No --sync: it waits for the pointer to move, for ever when it is there already.
    sh("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click --repeat " +
       std::to_string(times) + " --delay 80 1");
  }

  std::string screen_ = "1280x1024x24";  // set before SetUp for another screen
  XServer server_;
  std::string xDisplay_;  // the display the X tools and the program use: the server's, or another one's

};

}  // namespace xvfb
