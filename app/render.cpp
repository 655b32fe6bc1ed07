/*
 * Turns a parsed rendering request into a video file in three steps that must run in order: the
 * request is checked against the files it names and becomes a plan, the environment is set up
 * before Qt starts, and the program then runs under a render loop that feeds the video writer. The
 * plan carries the state between the steps; the second adds the path of the screen description,
 * which the third removes. The video grows under a temporary name and takes its real one only when
 * the run ends with status 0.
 */
#include "app/render.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "app/render_loop.h"
#include "platform/audio/audio.h"
#include "platform/core/clock.h"
#include "platform/gui/dialogs.h"
#include "platform/media/media_probe.h"
#include "platform/media/video_writer.h"

namespace {

namespace fs = std::filesystem;

bool startsLikeJpeg(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[3] = {};
  in.read(reinterpret_cast<char*>(head), 3);
  // A file that did not open or holds fewer than three bytes fails the count, so it is no JPEG.
  return in.gcount() == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// Answers the program's file dialogs with the files of the request, one answer per dialog, and
// tells its message boxes on standard error: nobody is there to see them.
class RenderDialogs : public platform::DialogService {
 public:
  void answerNext(std::string path) { next_ = std::move(path); }
  int messageBox(const platform::MessageBoxRequest& request) override {
    std::fprintf(stderr, "mirelvaxto: %s\n", request.text.c_str());
    return platform::kOk;
  }
  std::optional<std::string> openFile(const platform::OpenFileRequest&) override {
    // The exchange empties the slot, so a dialog nobody prepared for gets no file instead of the
    // previous answer again.
    return std::exchange(next_, std::nullopt);
  }

 private:
  std::optional<std::string> next_;
};

}  // namespace

std::variant<RenderPlan, std::string> PlanRender(const RenderRequest& request) {
  RenderPlan plan;
  plan.request = request;
  std::error_code ec;
  plan.container = platform::containerForPath(request.out);
  if (plan.container.empty()) return quoted(request.out) + ": the output file must end in .mkv or .mp4";
  const fs::path out(request.out);
  if (fs::is_directory(out, ec)) return quoted(request.out) + " is a folder";
  if (fs::exists(out, ec) && !request.force) return quoted(request.out) + " exists already (--force replaces it)";
  // A bare name such as out.mkv has an empty parent path, which would fail the folder check below.
  const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return "no folder " + quoted(folder.string()) + " for the output file";
  // For clips/out.mkv in process 812 this is clips/.out.mkv.812.part: the shared folder lets the
  // end be a plain rename, and the process id keeps two runs apart.
  plan.temporary =
      (folder / ("." + out.filename().string() + "." + std::to_string(::getpid()) + ".part")).string();

  // With no song the count stays -1, which tells the render loop to measure the built-in track
  // itself.
  if (!request.song.empty()) {
    plan.songFrames = platform::audio::soundFileFrames(request.song, RenderLoop::kFrequency);
    if (plan.songFrames < 0) {
      if (platform::audio::lastError() == platform::audio::kErrorFileFormat)
        return "the song " + quoted(request.song) + " holds no sound FFmpeg can decode";
      return "cannot read the song " + quoted(request.song);
    }
  }
  if (!request.background.empty()) {
    if (!fs::exists(request.background, ec)) return "no background " + quoted(request.background);
    if (!fs::is_regular_file(request.background, ec) || ::access(request.background.c_str(), R_OK) != 0)
      return "cannot read the background " + quoted(request.background);
    // The first bytes decide, not the extension; only a file that is no JPEG is probed as a video.
    if (!startsLikeJpeg(request.background)) {
      if (!platform::fileHoldsVideo(request.background))
        return "the background " + quoted(request.background) + " is neither a JPEG picture nor a video FFmpeg can decode";
      plan.backgroundIsVideo = true;
    }
  }
  return plan;
}

void PrepareRenderEnvironment(RenderPlan& plan) {
  // One screen of the video's size: the display window, shown maximised, covers it as it covers a
  // real screen. Whatever platform the person chose, no window may appear.
  const fs::path dir = fs::temp_directory_path();
  plan.screenConfig = (dir / ("mirelvaxto-screen-" + std::to_string(::getpid()) + ".json")).string();
  {
    // The inner block closes the stream, so the description is written out before Qt looks for it.
    std::ofstream config(plan.screenConfig);
    config << "{ \"screens\": [ { \"name\": \"render\", \"x\": 0, \"y\": 0, \"width\": " << plan.request.width
           << ", \"height\": " << plan.request.height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n";
  }
  const std::string platformName = "offscreen:configfile=" + plan.screenConfig;
  setenv("QT_QPA_PLATFORM", platformName.c_str(), 1);
  // The offscreen platform's notes on what it cannot do (raise, masks, activation) say nothing
  // about the video; a rule the person set stands.
  setenv("QT_LOGGING_RULES", "default.warning=false;qt.qpa.*.warning=false", 0);
  platform::useVirtualClock();
  platform::audio::useRenderedOutput();
}

int RenderMain(const RenderPlan& plan, const TopLevelFactory& buildTopLevel) {
  std::error_code ec;
  fs::remove(plan.screenConfig, ec);
  const RenderRequest& r = plan.request;
  std::string error;
  // The container is passed separately because the temporary name ends in .part and says nothing
  // of the format.
  std::unique_ptr<platform::VideoWriter> writer = platform::VideoWriter::open(
      {plan.temporary, plan.container, r.width, r.height, r.fps, RenderLoop::kFrequency}, &error);
  if (!writer) {
    fs::remove(plan.temporary, ec);
    std::fprintf(stderr, "mirelvaxto: %s\n", error.c_str());
    return 1;
  }
  RenderDialogs dialogs;
  platform::setDialogService(&dialogs);
  const int code = RunProgramWith(buildTopLevel, [&](TScheme& root) {
    RenderLoop loop(plan, root, *writer, [&](const std::string& path) { dialogs.answerNext(path); });
    return loop.run();
  });
  // The service object lives on this function's stack, so its pointer is withdrawn before the
  // function returns.
  platform::setDialogService(nullptr);
  writer.reset();
  if (code == 0) {
    // An existing file that --force allows to be replaced stays untouched until this rename.
    fs::rename(plan.temporary, r.out, ec);
    if (!ec) return 0;
    std::fprintf(stderr, "mirelvaxto: cannot write %s: %s\n", quoted(r.out).c_str(), ec.message().c_str());
  }
  fs::remove(plan.temporary, ec);
  // A failed rename arrives here with code 0 and becomes 1; a status such as 130 passes through
  // unchanged.
  return code == 0 ? 1 : code;
}
