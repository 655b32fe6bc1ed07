#pragma once
#include <cstdint>
#include <memory>

#include "platform/media/video_player.h"
#include "runtime/runtime.h"

// Plays a video file in a child window of a parent window, with its sound in the mixer (the
// platform's video player: opening and decoding run on a worker thread of each play).
// Threads: every point on the main thread; onEnd too (the player's worker queues its reports to it).
class THIDirectShowPlayer : public TElement {
 public:
  THIDirectShowPlayer();
  // Stops what plays.
  ~THIDirectShowPlayer() override;

  // Does what doStop does. name := FileName (data point, else the FileName property; the event
  // value is not taken as the name); parent := ParentWindow (data point, else the event's
  // integer, else 0). Plays the file from its beginning into a new video window of the parent,
  // which covers the video's native size at (0, 0) until doFit. A file that cannot be played
  // shows and plays nothing, silently; with parent 0 the sound plays and nothing is shown.
  void doPlay(TData& value, std::uint16_t index);
  // When a file has been played: ends its worker, frees its sound and removes its window.
  // Harmless otherwise.
  void doStop(TData& value, std::uint16_t index);
  // Places the video window so that the picture fills the parent's client area with its aspect
  // kept (fitRect); the file is opened on the worker, so when its native size is not known yet the
  // placement is applied as soon as it is. Then "runs": playback has no pause here, so a playing
  // video just goes on. Nothing when nothing was played.
  void doFit(TData& value, std::uint16_t index);

  // The rectangle doFit gives a video of native size vw x vh in a client area cw x ch, with
  // a = vh / vw and r = ch / cw (reals) and nearest() rounding halves to even:
  //   a > r: width w = nearest(ch / a), left nearest((cw - w) / 2), top 0, height ch;
  //   a < r: height h = nearest(cw * a), top nearest(|ch - h| / 2), left 0, width cw;
  //   a = r: the whole client area.
  // A side of 0 (no picture, or a parent without a client area) gives the whole client area.
  static platform::Rect fitRect(platform::Size video, platform::Size client);

  ByteString FFileName;  // the FileName property
  TEventLink FileName;
  TEventLink ParentWindow;
  // Fires on the main thread, once per doPlay, when the file has been played to its end; the
  // video window keeps the last frame.
  TEventLink onEnd;

  platform::VideoPlayer Player;

 private:
  bool played_ = false;  // a doPlay has been made (and not undone by doStop)
};
