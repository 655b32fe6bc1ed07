// Opening media files for FFmpeg through the program's own descriptor.
extern "C" {
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/audio/internal/media_input.h"

namespace platform {
namespace {

constexpr int kIoBufferSize = 32 * 1024;

// FFmpeg's read callback; opaque points at the descriptor. A read cut short by a signal is tried
// again, and the end of the file must be reported as AVERROR_EOF, since a plain 0 does not mean
// the end to FFmpeg.
int readFile(void* opaque, std::uint8_t* buffer, int size) {
  const int fd = *static_cast<int*>(opaque);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(size));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

std::int64_t seekFile(void* opaque, std::int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  // A question, not a move: FFmpeg wants the file's size and the read position stays put.
  if (whence == AVSEEK_SIZE) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : AVERROR(errno);
  }
  // AVSEEK_FORCE is a flag FFmpeg may add to whence; lseek knows only the plain SEEK_ values, so
  // it is masked out.
  const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

int askInterrupt(void* opaque) {
  const auto* interrupt = static_cast<const std::function<bool()>*>(opaque);
  return (*interrupt && (*interrupt)()) ? 1 : 0;
}

}  // namespace

// Owns the I/O context and its buffer. The buffer is freed through the context because FFmpeg may
// have replaced the one first handed over, and avio_context_free leaves it alone.
struct MediaInput::Io {
  AVIOContext* context = nullptr;
  ~Io() {
    if (context) av_freep(&context->buffer);
    avio_context_free(&context);
  }
};

// The demuxer goes first, as it still refers to the I/O context, which in turn refers to fd_.
MediaInput::~MediaInput() {
  avformat_close_input(&format_);
  io_.reset();
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<MediaInput> MediaInput::open(const std::string& path, Failure* failure,
                                             std::function<bool()> interrupt) {
  // The program keeps no log: FFmpeg's remarks on odd files go nowhere.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  std::unique_ptr<MediaInput> input(new MediaInput());
  // Set before openFile, which gives FFmpeg the addresses of interrupt_ and fd_; both stay valid
  // because the object lives on the heap and cannot be copied.
  input->interrupt_ = std::move(interrupt);
  *failure = input->openFile(path);
  if (*failure != Failure::kNone) return nullptr;
  return input;
}

MediaInput::Failure MediaInput::openFile(const std::string& path) {
  // Non-blocking: opening a named pipe must not wait for a writer. Only regular files are read.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return Failure::kUnreadable;
  struct stat st {};
  // Asked of the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return Failure::kUnreadable;
  if (st.st_size == 0) return Failure::kUnrecognised;

  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return Failure::kNoMemory;
  io_ = std::make_unique<Io>();
  io_->context = avio_alloc_context(buffer, kIoBufferSize, 0, &fd_, readFile, nullptr, seekFile);
  if (!io_->context) {
    // No context owns the buffer yet, so ~Io would not free it.
    av_free(buffer);
    return Failure::kNoMemory;
  }
  format_ = avformat_alloc_context();
  if (!format_) return Failure::kNoMemory;
  format_->pb = io_->context;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  format_->interrupt_callback.callback = askInterrupt;
  format_->interrupt_callback.opaque = &interrupt_;
  // The content decides the format: the name is not handed to FFmpeg at all.
  if (avformat_open_input(&format_, "", nullptr, nullptr) < 0) {
    // avformat_open_input frees the context on failure.
    return interrupt_ && interrupt_() ? Failure::kInterrupted : Failure::kUnrecognised;
  }
  // Unlike a failed open, this leaves format_ allocated; the destructor closes it when open drops
  // the object.
  if (avformat_find_stream_info(format_, nullptr) < 0)
    return interrupt_ && interrupt_() ? Failure::kInterrupted : Failure::kUnrecognised;
  return Failure::kNone;
}

}  // namespace platform
