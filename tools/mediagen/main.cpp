// mirelvaxto-mediagen: writes the program's built-in media into a folder.
//
//   mirelvaxto-mediagen <output-folder> [--docs <folder>] [--icons <folder>]
//
// Output: stream0.mp3 (the track), stream1.avi (the video), stream2.jpg (the photograph),
// bitmap0.bmp and bitmap1.bmp (the two moving pictures) and asma.ico (the icon). With --docs it
// also writes PNG previews of the video's first frame, the photograph and both pictures; with
// --icons the icon's two sizes as mirelvaxto-16.png and mirelvaxto-48.png for the desktop.
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "mp3.h"
#include "music.h"
#include "photo.h"
#include "pictures.h"
#include "video.h"

namespace {

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "mediagen: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// Times one step and reports it on stderr.
class Step {
 public:
  explicit Step(const char* name) : name_(name), start_(std::chrono::steady_clock::now()) {}
  ~Step() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    std::fprintf(stderr, "mediagen: %-12s %6.1f s\n", name_, static_cast<double>(ms.count()) / 1000.0);
  }

 private:
  const char* name_;
  std::chrono::steady_clock::time_point start_;
};

// Makes every file; false when one could not be written.
bool generate(const std::string& out, const std::string& docs, const std::string& icons) {
  using namespace mediagen;
  bool ok = true;
  Song song;
  {
    Step step("music");
    song = makeSong();
  }
  {
    Step step("mp3");
    ok &= writeFile(out + "/stream0.mp3", encodeMp3(song));
  }
  {
    Step step("video");
    Image first;
    writeAvi(song, out + "/stream1.avi", &first);
    if (!docs.empty()) ok &= savePng(first, docs + "/video-first-frame.png");
  }
  {
    Step step("photograph");
    const Image landscape = renderLandscape();
    ok &= writeFile(out + "/stream2.jpg", encodeJpegGrey(landscape, 88));
    if (!docs.empty()) ok &= savePng(landscape, docs + "/photograph.png");
  }
  {
    Step step("pictures");
    const Image balloon = renderBalloon(), butterfly = renderButterfly();
    ok &= writeFile(out + "/bitmap0.bmp", encodeBmp32(balloon));
    ok &= writeFile(out + "/bitmap1.bmp", encodeBmp32(butterfly));
    ok &= writeFile(out + "/asma.ico", makeIcon());
    if (!icons.empty()) {
      for (int size : {16, 48})
        ok &= savePng(renderIcon(size), icons + "/mirelvaxto-" + std::to_string(size) + ".png");
    }
    if (!docs.empty()) {
      ok &= savePng(withoutAlpha(balloon), docs + "/bitmap0.png");
      ok &= savePng(withoutAlpha(butterfly), docs + "/bitmap1.png");
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, docs, icons;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--docs" && i + 1 < argc) docs = argv[++i];
    else if (a == "--icons" && i + 1 < argc) icons = argv[++i];
    else if (out.empty() && a.rfind("--", 0) != 0) out = a;
    else {
      std::fprintf(stderr, "usage: mirelvaxto-mediagen <output-folder> [--docs <folder>] [--icons <folder>]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: mirelvaxto-mediagen <output-folder> [--docs <folder>] [--icons <folder>]\n");
    return 2;
  }
  try {
    return generate(out, docs, icons) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mediagen: %s\n", e.what());
    return 1;
  }
}

