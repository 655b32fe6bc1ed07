#pragma once
// The real executable on a desktop as people run it, started anew by each test: a window manager
// (openbox) with a 40-pixel panel at the top of a 1366 x 768 screen, or a Wayland compositor
// (weston) with XWayland, and a PulseAudio sound server whose sink's monitor the test records.
// Every piece runs in the test's own folder (home, runtime folder, configuration), so nothing
// the machine's user has set up is read and nothing reaches the user's own servers.
#include <sys/stat.h>

#include "tests/app/running_program.h"

// After gtest and Xlib, as the fixture includes them.
#include <X11/Xutil.h>

namespace desktop {
using namespace std::chrono_literals;
using xvfb::Clock;
using xvfb::Environment;
using xvfb::Rgb;
namespace fs = std::filesystem;

constexpr int kScreenWidth = 1366, kScreenHeight = 768, kPanelHeight = 40;
constexpr Rgb kPanelColour{32, 48, 80};
constexpr int kRate = 44100;  // the sound server's rate: the program's too, so nothing is resampled

inline bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a tool to its end with the given environment, its output and errors into `log`; its exit
// code, or nothing when it is still running after the limit (it is then killed).
inline std::optional<int> runTool(const std::vector<std::string>& args, const Environment& env, const std::string& log,
                                  std::chrono::milliseconds limit = 20s) {
  const pid_t pid = xvfb::spawn(args, env.set, env.unset, log);
  if (pid < 0) return std::nullopt;
  const std::optional<int> code = xvfb::waitExit(pid, limit);
  if (!code) xvfb::stop(pid);
  return code;
}

// Whether the process is still running (not yet waited for).
inline bool running(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

// A desktop user's folders for one test, as a login makes them: a home, a runtime folder (owner
// only) and the configuration, cache and data folders within the home.
class Session {
 public:
  explicit Session(const std::string& root)
      : root_(root), home_(root + "/home"), runtime_(root + "/run") {
    fs::create_directories(home_ + "/.config");
    fs::create_directories(home_ + "/.cache");
    fs::create_directories(home_ + "/.local/share");
    fs::create_directories(runtime_);
    chmod(runtime_.c_str(), 0700);
  }
  const std::string& root() const { return root_; }
  const std::string& home() const { return home_; }
  const std::string& runtime() const { return runtime_; }

  // The variables of the user's session, for every program started in it. The session bus
  // address names a socket nobody listens on: a program asking for the bus is refused at once
  // instead of reaching the user's bus or starting one of its own.
  std::vector<std::string> variables() const {
    return {"HOME=" + home_,
            "XDG_RUNTIME_DIR=" + runtime_,
            "XDG_CONFIG_HOME=" + home_ + "/.config",
            "XDG_CACHE_HOME=" + home_ + "/.cache",
            "XDG_DATA_HOME=" + home_ + "/.local/share",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime_ + "/bus"};
  }
  // The inherited variables that would lead a program to the user's own desktop, servers and
  // settings, or to the test's offscreen Qt and file-backed sound.
  static std::vector<std::string> foreign() {
    return {"DISPLAY", "WAYLAND_*", "XDG_*", "DBUS_*", "PULSE_*", "PIPEWIRE_*", "QT_QPA_*", "SDL_*"};
  }
  // Its variables with the foreign ones removed.
  Environment environment(std::vector<std::string> more = {}) const {
    std::vector<std::string> set = variables();
    set.insert(set.end(), more.begin(), more.end());
    return {set, foreign()};
  }

 private:
  std::string root_, home_, runtime_;
};

// Reads a property of 32-bit items (CARDINAL, WINDOW ...) from a window; empty when it is not set.
inline std::vector<long> longProperty(Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32)
    out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return out;
}

// Whether the window has the property, even an empty one.
inline bool hasProperty(Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool got = XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 0, False, AnyPropertyType, &type, &format,
                                      &count, &after, &data) == Success;
  if (data) XFree(data);
  return got && type != 0;
}

