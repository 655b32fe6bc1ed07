// The video player's main-thread side: one session per play, holding the worker, the sound
// stream and the video window, and the reports of the worker received on the main thread.
#include "platform/media/video_player.h"

#include <utility>

#include "platform/audio/internal/audio_core.h"
#include "platform/core/internal/main_thread.h"
#include "platform/core/worker.h"
#include "platform/gui/controls.h"
#include "platform/media/internal/video_decoding.h"

namespace platform {

struct VideoPlayer::Session {
  explicit Session(VideoPlayer* player, Handle parentHandle) : owner(player), parent(parentHandle) {}
  ~Session() {
    worker.reset();  // joins: the stop request ends every wait of the worker
    audio::freeStream(sound);
    window.reset();
  }

  void opened(Size size);
  void frameArrived();
  void applyPlacement();
  void paint(Bitmap& surface) const;

  VideoPlayer* owner;
  Handle parent;
  std::shared_ptr<VideoShared> shared = std::make_shared<VideoShared>();
  audio::StreamId sound = 0;
  std::unique_ptr<Worker> worker;
  std::unique_ptr<ChildWindow> window;
  Size native;
  Placement placement;
  VideoFrame shown;
};

void VideoPlayer::Session::opened(Size size) {
  native = size;
  Window* parentWindow = findWindow(parent);
  if (!parentWindow || native.width <= 0 || native.height <= 0) return;
  window = std::make_unique<ChildWindow>(parentWindow);
  window->setColor(0);  // black until the first frame
  window->setBounds(0, 0, native.width, native.height);
  window->setPainter([this](Bitmap& surface) { paint(surface); });
  applyPlacement();
  shared->setTarget(window->clientWidth(), window->clientHeight());
  // Shown at once, black until the first frame: whoever looks for the picture's place in the
  // parent (the video buffer's scan) finds it before the first frame has been decoded.
  window->setVisible(true);
}

void VideoPlayer::Session::applyPlacement() {
  if (!window || !placement) return;
  const Size client{windowClientWidth(parent), windowClientHeight(parent)};
  const Rect r = placement(native, client);
  window->setBounds(r.x, r.y, r.width, r.height);
  shared->setTarget(window->clientWidth(), window->clientHeight());
}

void VideoPlayer::Session::frameArrived() {
  if (!shared->latest.take(shown) || !window) return;
  window->repaint();
}

// The window's own painting: the frame shown last, stretched when the window has changed size
// since it was converted.
void VideoPlayer::Session::paint(Bitmap& surface) const {
  const Bitmap& picture = shown.picture;
  if (picture.empty()) {
    fillRect(surface, Rect{0, 0, surface.width(), surface.height()}, 0);
  } else if (picture.width() == surface.width() && picture.height() == surface.height()) {
    blockCopy(surface, Rect{0, 0, surface.width(), surface.height()}, picture, Point{0, 0});
  } else {
    stretchCopy(surface, picture, StretchMode::ColorOnColor);
  }
}

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { stop(); }

void VideoPlayer::play(const std::string& path, Handle parent) {
  assertMainThread();
  stop();
  auto session = std::make_shared<Session>(this, parent);
  if (audio::outputOpen()) {
    session->sound = audio::createPushStream();
    audio::play(session->sound, true);
  }
  const int frequency = audio::outputFrequency() > 0 ? audio::outputFrequency() : audio::kDefaultFrequency;
  // Everything the worker's reports touch is reached through the weak pointer, on the main
  // thread: a report that arrives after a stop finds no session and does nothing.
  const std::weak_ptr<Session> weak = session;
  session->worker = std::make_unique<Worker>(
      [path, frequency, weak, shared = session->shared, sound = session->sound](const std::stop_token& stop) {
        VideoReports reports;
        // The file is opened here, never on the main thread, which learns of it through this
        // report. The window must exist before the first frame is converted to its size: the
        // worker waits for the main thread to make it.
        reports.opened = [&](Size native) {
          return runOnMainAndWait(
              [weak, native] {
                if (auto s = weak.lock()) s->opened(native);
              },
              stop);
        };
        reports.frameReady = [weak] {
          postToMain([weak] {
            if (auto s = weak.lock()) s->frameArrived();
          });
        };
        reports.ended = [weak] {
          postToMain([weak] {
            auto s = weak.lock();
            if (!s || !s->owner->onEnd_) return;
            // The handler may play or stop (freeing this session): nothing of it is used after.
            const std::function<void()> onEnd = s->owner->onEnd_;
            s.reset();
            onEnd();
          });
        };
        runVideoDecoding(path, sound, frequency, *shared, reports, stop);
      });
  session_ = std::move(session);
}

void VideoPlayer::stop() {
  assertMainThread();
  // The session goes first, so nothing it calls finds a half-stopped player.
  std::shared_ptr<Session> ending = std::move(session_);
  ending.reset();
}

bool VideoPlayer::active() const { return session_ != nullptr; }

void VideoPlayer::place(Placement placement) {
  if (!session_) return;
  session_->placement = std::move(placement);
  session_->applyPlacement();
}

Size VideoPlayer::nativeSize() const { return session_ ? session_->native : Size{}; }

void VideoPlayer::setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }

Handle VideoPlayer::videoWindow() const { return session_ && session_->window ? session_->window->handle() : 0; }

double VideoPlayer::shownTimestamp() const { return session_ ? session_->shown.timestamp : -1; }

}  // namespace platform
