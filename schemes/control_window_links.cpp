// The links of the top level, numbered 1 to 88 in the comments; nothing else is linked here.
#include "schemes/control_window.h"
#include "schemes/video.h"
#include "schemes/video_buffer.h"

namespace {

// The points of the containers, as their headers name them.
namespace sound {  // TClassMultiElementEx_1FD8630
// Works, events, variables and data inputs are numbered separately, each from 0, so the same
// number means different points depending on where it is used. The namespaces let containers share
// names such as PictureSelected.
enum : std::uint16_t { doListen = 0 };
enum : std::uint16_t { onCountText = 0, onDisturbance = 1 };
}  // namespace sound
namespace dispatch {  // TClassMultiElementEx_1FD84D0
enum : std::uint16_t { doDispatch = 0 };
// As many events as makeContainers reserves: the last two arguments there match the events and
// data inputs listed here, 3 and 3 for this container, 1 and 7 for the mosaic. A new point needs
// its count raised as well.
enum : std::uint16_t { onPictureSource = 0, onCameraSource = 1, onVideoSource = 2 };
enum : std::uint16_t { PictureSelected = 0, CameraSelected = 1, VideoSelected = 2 };
}  // namespace dispatch
namespace music {  // TClassMultiElementEx_1FD8790
enum : std::uint16_t { doStop = 0, doRestartBuiltIn = 1, doClose = 2, doLoad = 3 };
enum : std::uint16_t { onTrackFile = 0 };
}  // namespace music
namespace display {  // TClassChildFormEx_1FD9970
enum : std::uint16_t { doShowPicture = 0, doStartTags = 1 };
enum : std::uint16_t { FormWidth = 0, FormHeight = 1 };
enum : std::uint16_t {
  PictureX = 0,
  PictureY = 1,
  BlurStrength = 2,
  GlowOn = 3,
  NegativeOn = 4,
  RandomFilters = 5,
  FiltersOn = 6,
  TagDelay = 7,
  PicturesOn = 8,
  PicturesHeight = 9,
  PicturesWidth = 10,
  PicturesStep = 11,
  // The highest index, 12, matches the 13 data inputs given to DisplayWindow in makeContainers.
  RotationOn = 12,
};
}  // namespace display
namespace video {  // TClassMultiElementEx_1FD8A50
using V = TClassMultiElementEx_1FD8A50;
// Taken from the class's own constants, so a renumbering there carries over. The containers with
// literal numbers have to be kept in step by hand.
enum : std::uint16_t { doStartVideo = V::kStartVideo, doChooseVideo = V::kChooseVideo };
enum : std::uint16_t { onVideoStarted = V::kVideoStarted };
enum : std::uint16_t { VideoParent = V::kVideoParent };
}  // namespace video
namespace buffer {  // TClassChildFormEx_36C5F90
using B = TClassChildFormEx_36C5F90;
enum : std::uint16_t { doStartCopying = B::kStartCopying, doStopCopying = B::kStopCopying, doSetOpacity = B::kSetOpacity };
enum : std::uint16_t { BufferWindow = B::kBufferWindow };
enum : std::uint16_t { PreviewWindow = B::kPreviewWindow, PreviewWidth = B::kPreviewWidth, PreviewHeight = B::kPreviewHeight };
}  // namespace buffer
namespace key {  // TClassMultiElementEx_36C3D30
enum : std::uint16_t { onOpacity = 0 };
}  // namespace key
namespace timer {  // TClassMultiElementEx_36C3F40
enum : std::uint16_t { doSetPeriod = 0 };
enum : std::uint16_t { onFrame = 0 };
enum : std::uint16_t { SoundSource = 0 };
}  // namespace timer
namespace mosaic {  // TClassMultiElementEx_36C4200
enum : std::uint16_t { doFrame = 0 };
enum : std::uint16_t { onPicture = 0 };
enum : std::uint16_t { TileX = 0, TileY = 1 };
enum : std::uint16_t {
  AreaWidth = 0,
  AreaHeight = 1,
  Divisions = 2,
  Background = 3,
  TileCount = 4,
  RandomSampling = 5,
  RandomPlacement = 6,
};
}  // namespace mosaic
namespace panel {  // TClassChildPanelEx_36C5A10
enum : std::uint16_t { PictureSelected = 0, CameraSelected = 1, VideoSelected = 2 };
enum : std::uint16_t { onPictureChosen = 0, onCameraChosen = 1, onVideoChosen = 2 };
}  // namespace panel

// Binds a work number to the container's common entry point. The result goes into an event slot,
// and firing that event runs the work.
TEventLink call(THIMultiElementEx* container, std::uint16_t work) {
  return to<&THIMultiElementEx::doCall>(container, work);
}
// The counterpart for data: the result goes into a data slot, and the element that owns the slot
// asks for the value when it needs it.
TEventLink read(THIMultiElementEx* container, std::uint16_t var) {
  return to<&THIMultiElementEx::Value>(container, var);
}
// The input number tells the senders of a hub apart. SourceChangeHub, for instance, takes 0 to 2
// from the panel and 3 from the start.
TEventLink hubInput(THIHub* hub, std::uint16_t input) { return to<&THIHub::doFanOut>(hub, input); }

}  // namespace

