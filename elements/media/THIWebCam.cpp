#include "elements/media/THIWebCam.h"

#include "platform/gui/window.h"
#include "runtime/fire.h"
#include "runtime/read.h"

THIWebCam::~THIWebCam() = default;  // the capture window ends its thread and closes

void THIWebCam::doConnect(TData& value, std::uint16_t) {
  Parent = ReadInteger(value, ParentWindow, 0);
  if (!capture_) {
    const platform::Window* parent = platform::findWindow(Parent);
    if (parent) capture_ = platform::CaptureWindow::create(Parent, 0, 0, parent->width(), parent->height());
    if (capture_) {
      // The settings go in before the device opens, so its first frame already follows them.
      capture_->setPreview(true);
      capture_->setScale(Scale != 0);
      capture_->setPreviewRate(PreviewRate);
      capture_->connectDriver();
    }
  }
  FireEmpty(onConnected);
}

void THIWebCam::doDisconnect(TData&, std::uint16_t) {
  if (!capture_) return;
  capture_->disconnectDriver();
  capture_.reset();
}
