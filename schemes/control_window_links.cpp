// The links of the top level, numbered 1 to 88 in the comments; nothing else is linked here.
#include "schemes/control_window.h"
#include "schemes/display_window.h"
#include "schemes/frame_timer.h"
#include "schemes/hide_key.h"
#include "schemes/mosaic.h"
#include "schemes/music.h"
#include "schemes/sound_disturbances.h"
#include "schemes/source_dispatch.h"
#include "schemes/source_selector.h"
#include "schemes/video.h"
#include "schemes/video_buffer.h"

namespace {

// The containers' schemes, whose headers name and count their points.
using Sound = TClassMultiElementEx_1FD8630;
using Dispatch = TClassMultiElementEx_1FD84D0;
using Tracks = TClassMultiElementEx_1FD8790;
using VideoSource = TClassMultiElementEx_1FD8A50;
using Display = TClassChildFormEx_1FD9970;
using Key = TClassMultiElementEx_36C3D30;
using Clock = TClassMultiElementEx_36C3F40;
using Tiles = TClassMultiElementEx_36C4200;
using Panel = TClassChildPanelEx_36C5A10;
using Buffer = TClassChildFormEx_36C5F90;

// The push side of a container: an event linked here runs the work point of that number. The
// parameter is a plain number, so a constant taken from another container's scheme would still
// compile but reach the wrong point.
TEventLink call(THIMultiElementEx* container, std::uint16_t work) {
  return to<&THIMultiElementEx::doCall>(container, work);
}
// The pull side: the element holding this link asks the container for the value when it needs it,
// so it suits Data entries and property links, not events.
TEventLink read(THIMultiElementEx* container, std::uint16_t var) {
  return to<&THIMultiElementEx::Value>(container, var);
}
// Each link made into a hub in these methods uses an input number of its own, counted from 0 per
// hub; a new source takes the next free number.
TEventLink hubInput(THIHub* hub, std::uint16_t input) { return to<&THIHub::doFanOut>(hub, input); }

}  // namespace

// Start and audio.
void TClassMainForm_1F68B90::linkStart() {
  // The link targets are taken from the element pointers, so the elements, hubs and containers
  // must have been created before any of these link methods runs.
  ControlWindow->onStart = hubInput(StartHub, 0);                                    // 1
  StartHub->onOut[0] = to<&THIBASS_Init::doInit>(AudioInit);                         // 2
  StartHub->onOut[1] = hubInput(SourceChangeHub, 3);                                 // 3: the first background
  // Each audio step hangs on the previous step's event: output, version check, recording input,
  // listening. On a version mismatch the message box is called instead, and no link from there
  // leads on to recording. The first background hangs on StartHub itself, so it does not depend on
  // this chain.
  AudioInit->onInit = to<&THIBASS_Version::doCheck>(AudioVersionCheck);              // 4
  AudioInit->onError = to<&THIMessage::doShow>(InitErrorMessage);                    // 5
  AudioVersionCheck->onMatch = to<&THIBASS_RecordCenter::doInit>(RecordInit);        // 6
  AudioVersionCheck->onMismatch = to<&THIMessage::doShow>(VersionErrorMessage);      // 7
  RecordInit->onError = to<&THIMessage::doShow>(RecordErrorMessage);                 // 8
  RecordInit->onInit = call(SoundDisturbances, Sound::kListen);                      // 9: after every attempt
}

