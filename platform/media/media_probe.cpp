extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <filesystem>

#include "platform/media/media_probe.h"

namespace platform {

// Checks in order for a regular file, a container FFmpeg opens and a video stream with a decoder;
// failing any step gives false.
bool fileHoldsVideo(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;  // never waits on a pipe or device
  AVFormatContext* format = nullptr;
  // A failed open leaves no context to free; every path after it must reach the close below.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
  bool holds = false;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    const AVCodec* codec = nullptr;
    holds = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0) >= 0 && codec;
  }
  avformat_close_input(&format);
  return holds;
}

}  // namespace platform
