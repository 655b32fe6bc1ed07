#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "app/render_request.h"
#include "runtime/program.h"

// Rendering the display window's picture, frame after frame, with the program's sound into a
// video file: the program as it starts, on Qt's offscreen platform at the video's size, without a
// sound device, on the virtual clock (platform/core/clock.h) that the renderer moves one frame at a
// time, so that the same command gives the same frames.

// A request checked against the files it names.
struct RenderPlan {
  RenderRequest request;
  std::string container;     // the muxer OUT's extension asks for
  std::string temporary;     // written beside OUT, renamed to it at the end
  bool backgroundIsVideo = false;
  std::int64_t songFrames = -1;  // the song's length at the output's rate; -1: the built-in track's, known later
  std::string screenConfig;  // the offscreen screen's description, removed once Qt has read it
};

// Checks the request: an output file of a known kind that does not exist yet (unless forced) in a
// folder that does, a song FFmpeg decodes, a background that exists and is a JPEG picture or a
// video. The plan, or the one line that says what is wrong.
std::variant<RenderPlan, std::string> PlanRender(const RenderRequest& request);

// Before the application object: Qt's offscreen platform with one screen of the video's size, the
// virtual clock and the output without a device.
void PrepareRenderEnvironment(RenderPlan& plan);

// With the application object made: builds and starts the program, renders, and returns the exit
// status: 0 when OUT has been written, 1 when the rendering failed, 130 or 143 when SIGINT or
// SIGTERM stopped it. Whatever the end, no partial or temporary file is left.
int RenderMain(const RenderPlan& plan, const TopLevelFactory& buildTopLevel);

// The exit status of a bad command line or bad input files.
inline constexpr int kBadRenderInput = 2;