// Sound disturbances, the counter, the frame timer and the frame path.
void TClassMainForm_1F68B90::linkFrames() {
  // The two events reach this thread already handed over from the container's worker.
  SoundDisturbances->onEvent[Sound::kCountText] = to<&THIEdit::doSetText>(CounterEdit);           // 10
  // The check box picks the channel for a disturbance: unchecked gives 0, which has no link, so
  // the event ends there; checked gives 1, which leads to FrameHub.
  SoundDisturbances->onEvent[Sound::kDisturbance] = to<&THIIndexToChanel::doRoute>(FrameSelector);  // 11
  FrameSelector->Index = to<&THICheckBox::Checked>(FrameSourceCheck);                             // 12
  FrameSelector->onChannel[1] = hubInput(FrameHub, 1);                                            // 13

  // The period reaches the timer as an event when the edit changes; the relay has no Data link
  // through which it could read it later.
  TimerPeriodEdit->onChange = call(TimerRelay, Clock::kSetPeriod);                                // 14
  // The same check box that opens the sound route above, so one setting tells both the selector
  // and the timer which source is in use.
  TimerRelay->Data[Clock::kSoundSource] = to<&THICheckBox::Checked>(FrameSourceCheck);            // 15
  TimerRelay->onEvent[Clock::kFrame] = hubInput(FrameHub, 0);                                     // 16

  // Timer frames (input 0) and sound frames (input 1) leave through this one output, so everything
  // from the grab onwards is the same for both.
  FrameHub->onOut[0] = to<&THIImg_Copy::doCopyWindow>(FrameGrab);                                 // 17
  // The grab measures the preview control itself, not the size edits. FX and FY are 0, so a
  // preview of 320 by 240 is copied from its top left corner over its full size.
  FrameGrab->Source = to<&THIWin::Handle>(PreviewImage);                                          // 18
  FrameGrab->Width = to<&THIWin::Width>(PreviewImage);                                            // 19
  FrameGrab->Height = to<&THIWin::Height>(PreviewImage);                                          // 20
  FrameGrab->onResult = to<&THIResize::doResize>(FrameResize);                                    // 21
  // The event from the grab starts the resize, while the bitmap is fetched back through this link.
  FrameResize->Bitmap = to<&THIImg_Copy::Result>(FrameGrab);                                      // 22
  // Width and height are separate targets: with a display form of 1280 by 720, a 320 by 240 grab
  // becomes 1280 by 720, and its proportions change.
  FrameResize->Width = read(DisplayWindow, Display::kFormWidth);                                  // 23
  FrameResize->Height = read(DisplayWindow, Display::kFormHeight);                                // 24
  FrameResize->onResult = call(Mosaic, Tiles::kFrame);                                            // 25
  // The same form size as the resize target, so the tile area and the stretched background agree.
  // Changing one pair of links without the other would break that.
  Mosaic->Data[Tiles::kAreaWidth] = read(DisplayWindow, Display::kFormWidth);                     // 26
  Mosaic->Data[Tiles::kAreaHeight] = read(DisplayWindow, Display::kFormHeight);                   // 27
  Mosaic->Data[Tiles::kDivisions] = to<&THIEdit::Value>(DivisionEdit);                            // 28
  Mosaic->Data[Tiles::kBackground] = to<&THIResize::Result>(FrameResize);                         // 29
  Mosaic->Data[Tiles::kTileCount] = to<&THIEdit::Value>(RandomIntensityEdit);                     // 30
  Mosaic->Data[Tiles::kRandomSampling] = to<&THICheckBox::Checked>(RandomSamplingCheck);          // 31
  Mosaic->Data[Tiles::kRandomPlacement] = to<&THICheckBox::Checked>(RandomPlacementCheck);        // 32
  Mosaic->onEvent[Tiles::kPicture] = call(DisplayWindow, Display::kShowPicture);                  // 33
  // The mosaic's event calls for the picture to be shown, and the display window reads the
  // position back from the mosaic through these two links.
  DisplayWindow->Data[Display::kPictureX] = read(Mosaic, Tiles::kTileX);                          // 34
  DisplayWindow->Data[Display::kPictureY] = read(Mosaic, Tiles::kTileY);                          // 35
}

// What the display window reads (36 to 46) and the preview size (47, 48).
void TClassMainForm_1F68B90::linkSettings() {
  // A reference, because a copy would take the links and leave the container's own array unlinked.
  TLinkArray& d = DisplayWindow->Data;
  // These settings are pulled: no change event of these controls is linked, so a new value counts
  // from the display window's next read.
  d[Display::kBlurStrength] = to<&THIEdit::Value>(BlurEdit);                 // 36
  d[Display::kGlowOn] = to<&THICheckBox::Checked>(GlowCheck);                // 37
  d[Display::kNegativeOn] = to<&THICheckBox::Checked>(NegativeCheck);        // 38
  d[Display::kRandomFilters] = to<&THICheckBox::Checked>(RandomFiltersCheck);  // 39
  d[Display::kFiltersOn] = to<&THICheckBox::Checked>(FiltersCheck);          // 40
  d[Display::kTagDelay] = to<&THIEdit::Value>(TagDelayEdit);                 // 41
  d[Display::kPicturesOn] = to<&THICheckBox::Checked>(TwoPicturesCheck);     // 42
  d[Display::kPicturesHeight] = to<&THIEdit::Value>(PictureHeightEdit);      // 43
  d[Display::kPicturesWidth] = to<&THIEdit::Value>(PictureWidthEdit);        // 44
  d[Display::kPicturesStep] = to<&THIEdit::Value>(PictureStepEdit);          // 45
  d[Display::kRotationOn] = to<&THICheckBox::Checked>(RotationCheck);        // 46

  // These two are pushed instead. Setting the preview's width to 400 also changes what the frame
  // grab and the video buffer read as its width.
  SourceWidthEdit->onChange = to<&THIWin::doSetWidth>(PreviewImage);    // 47
  SourceHeightEdit->onChange = to<&THIWin::doSetHeight>(PreviewImage);  // 48
}

