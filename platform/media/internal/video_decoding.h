#pragma once
// The video player's worker: opens, decodes, paces and converts one file, and pushes its sound.
#include "platform/core/internal/only_platform.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/internal/latest_frame.h"
#include "platform/core/loop.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/window.h"

namespace platform {

// One converted frame on its way to the video window.
struct VideoFrame {
  Bitmap picture;          // Device layout, the size the worker was asked for
  double timestamp = -1;   // seconds from the file's first frame
};

// What the main thread and one play's worker share.
struct VideoShared {
  LatestFrame<VideoFrame> latest;
  // The size frames are converted to (the video window's client size), width in the high half;
  // 0 while there is no window to show them, and then nothing is converted.
  std::atomic<std::uint64_t> target{0};

  void setTarget(int width, int height) {
    const bool none = width <= 0 || height <= 0;
    target.store(none ? 0 : (static_cast<std::uint64_t>(width) << 32) | static_cast<std::uint32_t>(height));
  }
};

// The worker's reports; each runs on the worker thread and hands itself to the main thread.
struct VideoReports {
  // The file is open: its native size (0 x 0 without video). Returns false to give up (a stop).
  std::function<bool(Size native)> opened;
  // A frame went into an empty slot of `latest`.
  std::function<void()> frameReady;
  // The last frame has been delivered and the whole sound track pushed.
  std::function<void()> ended;
};

// When frames are delivered: each when its timestamp is due (the player), or each as soon as it is
// decoded (checks of the decoding itself, which want the frames and not the wait).
enum class VideoPacing { kRealTime, kUnpaced };

// Plays the file until its end or a stop request. `sound` is the push stream for the sound track
// (0: the sound track is not decoded); `frequency` the output's rate.
void runVideoDecoding(const std::string& path, audio::StreamId sound, int frequency, VideoShared& shared,
                      const VideoReports& reports, const std::stop_token& stop,
                      VideoPacing pacing = VideoPacing::kRealTime);

}  // namespace platform
