#pragma once
#include <string>

namespace platform {

// Whether a regular file holds a video stream FFmpeg can decode (opens and reads its header only).
bool fileHoldsVideo(const std::string& path);

}  // namespace platform
