#pragma once
// The real program's renderings, started from outside as a person starts them, and the files they
// make read back with FFmpeg's own command-line tools (ffprobe and ffmpeg), as a person checks them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/command_output.h"
#include "tests/support/state_ceiling.h"

extern char** environ;

namespace render_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A folder of its own for one test, removed with everything in it.
class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/mirelvaxto-render-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The names of everything in it.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, ec)) out.push_back(e.path().filename().string());
    return out;
  }
  // The names of the files in it (as TMPDIR: Qt's runtime folder there is none of ours).
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, ec))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  std::string path_;
};

// The program started with these arguments (after its name), its standard output and error going
// to `log`, and TMPDIR, when given, naming a folder of the test's; its pid or -1.
inline pid_t startProgram(const std::vector<std::string>& args, const std::string& log, const std::string& tmpdir = {}) {
  std::vector<std::string> all = {MIRELVAXTO_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (tmpdir.empty() || std::string(*e).rfind("TMPDIR=", 0) != 0) env.push_back(*e);
  if (!tmpdir.empty()) env.push_back("TMPDIR=" + tmpdir);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// The exit code of a started program (128 + the signal when one ended it), or nothing when it
// still runs at the limit (it is killed then).
inline std::optional<int> exitCode(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ProgramRun {
  std::optional<int> code;  // nothing: it did not end within the ceiling
  std::string output;       // standard output and error
};

// Runs the program to its end. The log goes beside the test's folder, not into it.
inline ProgramRun runProgram(const std::vector<std::string>& args, const std::string& tmpdir = {}) {
  const std::string log = fs::temp_directory_path().string() + "/mirelvaxto-render-log-" + std::to_string(getpid());
  ProgramRun run;
  const pid_t pid = startProgram(args, log, tmpdir);
  if (pid > 0) run.code = exitCode(pid, std::chrono::duration_cast<std::chrono::milliseconds>(test_support::kStateCeiling * 5));
  run.output = readText(log);
  std::error_code ec;
  fs::remove(log, ec);
  return run;
}

using test_support::commandOutput;

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// One value ffprobe reports for the first stream of a kind ("v:0", "a:0"), counting the frames
// by decoding them.
inline std::string probe(const std::string& file, const std::string& stream, const std::string& entry) {
  std::string value = commandOutput("ffprobe -v error -count_frames -select_streams " + stream +
                                    " -show_entries stream=" + entry + " -of default=nw=1:nk=1 " + quoted(file));
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

// The length of the first sound stream in seconds, from its decoded samples.
inline double soundSeconds(const std::string& file) {
  const std::string pcm = commandOutput("ffmpeg -v error -i " + quoted(file) + " -map 0:a:0 -f s16le -ac 1 -ar 44100 -");
  return static_cast<double>(pcm.size() / 2) / 44100.0;
}

// The decoded video frames' checksums (ffmpeg's framemd5), frame by frame.
inline std::vector<std::string> frameChecksums(const std::string& file) {
  std::vector<std::string> sums;
  std::istringstream lines(commandOutput("ffmpeg -v error -i " + quoted(file) + " -map 0:v:0 -f framemd5 -"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    sums.push_back(line.substr(line.find_last_of(", ") + 1));
  }
  return sums;
}

// The decoded video frames as grey pictures of width x height, one byte a pixel.
inline std::vector<std::vector<std::uint8_t>> greyFrames(const std::string& file, int width, int height) {
  const std::string raw =
      commandOutput("ffmpeg -v error -i " + quoted(file) + " -map 0:v:0 -f rawvideo -pix_fmt gray -");
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::size_t at = 0; at + size <= raw.size(); at += size)
    frames.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + size));
  return frames;
}

// A JPEG picture of one colour, made by ffmpeg's own encoder.
inline bool writeFlatPicture(const std::string& path, const std::string& colour) {
  return std::system(("ffmpeg -v error -y -f lavfi -i color=c=" + colour + ":s=64x64 -frames:v 1 " + quoted(path)).c_str()) == 0;
}

// A video without sound (FFmpeg's test pattern), made by ffmpeg's own encoder.
inline bool writeSilentVideo(const std::string& path, int seconds) {
  return std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25 -t " + std::to_string(seconds) +
                      " -c:v mpeg4 " + quoted(path)).c_str()) == 0;
}

}  // namespace render_test