// Start and audio.
void TClassMainForm_1F68B90::linkStart() {
  ControlWindow->onStart = hubInput(StartHub, 0);                                    // 1
  // Audio and background hang on separate outputs, so the first background does not depend on the
  // audio chain below getting through.
  StartHub->onOut[0] = to<&THIBASS_Init::doInit>(AudioInit);                         // 2
  StartHub->onOut[1] = hubInput(SourceChangeHub, 3);                                 // 3: the first background
  AudioInit->onInit = to<&THIBASS_Version::doCheck>(AudioVersionCheck);              // 4
  AudioInit->onError = to<&THIMessage::doShow>(InitErrorMessage);                    // 5
  // The recording input is opened from the match event alone; a mismatch leads to a message box
  // and goes no further.
  AudioVersionCheck->onMatch = to<&THIBASS_RecordCenter::doInit>(RecordInit);        // 6
  AudioVersionCheck->onMismatch = to<&THIMessage::doShow>(VersionErrorMessage);      // 7
  RecordInit->onError = to<&THIMessage::doShow>(RecordErrorMessage);                 // 8
  RecordInit->onInit = call(SoundDisturbances, sound::doListen);                     // 9: after every attempt
}

// Sound disturbances, the counter, the frame timer and the frame path.
void TClassMainForm_1F68B90::linkFrames() {
  // The two events reach this thread already handed over from the container's worker.
  SoundDisturbances->onEvent[sound::onCountText] = to<&THIEdit::doSetText>(CounterEdit);          // 10
  // The disturbance is routed by the state of the check box. Unchecked gives index 0, a channel
  // with no link, so the event ends there; checked gives index 1, which goes on to FrameHub. The
  // counter above is updated in both cases.
  SoundDisturbances->onEvent[sound::onDisturbance] = to<&THIIndexToChanel::doRoute>(FrameSelector);  // 11
  FrameSelector->Index = to<&THICheckBox::Checked>(FrameSourceCheck);                             // 12
  FrameSelector->onChannel[1] = hubInput(FrameHub, 1);                                            // 13

  // A push link: the relay is told when the text changes and does not read the edit for each
  // frame.
  TimerPeriodEdit->onChange = call(TimerRelay, timer::doSetPeriod);                               // 14
  // The same box as in link 12, so a single switch governs both frame sources. Linking the two to
  // different boxes could leave both running or neither.
  TimerRelay->Data[timer::SoundSource] = to<&THICheckBox::Checked>(FrameSourceCheck);             // 15
  TimerRelay->onEvent[timer::onFrame] = hubInput(FrameHub, 0);                                    // 16

  // Both sources share the path from here on. The events push the frame along from grab to stretch
  // to mosaic to display window, while sizes, bitmaps and settings are pulled by the element that
  // needs them.
  FrameHub->onOut[0] = to<&THIImg_Copy::doCopyWindow>(FrameGrab);                                 // 17
  FrameGrab->Source = to<&THIWin::Handle>(PreviewImage);                                          // 18
  // Width and height come from the control itself, so a preview resized through links 47 and 48 is
  // grabbed at its new size.
  FrameGrab->Width = to<&THIWin::Width>(PreviewImage);                                            // 19
  FrameGrab->Height = to<&THIWin::Height>(PreviewImage);                                          // 20
  FrameGrab->onResult = to<&THIResize::doResize>(FrameResize);                                    // 21
  FrameResize->Bitmap = to<&THIImg_Copy::Result>(FrameGrab);                                      // 22
  // The target size is the display window's, not the preview's. Links 26 and 27 give the mosaic
  // the same two variables, so the stretched bitmap and the mosaic's area agree; change the pairs
  // together.
  FrameResize->Width = read(DisplayWindow, display::FormWidth);                                   // 23
  FrameResize->Height = read(DisplayWindow, display::FormHeight);                                 // 24
  FrameResize->onResult = call(Mosaic, mosaic::doFrame);                                          // 25
  Mosaic->Data[mosaic::AreaWidth] = read(DisplayWindow, display::FormWidth);                      // 26
  Mosaic->Data[mosaic::AreaHeight] = read(DisplayWindow, display::FormHeight);                    // 27
  Mosaic->Data[mosaic::Divisions] = to<&THIEdit::Value>(DivisionEdit);                            // 28
  // The mosaic fetches the stretched bitmap from the element that has just fired link 25, so the
  // background belongs to the frame being handled.
  Mosaic->Data[mosaic::Background] = to<&THIResize::Result>(FrameResize);                         // 29
  Mosaic->Data[mosaic::TileCount] = to<&THIEdit::Value>(RandomIntensityEdit);                     // 30
  Mosaic->Data[mosaic::RandomSampling] = to<&THICheckBox::Checked>(RandomSamplingCheck);          // 31
  Mosaic->Data[mosaic::RandomPlacement] = to<&THICheckBox::Checked>(RandomPlacementCheck);        // 32
  // The mosaic hands its result over by event, and the display window reads the matching position
  // back from it through links 34 and 35.
  Mosaic->onEvent[mosaic::onPicture] = call(DisplayWindow, display::doShowPicture);               // 33
  DisplayWindow->Data[display::PictureX] = read(Mosaic, mosaic::TileX);                           // 34
  DisplayWindow->Data[display::PictureY] = read(Mosaic, mosaic::TileY);                           // 35
}

