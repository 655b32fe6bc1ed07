// The camera service: capture windows fed by a capture thread each, over libavdevice.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/version_major.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
#include <libswscale/swscale.h>
}

#include "platform/media/camera.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>

#include "platform/core/internal/latest_frame.h"
#include "platform/core/internal/main_thread.h"
#include "platform/core/worker.h"
#include "platform/gui/controls.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long the capture thread waits before asking a device that had no frame ready again.
constexpr auto kPollPause = 2ms;
// A source whose timestamps run further ahead of the clock than this has jumped: the pacing starts
// over from that frame instead of waiting.
constexpr auto kLongestPause = 1000ms;

// Which FFmpeg input is capture device 0.
struct Source {
  std::string format;
  std::string input;
};

// Read on the main thread when connecting: the environment is not read from other threads.
Source deviceZero() {
  const char* named = std::getenv("MIRELVAXTO_CAMERA");
  if (!named || !*named) return {"video4linux2", "/dev/video0"};
  const std::string text(named);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return {"", text};  // no format: no device
  return {text.substr(0, colon), text.substr(colon + 1)};
}

// libavdevice is loaded when the first capture starts, not with the program: it brings
// libavfilter and the many libraries behind that, about 14 MB of memory that a run without the
// camera never uses. Not found, it registers nothing and every capture finds no device.
void registerDevices() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_QUIET);  // the program keeps no log; failures show as an empty window
    void* library = dlopen("libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using RegisterAll = void (*)();
    if (auto registerAll = reinterpret_cast<RegisterAll>(dlsym(library, "avdevice_register_all"))) registerAll();
  });
}

int askStop(void* token) { return static_cast<const std::stop_token*>(token)->stop_requested() ? 1 : 0; }

// The opened input, decoder and converter of one capture run, freed with it.
struct Input {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* converter = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;

  ~Input() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(converter);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  // Opens the device and its video decoder. The reads never block (non-blocking mode), and the
  // stop token cuts short whatever FFmpeg does meanwhile.
  bool open(const Source& source, const std::stop_token& stop) {
    if (source.format.empty()) return false;
    const AVInputFormat* kind = av_find_input_format(source.format.c_str());
    if (!kind) return false;
    format = avformat_alloc_context();
    if (!format) return false;
    format->interrupt_callback.callback = askStop;
    format->interrupt_callback.opaque = const_cast<std::stop_token*>(&stop);
    format->flags |= AVFMT_FLAG_NONBLOCK;
    // avformat_open_input frees the context on failure.
    if (avformat_open_input(&format, source.input.c_str(), kind, nullptr) < 0) return false;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Devices describe their picture in the header; files may need a look at their first packets.
    if (stream < 0 || format->streams[stream]->codecpar->width <= 0) {
      if (avformat_find_stream_info(format, nullptr) < 0) return false;
      stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    }
    if (stream < 0) return false;
    for (unsigned i = 0; i < format->nb_streams; ++i)
      if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    const AVCodecParameters* params = format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(params->codec_id);
    if (!decoder) return false;
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, params) < 0) return false;
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    return packet && frame;
  }

  // Converts the decoded frame into a Device picture of width x height; false when it cannot.
  bool convert(int width, int height, Bitmap& out) {
    if (width <= 0 || height <= 0 || frame->width <= 0 || frame->height <= 0) return false;
    converter = sws_getCachedContext(converter, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!converter || !out.reshape(width, height, PixelFormat::Device)) return false;
    std::uint8_t* planes[4] = {out.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {out.stride(), 0, 0, 0};
    if (sws_scale(converter, frame->data, frame->linesize, 0, frame->height, planes, strides) != height) return false;
    // Device pictures keep their fourth byte at 0xFF; the converter promises nothing about it
    // for pictures without alpha.
    std::uint8_t* bytes = out.bits();
    for (std::size_t i = 3; i < out.sizeInBytes(); i += 4) bytes[i] = 0xFF;
    return true;
  }
};

// Keeps a source that is not live (a test pattern, a file) from running ahead of the clock: each
// frame waits until its timestamp is due. A live device's frames are due when they arrive.
class Pacer {
 public:
  // Waits for the frame's turn; false when a stop ended the wait.
  bool wait(std::int64_t pts, AVRational timeBase, const std::stop_token& stop) {
    if (pts == AV_NOPTS_VALUE) return true;
    const Clock::time_point now = Clock::now();
    if (started_ && pts >= firstPts_) {
      const auto offset = std::chrono::microseconds(av_rescale_q(pts - firstPts_, timeBase, AVRational{1, 1000000}));
      const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(firstTime_ + offset - now);
      if (ahead <= kLongestPause) return ahead.count() <= 0 || sleepFor(stop, ahead);
    }
    started_ = true;
    firstPts_ = pts;
    firstTime_ = now;
    return true;
  }

 private:
  bool started_ = false;
  std::int64_t firstPts_ = 0;
  Clock::time_point firstTime_;
};

}  // namespace

