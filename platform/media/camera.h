#pragma once
#include <cstdint>
#include <memory>

#include "platform/gui/window.h"

// The camera service: a capture window (a plain child window) that shows the live picture of
// capture device 0. Device 0 is the first V4L2 device, /dev/video0; the environment variable
// MIRELVAXTO_CAMERA names any other FFmpeg input as `format:input`, for example
// `lavfi:testsrc=size=320x240:rate=30` or `v4l2:/dev/video1`.
//
// The device is opened, read and decoded on a thread of the capture window's own, so a busy
// device or a bad name never holds up the main thread. Frames reach the main thread through a
// one-slot mailbox and are painted into the window's surface at its top-left corner: stretched to
// the window's client size when scaling is on, at their own size otherwise. One frame per preview
// period is taken, the others are dropped. Without a device the window keeps its background.
namespace platform {

class CaptureWindow {
 public:
  // Creates the window, shown, at (x, y) in the client area of `parent` with the given outer
  // size. nullptr when the parent is 0 or unknown (a capture window is always a child).
  static std::unique_ptr<CaptureWindow> create(Handle parent, int x, int y, int width, int height);
  // Disconnects (see disconnectDriver) and destroys the window.
  ~CaptureWindow();
  CaptureWindow(const CaptureWindow&) = delete;
  CaptureWindow& operator=(const CaptureWindow&) = delete;

  Handle handle() const;

  // Starts opening the device on the capture thread and returns at once; true when the thread
  // was started (a device that then fails to open leaves the window empty). Connecting again
  // while connected changes nothing.
  bool connectDriver();
  // Ends the capture thread, waiting for it only as long as its current step takes (every wait
  // and every read of the device is cut short by the stop). Frames not painted yet are dropped.
  void disconnectDriver();
  bool connected() const;

  // Preview on: frames are painted; off: they are read and dropped.
  void setPreview(bool on);
  // On: frames are stretched to the window's client size; off: shown at their own size.
  void setScale(bool on);
  // The preview period in milliseconds (0 or less: every frame).
  void setPreviewRate(int milliseconds);

  // Frames painted into the window since it was made.
  std::uint64_t framesShown() const;

  // What the capture thread shares with the main thread.
  struct State;

 private:
  CaptureWindow();
  std::unique_ptr<Window> window_;
  std::shared_ptr<State> state_;
  struct Capture;
  std::unique_ptr<Capture> capture_;
};

}  // namespace platform