// What the display window reads (36 to 46) and the preview size (47, 48).
void TClassMainForm_1F68B90::linkSettings() {
  // Has to be a reference: with a copy, the links below would be stored in a local array and the
  // container would stay unlinked.
  TLinkArray& d = DisplayWindow->Data;
  // These settings are all pulled. Editing one triggers nothing by itself; the new value counts
  // from the next time the display window reads it.
  d[display::BlurStrength] = to<&THIEdit::Value>(BlurEdit);                  // 36
  d[display::GlowOn] = to<&THICheckBox::Checked>(GlowCheck);                 // 37
  d[display::NegativeOn] = to<&THICheckBox::Checked>(NegativeCheck);         // 38
  d[display::RandomFilters] = to<&THICheckBox::Checked>(RandomFiltersCheck); // 39
  d[display::FiltersOn] = to<&THICheckBox::Checked>(FiltersCheck);           // 40
  d[display::TagDelay] = to<&THIEdit::Value>(TagDelayEdit);                  // 41
  d[display::PicturesOn] = to<&THICheckBox::Checked>(TwoPicturesCheck);      // 42
  // Height comes before width in this container's numbering, 9 and then 10, unlike FormWidth and
  // FormHeight. Swapping the two would still compile.
  d[display::PicturesHeight] = to<&THIEdit::Value>(PictureHeightEdit);       // 43
  d[display::PicturesWidth] = to<&THIEdit::Value>(PictureWidthEdit);         // 44
  d[display::PicturesStep] = to<&THIEdit::Value>(PictureStepEdit);           // 45
  d[display::RotationOn] = to<&THICheckBox::Checked>(RotationCheck);         // 46

  // These two are pushed, because the preview has to resize at once. The new size then reaches the
  // frame grab through links 19 and 20 and the video buffer through links 79 and 80.
  SourceWidthEdit->onChange = to<&THIWin::doSetWidth>(PreviewImage);    // 47
  SourceHeightEdit->onChange = to<&THIWin::doSetHeight>(PreviewImage);  // 48
}