// What the capture thread and the main thread share. The mailbox and the settings may be touched
// from both; the rest belongs to the main thread.
struct CaptureWindow::State {
  LatestFrame<Bitmap> mailbox;
  std::atomic<bool> preview{false};
  std::atomic<bool> scale{false};
  std::atomic<int> rate{0};

  Handle window = 0;
  Bitmap shown;  // the frame last taken from the mailbox
  std::uint64_t framesShown = 0;

  // Main thread: paints the newest frame at the window's top-left corner.
  void paintLatest() {
    if (!mailbox.take(shown)) return;
    Window* w = findWindow(window);
    Bitmap* surface = w ? w->surface() : nullptr;
    if (!surface) return;
    blockCopy(*surface, Rect{0, 0, shown.width(), shown.height()}, shown, Point{0, 0});
    w->update();
    ++framesShown;
  }
};

struct CaptureWindow::Capture {
  std::unique_ptr<Worker> worker;
};

namespace {

// The capture thread: opens the device, then reads, decodes and hands over one frame per preview
// period until it is stopped or the device ends. `width` x `height` is the window's client size.
void capture(const std::stop_token& stop, const std::shared_ptr<CaptureWindow::State>& state, const Source& source,
             int width, int height);

}  // namespace

CaptureWindow::CaptureWindow() : state_(std::make_shared<State>()), capture_(std::make_unique<Capture>()) {}

std::unique_ptr<CaptureWindow> CaptureWindow::create(Handle parent, int x, int y, int width, int height) {
  assertMainThread();
  Window* owner = findWindow(parent);
  if (!owner) return nullptr;
  std::unique_ptr<CaptureWindow> made(new CaptureWindow());
  made->window_ = std::make_unique<ChildWindow>(owner);
  made->window_->setBounds(x, y, width, height);
  made->window_->setVisible(true);
  made->state_->window = made->window_->handle();
  return made;
}

CaptureWindow::~CaptureWindow() { disconnectDriver(); }

Handle CaptureWindow::handle() const { return window_->handle(); }

bool CaptureWindow::connectDriver() {
  if (capture_->worker) return true;
  registerDevices();
  const Source source = deviceZero();
  const int width = window_->clientWidth(), height = window_->clientHeight();
  capture_->worker = std::make_unique<Worker>([state = state_, source, width, height](const std::stop_token& stop) {
    capture(stop, state, source, width, height);
  });
  return true;
}

void CaptureWindow::disconnectDriver() {
  capture_->worker.reset();  // stops the thread and waits for it
  state_->mailbox.clear();
}

bool CaptureWindow::connected() const { return capture_->worker != nullptr; }

void CaptureWindow::setPreview(bool on) { state_->preview.store(on, std::memory_order_relaxed); }
void CaptureWindow::setScale(bool on) { state_->scale.store(on, std::memory_order_relaxed); }
void CaptureWindow::setPreviewRate(int milliseconds) { state_->rate.store(milliseconds, std::memory_order_relaxed); }

std::uint64_t CaptureWindow::framesShown() const { return state_->framesShown; }

namespace {

void capture(const std::stop_token& stop, const std::shared_ptr<CaptureWindow::State>& state, const Source& source,
             int width, int height) {
  Input in;
  if (!in.open(source, stop)) return;  // no device, a busy one or a bad name: the window stays empty
  const AVRational timeBase = in.format->streams[in.stream]->time_base;
  Pacer pacer;
  Bitmap spare;  // the picture being filled; the mailbox swaps it for the one it held
  Clock::time_point due = Clock::now();
  while (!stop.stop_requested()) {
    const int read = av_read_frame(in.format, in.packet);
    if (read == AVERROR(EAGAIN)) {
      if (!sleepFor(stop, std::chrono::duration_cast<std::chrono::milliseconds>(kPollPause))) return;
      continue;
    }
    if (read < 0) return;  // the end of the input, or the device went away: the last frame stays
    const bool ours = in.packet->stream_index == in.stream;
    const int sent = ours ? avcodec_send_packet(in.codec, in.packet) : -1;
    av_packet_unref(in.packet);
    if (sent < 0) continue;  // another stream, or a damaged packet: skipped
    while (avcodec_receive_frame(in.codec, in.frame) == 0) {
      const bool onTime = pacer.wait(in.frame->best_effort_timestamp, timeBase, stop);
      const Clock::time_point now = Clock::now();
      const bool wanted = onTime && now >= due && state->preview.load(std::memory_order_relaxed);
      if (wanted) {
        // One frame per preview period; the phase is kept so that a source at the preview rate
        // loses none, and a late one starts the next period from now.
        due += std::chrono::milliseconds(std::max(0, state->rate.load(std::memory_order_relaxed)));
        if (due < now) due = now;
        const bool scaled = state->scale.load(std::memory_order_relaxed);
        const int w = scaled ? width : in.frame->width, h = scaled ? height : in.frame->height;
        if (in.convert(w, h, spare) && state->mailbox.put(spare))
          postToMain([state] { state->paintLatest(); });
      }
      av_frame_unref(in.frame);
      if (stop.stop_requested()) return;
    }
  }
}

}  // namespace

}  // namespace platform
