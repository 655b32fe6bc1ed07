#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The command line of a rendering:
//   mirelvaxto --render SONG OUT [--size WxH] [--fps N] [--seconds S] [--background FILE]
//              [--frames-from-sound] [--force] [--quiet]
// SONG ":built-in" is the track the program carries. Each side of the size is even, 16 to 7680.
struct RenderRequest {
  static constexpr const char* kBuiltInTrack = ":built-in";
  static constexpr int kSmallestSide = 16, kLargestSide = 7680;
  static constexpr int kLowestRate = 1, kHighestRate = 120;

  std::string song;  // empty: the built-in track
  std::string out;
  int width = 1280;
  int height = 720;
  int fps = 30;
  std::optional<double> seconds;  // the whole song when not given
  std::string background;         // empty: the built-in video
  bool framesFromSound = false;
  bool force = false;
  bool quiet = false;
};

// Whether the arguments (the program's name first) ask for a rendering: "--render" first.
bool IsRenderRequest(const std::vector<std::string>& arguments);
// The request, or the one line that says what is wrong with the command line.
std::variant<RenderRequest, std::string> ParseRenderRequest(const std::vector<std::string>& arguments);
