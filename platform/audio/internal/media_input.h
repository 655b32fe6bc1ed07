#pragma once
// A media file opened for FFmpeg's demuxer through the program's own descriptor: the name is never
// handed to FFmpeg, so no protocol or device can be reached, and only regular files are read.
#include "platform/core/internal/only_platform.h"

#include <functional>
#include <memory>
#include <string>

struct AVFormatContext;

namespace platform {

class MediaInput {
 public:
  enum class Failure {
    kNone,
    kUnreadable,    // missing, unreadable, or not a regular file (a folder, a named pipe, a device)
    kUnrecognised,  // empty, or nothing FFmpeg's demuxers recognise
    kNoMemory,
    kInterrupted,   // the caller's interrupt asked to give up
  };

  // Opens the file, recognises its format from the content and reads its stream information.
  // Never waits on the file: named pipes, devices and folders are refused before anything is
  // read. `interrupt`, when given, is asked during the reads; true ends them (any thread's call).
  static std::unique_ptr<MediaInput> open(const std::string& path, Failure* failure,
                                          std::function<bool()> interrupt = {});
  ~MediaInput();
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;

  AVFormatContext* format() const { return format_; }

 private:
  MediaInput() = default;
  Failure openFile(const std::string& path);

  int fd_ = -1;
  struct Io;
  std::unique_ptr<Io> io_;
  AVFormatContext* format_ = nullptr;
  std::function<bool()> interrupt_;
};

}  // namespace platform
