// The control window's non-visual elements, hubs and containers, and the finishing calls.
#include "runtime/view_stream.h"
#include "schemes/control_window.h"
#include "schemes/display_window.h"
#include "schemes/frame_timer.h"
#include "schemes/hide_key.h"
#include "schemes/hub_outputs.h"
#include "schemes/mosaic.h"
#include "schemes/music.h"
#include "schemes/sound_disturbances.h"
#include "schemes/source_dispatch.h"
#include "schemes/source_selector.h"
#include "schemes/video.h"
#include "schemes/video_buffer.h"

namespace {

THIMessage* setErrorBox(THIMessage* box, const char* text) {
  box->FText = text;
  box->FTitle = "Error";
  box->Buttons = 0;  // OK
  box->Icon = 1;     // error
  return box;
}

}  // namespace

void TClassMainForm_1F68B90::makeElements() {
  AudioInit = make<THIBASS_Init>();
  AudioInit->Device = -1;  // the default output device
  AudioInit->FFreq = 44100;
  AudioInit->Flags = 0;
  AudioVersionCheck = make<THIBASS_Version>();
  RecordInit = make<THIBASS_RecordCenter>();
  RecordInit->FDevice = -1;  // the device comes with the event value
  InitErrorMessage = setErrorBox(make<THIMessage>(), "Error BASS initialization");
  VersionErrorMessage = setErrorBox(make<THIMessage>(), "Incorrect version of BASS library ");
  RecordErrorMessage = setErrorBox(make<THIMessage>(), "InitRecord failed!");

  WebCamera = make<THIWebCam>();
  WebCamera->PreviewRate = 33;
  WebCamera->Scale = 1;  // the preview stretched to its window

  // The built-in photograph is taken now and decoded when it is first sent.
  StillPicture = make<THIJpeg>();
  StillPicture->loadFromStream(*ResourceViewStream("STREAM2"));

  JpgDialog = make<THIODialog>();
  JpgDialog->Filter = "*.jpg";
  JpgDialog->Title = "Open Dialog";
  JpgDialog->StartFolder = ".";
  JpgDialog->FFileName = ByteString();

  FrameGrab = make<THIImg_Copy>();
  FrameGrab->FX = 0;
  FrameGrab->FY = 0;
  FrameResize = make<THIResize>();
  FrameResize->setSmooth(0);
  FrameSelector = make<THIIndexToChanel>();
  FrameSelector->setChannels(2);
}

void TClassMainForm_1F68B90::makeHubs() {
  StartHub = withOutputs(make<THIHub>(), 2);
  SourceChangeHub = withOutputs(make<THIHub>(), 1);
  PictureSourceHub = withOutputs(make<THIHub>(), 3);
  CameraSourceHub = withOutputs(make<THIHub>(), 2);
  VideoSourceHub = withOutputs(make<THIHub>(), 2);
  CameraOffHub = withOutputs(make<THIHub>(), 1);
  BufferRefreshHub = withOutputs(make<THIHub>(), 2);
  ShowPictureHub = withOutputs(make<THIHub>(), 1);
  PictureChosenHub = withOutputs(make<THIHub>(), 2);
  KeyToggleHub = withOutputs(make<THIHub>(), 2);
  FrameHub = withOutputs(make<THIHub>(), 1);
}

void TClassMainForm_1F68B90::makeContainers() {
  platform::Window* form = ControlWindow->window();
  // Mode 0 each: the instance is built when the factory is handed over (finish()).
  SoundDisturbances = make<THIMultiElementEx>(form, this, 0, TClassMultiElementEx_1FD8630::kFace);
  SourceDispatch = make<THIMultiElementEx>(form, this, 0, TClassMultiElementEx_1FD84D0::kFace);
  Music = make<THIMultiElementEx>(form, this, 0, TClassMultiElementEx_1FD8790::kFace);
  Video = make<THIMultiElementEx>(form, this, 0, TClassMultiElementEx_1FD8A50::kFace);
  DisplayWindow = make<THIMultiElementEx>(form, this, 0, TClassChildFormEx_1FD9970::kFace);
  KeyToggle = make<THIMultiElementEx>(form, this, 0, TClassMultiElementEx_36C3D30::kFace);
  TimerRelay = make<THIMultiElementEx>(form, this, 0, TClassMultiElementEx_36C3F40::kFace);
  Mosaic = make<THIMultiElementEx>(form, this, 0, TClassMultiElementEx_36C4200::kFace);
  SourcePanel = make<THIMultiElementEx>(form, this, 0, TClassChildPanelEx_36C5A10::kFace);
  VideoBuffer = make<THIMultiElementEx>(form, this, 0, TClassChildFormEx_36C5F90::kFace);
}

void TClassMainForm_1F68B90::finish() {
  ControlWindow->setupHint(nullptr);
  ControlWindow->setupSecondWindow(nullptr);
  ControlWindow->clearAttachments();
  for (THIWin* control : controls_) {
    control->setupHint(nullptr);
    control->setupSecondWindow(nullptr);
  }
  // Each instance is built here, in this order; the start actions of the display window and then
  // of the video buffer window follow the control window's in the start-up list.
  SoundDisturbances->setFactory(MultiFactory<TClassMultiElementEx_1FD8630>);
  SourceDispatch->setFactory(MultiFactory<TClassMultiElementEx_1FD84D0>);
  Music->setFactory(MultiFactory<TClassMultiElementEx_1FD8790>);
  Video->setFactory(MultiFactory<TClassMultiElementEx_1FD8A50>);
  DisplayWindow->setFactory(MultiFactory<TClassChildFormEx_1FD9970>);
  KeyToggle->setFactory(MultiFactory<TClassMultiElementEx_36C3D30>);
  TimerRelay->setFactory(MultiFactory<TClassMultiElementEx_36C3F40>);
  Mosaic->setFactory(MultiFactory<TClassMultiElementEx_36C4200>);
  SourcePanel->setFactory(MultiFactory<TClassChildPanelEx_36C5A10>);
  VideoBuffer->setFactory(MultiFactory<TClassChildFormEx_36C5F90>);
}