// A window manager runs on the display: the root window names its check window (EWMH).
inline bool windowManagerReady(Display* d) {
  const std::vector<long> check = longProperty(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK");
  return !check.empty() && check[0] != 0;
}

// The window manager has also set up its screen: the work area and the client list are published.
// openbox names its check window first and only then sets up the rest; a window mapped in between
// may be left unmanaged.
inline bool windowManagerSettled(Display* d) {
  return windowManagerReady(d) && hasProperty(d, DefaultRootWindow(d), "_NET_WORKAREA") &&
         hasProperty(d, DefaultRootWindow(d), "_NET_CLIENT_LIST");
}

// Polls an X display until `ready` holds for it; false at the limit.
inline bool waitOnDisplay(const std::string& display, const std::function<bool(Display*)>& ready,
                          std::chrono::milliseconds limit) {
  for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) continue;
    const bool ok = ready(d);
    XCloseDisplay(d);
    if (ok) return true;
  }
  return false;
}

// openbox on an X display, with a configuration of ours so that it behaves the same on every
// machine: one desktop, new windows focused, a click focusing and raising a window, title-bar
// drags moving it and its buttons closing, iconifying and maximising it.
class WindowManager {
 public:
  ~WindowManager() { xvfb::stop(pid_); }

  // Starts it and waits until it manages the screen.
  ::testing::AssertionResult start(const std::string& display, const Session& session) {
    const std::string config = session.root() + "/openbox-rc.xml";
    log_ = session.root() + "/openbox.log";
    if (!writeText(config, kConfig)) return ::testing::AssertionFailure() << "cannot write " << config;
    Environment env = session.environment({"DISPLAY=" + display});
    pid_ = xvfb::spawn({"openbox", "--sm-disable", "--config-file", config}, env.set, env.unset, log_);
    if (pid_ < 0) return ::testing::AssertionFailure() << "openbox did not start";
    if (!waitOnDisplay(display, windowManagerSettled, 60s))
      return ::testing::AssertionFailure() << "openbox did not take the screen; its log:\n" << readText(log_);
    return ::testing::AssertionSuccess();
  }

 private:
  static constexpr const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse><focusLast>yes</focusLast></focus>
  <placement><policy>Smart</policy><center>yes</center><monitor>Primary</monitor></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout><keepBorder>yes</keepBorder>
    <animateIconify>no</animateIconify></theme>
  <desktops><number>1</number><popupTime>0</popupTime></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
    <keybind key="A-Tab"><action name="NextWindow"/></keybind>
  </keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <doubleClickTime>500</doubleClickTime>
    <context name="Frame">
      <mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="A-Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar Top Right Bottom Left TLCorner TRCorner BRCorner BLCorner Close Iconify Maximize">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
      <mousebind button="Left" action="DoubleClick"><action name="ToggleMaximize"/></mousebind>
    </context>
    <context name="Top"><mousebind button="Left" action="Drag"><action name="Resize"><edge>top</edge></action></mousebind></context>
    <context name="Bottom"><mousebind button="Left" action="Drag"><action name="Resize"><edge>bottom</edge></action></mousebind></context>
    <context name="Left"><mousebind button="Left" action="Drag"><action name="Resize"><edge>left</edge></action></mousebind></context>
    <context name="Right"><mousebind button="Left" action="Drag"><action name="Resize"><edge>right</edge></action></mousebind></context>
    <context name="Close"><mousebind button="Left" action="Click"><action name="Close"/></mousebind></context>
    <context name="Iconify"><mousebind button="Left" action="Click"><action name="Iconify"/></mousebind></context>
    <context name="Maximize"><mousebind button="Left" action="Click"><action name="ToggleMaximize"/></mousebind></context>
  </mouse>
  <applications/>
</openbox_config>
)";

  pid_t pid_ = -1;
  std::string log_;
};

// A panel along the top of the screen, as a desktop's task bar: a dock window of the test's own,
// across the width, that the window manager keeps out of the work area. Its X connection stays
// open while it lives (closing it would take the window away).
class Panel {
 public:
  Panel() = default;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;
  ~Panel() { close(); }
  // Takes the panel away with its connection.
  void close() {
    if (d_) XCloseDisplay(d_);
    d_ = nullptr;
  }

