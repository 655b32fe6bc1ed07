#pragma once
#include <cstdint>
#include <memory>

#include "platform/media/camera.h"
#include "runtime/element.h"

// Shows the live picture of capture device 0 in a capture window inside a given window. Two
// states: not connected (no capture window) and connected (the window previewing). Destroying the
// element closes a capture window that is still open.
// Threads: every point on the main thread; the camera thread's frames are queued to it.
class THIWebCam : public TElement {
 public:
  ~THIWebCam() override;

  // parent := ParentWindow (data point, else the event value, else 0). Without a capture window,
  // makes one at (0, 0) of the parent with the parent's outer width and height as they are now
  // (none when the parent is 0 or unknown), turns the preview on, sets Scale and PreviewRate and
  // connects device 0. With one already open nothing of that happens: the window keeps its size.
  // Then fires onConnected (no value), also when no window could be made or no device answers.
  void doConnect(TData& value, std::uint16_t index);
  // With a capture window: disconnects the device, destroys the window and forgets it.
  // Otherwise nothing.
  void doDisconnect(TData& value, std::uint16_t index);

  std::int32_t PreviewRate = 0;  // milliseconds between preview frames
  std::int32_t Scale = 0;        // non-zero: the picture is stretched to the capture window
  TEventLink ParentWindow;
  TEventLink onConnected;
  // The capture-control callback of streaming capture. Streaming capture is never started, so it
  // never fires.
  TEventLink onCaptureControl;

  platform::Handle Parent = 0;  // the parent of the last doConnect
  // The capture window while connected; nullptr otherwise.
  const platform::CaptureWindow* captureWindow() const { return capture_.get(); }

 private:
  std::unique_ptr<platform::CaptureWindow> capture_;
};