// The background source.
void TClassMainForm_1F68B90::linkSources() {
  // The three radio choices and the start (input 3) share one output. The input number does not
  // carry the choice; the dispatcher reads it from the panel, which is why the start can use the
  // same path.
  SourcePanel->onEvent[Panel::kPictureChosen] = hubInput(SourceChangeHub, 0);                       // 49
  SourcePanel->onEvent[Panel::kCameraChosen] = hubInput(SourceChangeHub, 1);                        // 50
  SourcePanel->onEvent[Panel::kVideoChosen] = hubInput(SourceChangeHub, 2);                         // 51
  SourceChangeHub->onOut[0] = call(SourceDispatch, Dispatch::kDispatch);                            // 52
  SourceDispatch->Data[Dispatch::kPictureSelected] = read(SourcePanel, Panel::kPictureSelected);     // 53
  SourceDispatch->Data[Dispatch::kCameraSelected] = read(SourcePanel, Panel::kCameraSelected);      // 54
  SourceDispatch->Data[Dispatch::kVideoSelected] = read(SourcePanel, Panel::kVideoSelected);        // 55
  SourceDispatch->onEvent[Dispatch::kPictureSource] = hubInput(PictureSourceHub, 0);                // 56
  SourceDispatch->onEvent[Dispatch::kCameraSource] = hubInput(CameraSourceHub, 0);                  // 57
  SourceDispatch->onEvent[Dispatch::kVideoSource] = hubInput(VideoSourceHub, 0);                    // 58
  // Each source first puts away what the others may have left running: the picture turns off the
  // camera and stops the buffer's copying before it is shown.
  PictureSourceHub->onOut[0] = hubInput(CameraOffHub, 0);                                           // 59
  PictureSourceHub->onOut[1] = hubInput(BufferRefreshHub, 0);                                       // 60
  PictureSourceHub->onOut[2] = hubInput(ShowPictureHub, 0);                                         // 61
  // The camera route stops the copying but leaves CameraOffHub out, since it is about to connect
  // the camera.
  CameraSourceHub->onOut[0] = hubInput(BufferRefreshHub, 1);                                        // 62
  CameraSourceHub->onOut[1] = to<&THIWebCam::doConnect>(WebCamera);                                 // 63
  // The video route disconnects the camera but does not stop the copying, which the video's own
  // started event turns on below.
  VideoSourceHub->onOut[0] = hubInput(CameraOffHub, 1);                                             // 64
  VideoSourceHub->onOut[1] = call(Video, VideoSource::kStartVideo);                                 // 65
  CameraOffHub->onOut[0] = to<&THIWebCam::doDisconnect>(WebCamera);                                 // 66
  // The camera draws into the preview control, the same window the frame grab copies, so its
  // picture enters the frame path without a link of its own.
  WebCamera->ParentWindow = to<&THIWin::Handle>(PreviewImage);                                      // 67
  BufferRefreshHub->onOut[0] = call(VideoBuffer, Buffer::kStopCopying);                             // 68 (output 1 stays free)

  // Sends whatever picture StillPicture holds: the built-in one until a file has been loaded over
  // it.
  ShowPictureHub->onOut[0] = to<&THIJpeg::doSendPicture>(StillPicture);                             // 69
  StillPicture->onPicture = to<&THIImage::doLoad>(PreviewImage);                                    // 70
  LoadJpgButton->onClick = to<&THIODialog::doExecute>(JpgDialog);                                   // 71
  JpgDialog->onSelected = hubInput(PictureChosenHub, 0);                                            // 72
  // Loading has to come before showing; the other way round, the previous picture would be sent to
  // the preview.
  PictureChosenHub->onOut[0] = to<&THIJpeg::doLoadFile>(StillPicture);                              // 73
  PictureChosenHub->onOut[1] = hubInput(ShowPictureHub, 1);                                         // 74

  LoadAviButton->onClick = call(Video, VideoSource::kChooseVideo);                                  // 75
  // Video and buffer depend on each other: the video takes the buffer's window as its parent, and
  // its started event makes the buffer begin copying.
  Video->onEvent[VideoSource::kVideoStarted] = call(VideoBuffer, Buffer::kStartCopying);            // 76
  Video->Data[VideoSource::kVideoParent] = read(VideoBuffer, Buffer::kBufferWindow);                // 77
  // The buffer gets the preview's handle and current size, the same three values the frame grab
  // reads.
  VideoBuffer->Data[Buffer::kPreviewWindow] = to<&THIWin::Handle>(PreviewImage);                    // 78
  VideoBuffer->Data[Buffer::kPreviewWidth] = to<&THIWin::Width>(PreviewImage);                      // 79
  VideoBuffer->Data[Buffer::kPreviewHeight] = to<&THIWin::Height>(PreviewImage);                    // 80
}

// Music and the hide key.
void TClassMainForm_1F68B90::linkMusicAndKey() {
  StopAudioButton->onClick = call(Music, Tracks::kStop);                         // 81
  RestartAudioButton->onClick = call(Music, Tracks::kRestartBuiltIn);            // 82
  // A run ended by a termination signal passes here too, because EndRun then closes the main form
  // and its close handling runs.
  ControlWindow->onClose = call(Music, Tracks::kClose);                          // 83
  LoadMp3Button->onClick = call(Music, Tracks::kLoad);                           // 84
  // A track file reported by the music starts the tag display, whose delay comes from link 41.
  Music->onEvent[Tracks::kTrackFile] = call(DisplayWindow, Display::kStartTags);   // 85

  // One opacity value goes to both the control window and the video buffer window, so the key
  // changes them together.
  KeyToggle->onEvent[Key::kOpacity] = hubInput(KeyToggleHub, 0);                 // 86
  KeyToggleHub->onOut[0] = to<&THIMainForm::doSetTransparency>(ControlWindow);  // 87
  KeyToggleHub->onOut[1] = call(VideoBuffer, Buffer::kSetOpacity);              // 88
}
