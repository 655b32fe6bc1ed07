/*
 * Parses the command line of a rendering into a request without touching the file system; the
 * files it names are checked afterwards by PlanRender. One walk over the arguments fills a request
 * that starts with the defaults, and the first problem ends it with a message in the request's
 * place. File names are gathered in order and told apart as song and output only after the walk,
 * so options may stand before, between or after them.
 */
#include "app/render_request.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

std::optional<int> wholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  // Parsing stops at the first character that is no digit, so "30x" leaves at short of end; a
  // number too large for int sets ec. A minus sign passes and is left to the callers' range
  // checks.
  if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> seconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan", and turns 1e999 into infinity; the finite check refuses
  // all three.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The longest rendering asked for: a day.
constexpr double kLongestSeconds = 86400;

}  // namespace

bool IsRenderRequest(const std::vector<std::string>& arguments) {
  return arguments.size() > 1 && arguments[1] == "--render";
}

std::variant<RenderRequest, std::string> ParseRenderRequest(const std::vector<std::string>& arguments) {
  RenderRequest r;
  std::vector<std::string> positional;
  bool optionsEnded = false;  // after "--" every argument is a file name
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      positional.push_back(a);
      continue;
    }
    auto value = [&](std::string* out) {
      // Only a double dash marks a missing value: "--fps --quiet" lacks one, while "--fps -5"
      // takes -5 and fails the range check.
      if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) return false;
      *out = arguments[++i];
      return true;
    };
    std::string v;
    if (a == "--size") {
      if (!value(&v)) return std::string("--size needs a size, as 1280x720");
      // "1280x720" splits at index 4 into 1280 and 720; in "1280x720x2" the second part is
      // "720x2", which is no whole number.
      const std::size_t x = v.find('x');
      const std::optional<int> w = x == std::string::npos ? std::nullopt : wholeNumber(v.substr(0, x));
      const std::optional<int> h = x == std::string::npos ? std::nullopt : wholeNumber(v.substr(x + 1));
      if (!w || !h) return "--size " + v + ": not a size, as 1280x720";
      if (*w < RenderRequest::kSmallestSide || *w > RenderRequest::kLargestSide || *h < RenderRequest::kSmallestSide ||
          *h > RenderRequest::kLargestSide)
        return "--size " + v + ": each side must be 16 to 7680 pixels";
      // H.264's 4:2:0 pictures have whole chroma samples: an odd side cannot be written, nor cropped to.
      if (*w % 2 || *h % 2) return "--size " + v + ": each side must be an even number of pixels (H.264 4:2:0)";
      r.width = *w;
      r.height = *h;
    } else if (a == "--fps") {
      if (!value(&v)) return std::string("--fps needs a number of frames a second");
      const std::optional<int> n = wholeNumber(v);
      if (!n) return "--fps " + v + ": not a whole number";
      if (*n < RenderRequest::kLowestRate || *n > RenderRequest::kHighestRate)
        return "--fps " + v + ": the rate must be 1 to 120 frames a second";
      r.fps = *n;
    } else if (a == "--seconds") {
      if (!value(&v)) return std::string("--seconds needs a length in seconds");
      const std::optional<double> s = seconds(v);
      // Zero is refused and 86400 itself is accepted.
      if (!s || *s <= 0 || *s > kLongestSeconds) return "--seconds " + v + ": not a length of 0 to 86400 seconds";
      r.seconds = *s;
    } else if (a == "--background") {
      // An empty name is refused because an empty background stands for the built-in video.
      if (!value(&v) || v.empty()) return std::string("--background needs a picture or video file");
      r.background = v;
    } else if (a == "--frames-from-sound") {
      r.framesFromSound = true;
    } else if (a == "--force") {
      r.force = true;
    } else if (a == "--quiet") {
      r.quiet = true;
    } else if (a == "--") {
      optionsEnded = true;
    } else {
      return "unknown option " + a;
    }
  }
  if (positional.size() < 2) return std::string("--render needs a song and an output file: --render SONG OUT.mkv");
  if (positional.size() > 2) return "one song and one output file, not also " + positional[2];
  // This must come before the next step, where an empty song comes to mean the built-in track.
  if (positional[0].empty()) return std::string("the song's file name is empty");
  r.song = positional[0] == RenderRequest::kBuiltInTrack ? std::string() : positional[0];
  r.out = positional[1];
  if (r.out.empty()) return std::string("the output file name is empty");
  return r;
}