  // Shows it and waits until the window manager has placed it at the top and taken its strip out
  // of the work area.
  ::testing::AssertionResult show(const std::string& display, int width, int height) {
    d_ = XOpenDisplay(display.c_str());
    if (!d_) return ::testing::AssertionFailure() << "cannot open " << display;
    const Window root = DefaultRootWindow(d_);
    XColor colour{};
    colour.red = static_cast<unsigned short>(kPanelColour.r * 257);
    colour.green = static_cast<unsigned short>(kPanelColour.g * 257);
    colour.blue = static_cast<unsigned short>(kPanelColour.b * 257);
    XAllocColor(d_, DefaultColormap(d_, DefaultScreen(d_)), &colour);
    w_ = XCreateSimpleWindow(d_, root, 0, 0, static_cast<unsigned>(width), kPanelHeight, 0, 0, colour.pixel);
    XStoreName(d_, w_, "panel");
    XClassHint cls{const_cast<char*>("panel"), const_cast<char*>("MirelvaxtoTestPanel")};
    XSetClassHint(d_, w_, &cls);
    // Without a position and size of the user's, openbox would place the dock like any window.
    XSizeHints size{};
    size.flags = USPosition | USSize | PPosition | PSize | PMinSize | PMaxSize;
    size.x = 0;
    size.y = 0;
    size.width = size.min_width = size.max_width = width;
    size.height = size.min_height = size.max_height = kPanelHeight;
    XSetWMNormalHints(d_, w_, &size);
    Atom dock = XInternAtom(d_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d_, w_, XInternAtom(d_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dock), 1);
    long strut[12] = {0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};  // left, right, top, bottom, then their spans
    XChangeProperty(d_, w_, XInternAtom(d_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(strut), 12);
    XChangeProperty(d_, w_, XInternAtom(d_, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(strut), 4);
    long everyDesktop = 0xFFFFFFFF;
    XChangeProperty(d_, w_, XInternAtom(d_, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&everyDesktop), 1);

    const std::vector<long> wanted = {0, kPanelHeight, width, height - kPanelHeight};
    std::vector<long> area;
    int x = -1, y = -1;
    auto asked = Clock::now() - 1h;
    for (const auto end = Clock::now() + 60s; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
      XWindowAttributes a{};
      Window child = 0;
      XSync(d_, False);
      if (!XGetWindowAttributes(d_, w_, &a)) continue;
      if (a.map_state != IsViewable) {
        // Asked again when a request got lost: a window manager that was still starting may drop it.
        if (Clock::now() - asked > 3s) {
          XMapWindow(d_, w_);
          asked = Clock::now();
        }
        continue;
      }
      XTranslateCoordinates(d_, w_, root, 0, 0, &x, &y, &child);
      area = longProperty(d_, root, "_NET_WORKAREA");
      if (area.size() >= 4) area.resize(4);
      if (x == 0 && y == 0 && area == wanted) return ::testing::AssertionSuccess();
    }
    std::ostringstream seen;
    for (long v : area) seen << v << " ";
    return ::testing::AssertionFailure() << "the panel is at " << x << ", " << y << " and the work area is " << seen.str();
  }

 private:
  Display* d_ = nullptr;
  Window w_ = 0;
};

// PulseAudio with a null sink and a null source as the defaults, at 44100 Hz, every volume at
// 100 % (flat volumes): what a stream plays reaches the sink's monitor unchanged. It serves on a
// socket in the session's runtime folder and reads no configuration of the machine's or the
// user's: the daemon's settings and its start-up script are ours (-n: no default script).
class SoundServer {
 public:
  static constexpr const char* kSink = "mirelvaxto_sink";
  static constexpr const char* kSource = "mirelvaxto_source";

  ~SoundServer() { stop(); }

  // Starts it and waits until it answers a client. As root (as CI runs) it warns that it is not
  // meant to run as root unless as the system-wide instance; that instance is not what we want (it
  // serves every user from a fixed place and refuses to load modules later), and the warning
  // changes nothing else. The warnings about D-Bus say it found no session bus: it then offers no
  // D-Bus interface, which nothing here uses.
  ::testing::AssertionResult start(const Session& session) {
    session_ = &session;
    folder_ = session.root() + "/pulse";
    fs::create_directories(folder_ + "/state");
    socket_ = session.runtime() + "/pulse/native";
    const std::string daemonConf = folder_ + "/daemon.conf", script = folder_ + "/default.pa";
    const bool written =
        writeText(daemonConf,
                  "flat-volumes = yes\n"
                  "default-sample-format = s16le\n"
                  "default-sample-rate = 44100\n"
                  "alternate-sample-rate = 44100\n"
                  "default-sample-channels = 2\n"
                  "default-channel-map = front-left,front-right\n") &&
        writeText(script, "load-module module-native-protocol-unix socket=" + socket_ +
                              " auth-anonymous=1\n"
                              "load-module module-null-sink sink_name=" + kSink +
                              " rate=44100 channels=2 format=s16le\n"
                              "load-module module-null-source source_name=" + kSource +
                              " rate=44100 channels=2 format=s16le\n"
                              "set-default-sink " + kSink + "\nset-default-source " + kSource + "\n"
                              "set-sink-volume " + kSink + " 65536\nset-source-volume " + kSource + " 65536\n") &&
        writeText(clientConf(), "autospawn = no\n");
    if (!written) return ::testing::AssertionFailure() << "cannot write the sound server's files in " << folder_;
    const Environment env = session.environment({"PULSE_CONFIG=" + daemonConf, "PULSE_STATE_PATH=" + folder_ + "/state",
                                                 "PULSE_RUNTIME_PATH=" + session.runtime() + "/pulse"});
    pid_ = xvfb::spawn({"pulseaudio", "-n", "--daemonize=no", "--fail=yes", "--use-pid-file=no", "--exit-idle-time=-1",
                        "--high-priority=no", "--realtime=no", "--disallow-exit=yes", "--file=" + script,
                        "--log-target=file:" + log()},
                       env.set, env.unset);
    if (pid_ < 0) return ::testing::AssertionFailure() << "pulseaudio did not start";
    for (const auto end = Clock::now() + 60s; Clock::now() < end; std::this_thread::sleep_for(100ms)) {
      if (!running(pid_)) break;
      if (runTool({"pactl", "info"}, clientEnvironment(), folder_ + "/pactl.log") == 0)
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pulseaudio does not answer; its log:\n" << readText(log());
  }

  void stop() {
    xvfb::stop(pid_);
    pid_ = -1;
  }

  // What a client of this server needs: the server's socket, and no automatic start of a server
  // of the user's when that one cannot be reached.
  std::vector<std::string> clientVariables() const {
    return {"PULSE_SERVER=unix:" + socket_, "PULSE_CLIENTCONFIG=" + clientConf()};
  }
  Environment clientEnvironment() const { return session_->environment(clientVariables()); }

  std::string log() const { return folder_ + "/pulseaudio.log"; }
  // What `pactl ARGS...` prints.
  std::string pactl(const std::vector<std::string>& args) const {
    const std::string out = folder_ + "/pactl-out.txt";
    std::remove(out.c_str());
    std::vector<std::string> command = {"pactl"};
    command.insert(command.end(), args.begin(), args.end());
    runTool(command, clientEnvironment(), out);
    return readText(out);
  }

 private:
  std::string clientConf() const { return folder_ + "/client.conf"; }

  const Session* session_ = nullptr;
  std::string folder_, socket_;
  pid_t pid_ = -1;
};

// Records the sink's monitor (what the sink plays) with parec into a raw file: 16-bit stereo at
// 44100 Hz, from the moment start() returns.
class MonitorRecording {
 public:
  MonitorRecording() = default;
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;
  ~MonitorRecording() { stop(); }

  // Starts recording and waits until the first samples (silence while nothing plays) arrive.
  ::testing::AssertionResult start(const SoundServer& server, const std::string& path) {
    path_ = path;
    const Environment env = server.clientEnvironment();
    pid_ = xvfb::spawn({"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                        std::string("--device=") + SoundServer::kSink + ".monitor", path_},
                       env.set, env.unset, path_ + ".log");
    if (pid_ < 0) return ::testing::AssertionFailure() << "parec did not start";
    for (const auto end = Clock::now() + 30s; Clock::now() < end; std::this_thread::sleep_for(20ms)) {
      if (frames() > 0) return ::testing::AssertionSuccess();
      if (!running(pid_)) break;
    }
    return ::testing::AssertionFailure() << "parec records nothing: " << readText(path_ + ".log");
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGINT);  // parec's way to end a recording
    if (!xvfb::waitExit(pid_, 10s)) xvfb::stop(pid_);
    pid_ = -1;
  }
  // The stereo frames recorded so far.
  std::size_t frames() const {
    std::error_code ec;
    const auto size = fs::file_size(path_, ec);
    return ec ? 0 : static_cast<std::size_t>(size / 4);
  }
  // Waits until at least `count` frames are recorded; false at the limit.
  bool waitFrames(std::size_t count, std::chrono::milliseconds limit) const {
    for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(50ms))
      if (frames() >= count) return true;
    return frames() >= count;
  }
  std::vector<std::int16_t> samples() const { return test_support::readSamples(path_); }

 private:
  std::string path_;
  pid_t pid_ = -1;
};

// weston with its desktop shell in a window of an X server (its X11 backend: the server's screen
// shows what weston composes, and keys and clicks given there reach weston's seat as a person's
// do), pictures drawn by pixman, XWayland for X programs. Its display number is the lowest free one, which weston
// writes to its log; XWayland starts on the first X connection.
class Compositor {
 public:
  static constexpr const char* kSocket = "wayland-mirelvaxto";

  ~Compositor() { xvfb::stop(pid_); }

  // Starts it in a window on the X display `outer` (its screen, keyboard and mouse: a person's
  // input reaches its seat) and waits until an X program can connect to XWayland and weston's X
  // window manager runs.
  ::testing::AssertionResult start(const Session& session, const std::string& outer, int width, int height) {
    const std::string config = session.root() + "/weston.ini";
    log_ = session.root() + "/weston.log";
    // No idle fading or locking; no animations to wait for.
    if (!writeText(config,
                   "[core]\nidle-time=0\n"
                   "[shell]\nlocking=false\npanel-position=top\nanimation=none\nstartup-animation=none\n"
                   "close-animation=none\nfocus-animation=none\n"))
      return ::testing::AssertionFailure() << "cannot write " << config;
    session_ = &session;
    const Environment env = session.environment({"DISPLAY=" + outer});
    pid_ = xvfb::spawn({"weston", "--backend=x11-backend.so", "--xwayland", "--use-pixman",
                        "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                        std::string("--socket=") + kSocket, "--config=" + config, "--log=" + log_},
                       env.set, env.unset, session.root() + "/weston.out");
    if (pid_ < 0) return ::testing::AssertionFailure() << "weston did not start";
    const std::string listening = "xserver listening on display ";
    for (const auto end = Clock::now() + 60s; Clock::now() < end && display_.empty(); std::this_thread::sleep_for(50ms)) {
      if (!running(pid_)) break;
      const std::string text = readText(log_);
      const std::size_t at = text.find(listening);
      if (at != std::string::npos && text.find('\n', at) != std::string::npos)
        display_ = text.substr(at + listening.size(), text.find('\n', at) - at - listening.size());
    }
    if (display_.empty()) return ::testing::AssertionFailure() << "XWayland did not listen; weston's log:\n" << readText(log_);
    if (!waitOnDisplay(display_, windowManagerReady, 60s))
      return ::testing::AssertionFailure() << "no X window manager on " << display_ << "; weston's log:\n" << readText(log_);
    return ::testing::AssertionSuccess();
  }

  const std::string& display() const { return display_; }
  std::string log() const { return readText(log_); }
  // The variables a Wayland client of this compositor needs, besides the session's.
  static std::vector<std::string> clientVariables() {
    return {"XDG_SESSION_TYPE=wayland", std::string("WAYLAND_DISPLAY=") + kSocket};
  }

 private:
  const Session* session_ = nullptr;
  pid_t pid_ = -1;
  std::string log_, display_;
};

// A desktop session of the test's own for the real program: the program's environment holds the
// session's folders and the sound server, none of the test's own Qt and SDL settings, and the
// sound tests record what it plays. A test's start()/begin()/launch() start the program in it.
class SessionFixture : public xvfb::RunningProgram {
 protected:
  SessionFixture() { screen_ = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"; }

  void startSound() {
    ASSERT_NO_FATAL_FAILURE(xvfb::requireTools({"pulseaudio", "pactl", "parec"}));
    ASSERT_TRUE(sound_.start(session_));
  }

  // No QT_QPA_PLATFORM and no SDL_AUDIODRIVER: Qt and SDL choose as on a person's desktop.
  Environment programEnvironment() override {
    std::vector<std::string> more = {"DISPLAY=" + xDisplay_, "LC_ALL=C.UTF-8"};
    more.insert(more.end(), desktopVariables_.begin(), desktopVariables_.end());
    const std::vector<std::string> sound = sound_.clientVariables();
    more.insert(more.end(), sound.begin(), sound.end());
    return session_.environment(more);
  }
  // The sound server plays and records; a recording input of the test's own has no place here.
  std::vector<std::string> soundEnvironment(std::vector<std::uint8_t> input) override {
    EXPECT_TRUE(input.empty()) << "the desktop's recording device is the sound server's";
    return {};
  }

  // The window the window manager has given the focus; 0 for none.
  unsigned long activeWindow() {
    const std::string out = sh("xprop -root _NET_ACTIVE_WINDOW");
    const std::size_t at = out.find("# 0x");
    return at == std::string::npos ? 0 : std::stoul(out.substr(at + 2), nullptr, 16);
  }

  // Records the sink's monitor into the test's folder.
  void record() { ASSERT_TRUE(recording_.start(sound_, folder_.path() + "/monitor.raw")); }

  Session session_{folder_.path()};
  std::vector<std::string> desktopVariables_;  // what the kind of desktop adds, as its session sets it
  SoundServer sound_;
  MonitorRecording recording_;  // stopped before the server
};

// Xvfb at 1366 x 768 with openbox, the 40-pixel panel at the top and PulseAudio.
class DesktopFixture : public SessionFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(xvfb::requireTools({"openbox"}));
    ASSERT_NO_FATAL_FAILURE(SessionFixture::SetUp());  // the X server
    desktopVariables_ = {"XDG_SESSION_TYPE=x11"};
    ASSERT_TRUE(windowManager_.start(xDisplay_, session_));
    ASSERT_TRUE(panel_.show(xDisplay_, kScreenWidth, kScreenHeight));
    ASSERT_NO_FATAL_FAILURE(startSound());
  }

  WindowManager windowManager_;
  Panel panel_;
};

// A Wayland session: weston (1366 x 768) with XWayland, and PulseAudio. The X tools and the
// program's DISPLAY go to XWayland; keys, clicks and screenshots to weston's window, as a person's
// go to the compositor. The program also finds the compositor, as in a person's Wayland session,
// through WAYLAND_DISPLAY and XDG_SESSION_TYPE.
class WaylandFixture : public SessionFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(xvfb::requireTools({"weston", "Xwayland"}));
    ASSERT_NO_FATAL_FAILURE(SessionFixture::SetUp());  // the X server weston's window lies on
    outer_ = xDisplay_;
    ASSERT_TRUE(compositor_.start(session_, outer_, kScreenWidth, kScreenHeight));
    xDisplay_ = compositor_.display();
    desktopVariables_ = Compositor::clientVariables();
    ASSERT_NO_FATAL_FAILURE(startSound());
  }

  // Keys and clicks as a person gives them: on weston's window, through its seat.
  std::string input(const std::string& xdotoolArguments) {
    return sh("env DISPLAY=" + outer_ + " xdotool " + xdotoolArguments);
  }
  // A click at (x, y) on weston's screen. weston's X11 backend moves its own pointer by the outer
  // pointer's motions, from where it believes the pointer is; when weston's window was mapped
  // under the outer pointer, that can be its corner while the outer pointer is at the centre, and a
  // click at the centre then lands on the panel's terminal launcher or on another window. Its
  // pointer stops at the screen's edges, so a move to one corner and then the other puts it
  // where the outer pointer is, whichever way it was off.
  void clickOnCompositor(int x, int y) {
    input("mousemove " + std::to_string(kScreenWidth - 1) + " " + std::to_string(kScreenHeight - 1) +
          " mousemove 0 0 mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  // The screen as weston composes it: its window on the outer server.
  void captureScreen(const std::string& options) override { sh("env DISPLAY=" + outer_ + " import -window root" + options); }

  Compositor compositor_;
  std::string outer_;
};

}  // namespace desktop
