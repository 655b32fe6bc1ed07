#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gui/window.h"

namespace platform {

// Plays a video file into a child window of a parent window, with its sound track in the audio
// mixer. Every call is made on the main thread.
//
// The file is opened, probed and decoded on a worker thread of each play, never on the main thread:
// play returns at once, and the worker hands the opening to the main thread, which makes the video
// window then (in a later turn of the loop). Frames are paced by their timestamps against a clock
// that starts with the first decoded frame, converted to the video window's current size (32-bit,
// the Device layout) and handed to the main thread through a one-slot mailbox, so a busy main
// thread drops frames instead of queueing them; the main thread draws the newest one into the video
// window's surface. The sound track is resampled to the output's format and pushed into a stream of
// the mixer; the worker waits for room there, so the main thread never waits for it. Without an
// open audio output the video plays silently.
//
// The video window is a plain child window of the parent (clipped by it, under the parent's later
// children), made and shown once the file has been opened, black until the first frame. Until a placement
// is applied it covers the video's native size at (0, 0) of the parent's client area, clipped by
// the parent; the rest of the parent keeps its own background. With parent 0 or a handle that
// names no window, the video is decoded and its sound plays, but no window shows it.
//
// A file that cannot be opened or holds no video or sound that FFmpeg decodes (missing, empty,
// truncated, not media, a folder, a named pipe, a device) plays nothing and shows nothing; no
// message is given.
class VideoPlayer {
 public:
  VideoPlayer();
  // Stops what plays.
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // Stops what plays, then starts playing the file from its beginning into a new video window of
  // the parent.
  void play(const std::string& path, Handle parent);
  // Ends the worker (it stops at its next wait; opening and decoding stop between reads), frees the
  // sound stream and removes the video window. Harmless when nothing plays.
  void stop();
  // True between play and stop (also when the file turned out unplayable, or has ended).
  bool active() const;

  // The rectangle of the video window in the parent's client area, given the video's native size
  // and the parent's client size at the time the placement is applied.
  using Placement = std::function<Rect(Size video, Size client)>;
  // Places the video window: at once when the file's native size is known, otherwise as soon as
  // the worker has opened the file (the latest placement given wins). Ignored when nothing plays.
  void place(Placement placement);
  // The video's native size; 0 x 0 until the worker has opened the file, and for a file without
  // video.
  Size nativeSize() const;

  // Called on the main thread, once per play, when the file has been played to its end: the last
  // frame has been shown and the whole sound track handed to the mixer. The video window keeps the
  // last frame until stop.
  void setOnEnd(std::function<void()> onEnd);

  // The video window's handle; 0 when there is none (nothing plays, the file is not open yet, it
  // has no video, or there is no parent).
  Handle videoWindow() const;
  // The timestamp, in seconds from the file's first frame, of the frame the video window shows;
  // negative before the first frame.
  double shownTimestamp() const;

  struct Session;

 private:
  std::shared_ptr<Session> session_;
  std::function<void()> onEnd_;
};

}  // namespace platform