// The background source.
void TClassMainForm_1F68B90::linkSources() {
  SourcePanel->onEvent[panel::onPictureChosen] = hubInput(SourceChangeHub, 0);                      // 49
  SourcePanel->onEvent[panel::onCameraChosen] = hubInput(SourceChangeHub, 1);                       // 50
  SourcePanel->onEvent[panel::onVideoChosen] = hubInput(SourceChangeHub, 2);                        // 51
  // The radio events and the program start share this output. Which source is selected is read
  // from the panel's three variables in links 53 to 55, so the start needs no event from the panel
  // to find the first background.
  SourceChangeHub->onOut[0] = call(SourceDispatch, dispatch::doDispatch);                           // 52
  SourceDispatch->Data[dispatch::PictureSelected] = read(SourcePanel, panel::PictureSelected);       // 53
  SourceDispatch->Data[dispatch::CameraSelected] = read(SourcePanel, panel::CameraSelected);        // 54
  SourceDispatch->Data[dispatch::VideoSelected] = read(SourcePanel, panel::VideoSelected);          // 55
  SourceDispatch->onEvent[dispatch::onPictureSource] = hubInput(PictureSourceHub, 0);               // 56
  SourceDispatch->onEvent[dispatch::onCameraSource] = hubInput(CameraSourceHub, 0);                 // 57
  SourceDispatch->onEvent[dispatch::onVideoSource] = hubInput(VideoSourceHub, 0);                   // 58
  // Switching to the picture first disconnects the camera and stops the video copying, and then
  // sends the picture, so that the older sources no longer write to the preview once it is there.
  PictureSourceHub->onOut[0] = hubInput(CameraOffHub, 0);                                           // 59
  PictureSourceHub->onOut[1] = hubInput(BufferRefreshHub, 0);                                       // 60
  PictureSourceHub->onOut[2] = hubInput(ShowPictureHub, 0);                                         // 61
  // The camera path stops the copying before it connects, but has no use for CameraOffHub.
  CameraSourceHub->onOut[0] = hubInput(BufferRefreshHub, 1);                                        // 62
  CameraSourceHub->onOut[1] = to<&THIWebCam::doConnect>(WebCamera);                                 // 63
  // The video path turns the camera off and starts the video. It does not touch the copying, which
  // link 76 starts once the video reports that it is running.
  VideoSourceHub->onOut[0] = hubInput(CameraOffHub, 1);                                             // 64
  VideoSourceHub->onOut[1] = call(Video, video::doStartVideo);                                      // 65
  CameraOffHub->onOut[0] = to<&THIWebCam::doDisconnect>(WebCamera);                                 // 66
  // The camera preview, the still picture (70) and the video buffer (78) are all given
  // PreviewImage as their target. That is why FrameGrab needs just one source window.
  WebCamera->ParentWindow = to<&THIWin::Handle>(PreviewImage);                                      // 67
  BufferRefreshHub->onOut[0] = call(VideoBuffer, buffer::doStopCopying);                            // 68 (output 1 stays free)

  // Reached in two ways: by selecting the picture source (61) and after a new file has been chosen
  // (74).
  ShowPictureHub->onOut[0] = to<&THIJpeg::doSendPicture>(StillPicture);                             // 69
  StillPicture->onPicture = to<&THIImage::doLoad>(PreviewImage);                                    // 70
  LoadJpgButton->onClick = to<&THIODialog::doExecute>(JpgDialog);                                   // 71
  JpgDialog->onSelected = hubInput(PictureChosenHub, 0);                                            // 72
  // The file is loaded on output 0 and shown on output 1. In the opposite order the picture sent
  // would still be the previous one.
  PictureChosenHub->onOut[0] = to<&THIJpeg::doLoadFile>(StillPicture);                              // 73
  PictureChosenHub->onOut[1] = hubInput(ShowPictureHub, 1);                                         // 74

  LoadAviButton->onClick = call(Video, video::doChooseVideo);                                       // 75
  // Video and VideoBuffer depend on each other: the video reads the buffer's window as its parent
  // (77) and, once started, tells the buffer to begin copying. Starting the copying straight from
  // the button would run ahead of the file choice.
  Video->onEvent[video::onVideoStarted] = call(VideoBuffer, buffer::doStartCopying);                // 76
  Video->Data[video::VideoParent] = read(VideoBuffer, buffer::BufferWindow);                        // 77
  VideoBuffer->Data[buffer::PreviewWindow] = to<&THIWin::Handle>(PreviewImage);                     // 78
  // Read from the control, so the copy can follow a changed preview size.
  VideoBuffer->Data[buffer::PreviewWidth] = to<&THIWin::Width>(PreviewImage);                       // 79
  VideoBuffer->Data[buffer::PreviewHeight] = to<&THIWin::Height>(PreviewImage);                     // 80
}

// Music and the hide key.
void TClassMainForm_1F68B90::linkMusicAndKey() {
  StopAudioButton->onClick = call(Music, music::doStop);                         // 81
  RestartAudioButton->onClick = call(Music, music::doRestartBuiltIn);            // 82
  // Closing has a work of its own, separate from the stop button's doStop; the two are not
  // interchangeable.
  ControlWindow->onClose = call(Music, music::doClose);                          // 83
  LoadMp3Button->onClick = call(Music, music::doLoad);                           // 84
  // The track file event is what starts the tags, so they follow the music container and not the
  // individual buttons.
  Music->onEvent[music::onTrackFile] = call(DisplayWindow, display::doStartTags);  // 85

  // One opacity value goes through the hub to both the control window and the video buffer window,
  // so a single key press changes them together. The display window is not linked to it.
  KeyToggle->onEvent[key::onOpacity] = hubInput(KeyToggleHub, 0);                // 86
  // The value is an opacity in spite of the method's name: 0, the start value set in the
  // constructor, makes the window invisible.
  KeyToggleHub->onOut[0] = to<&THIMainForm::doSetTransparency>(ControlWindow);  // 87
  KeyToggleHub->onOut[1] = call(VideoBuffer, buffer::doSetOpacity);             // 88
}
