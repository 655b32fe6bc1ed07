#pragma once
#include <vector>

#include "elements/flow/THIHub.h"
#include "elements/flow/THIMessage.h"
#include "elements/image/THIImg_Copy.h"
#include "elements/image/THIResize.h"
#include "elements/index/THIIndexToChanel.h"
#include "elements/media/THIBASS_Init.h"
#include "elements/media/THIBASS_RecordCenter.h"
#include "elements/media/THIBASS_Version.h"
#include "elements/media/THIJpeg.h"
#include "elements/media/THIWebCam.h"
#include "elements/window/THIButton.h"
#include "elements/window/THICheckBox.h"
#include "elements/window/THIEdit.h"
#include "elements/window/THIImage.h"
#include "elements/window/THILabel.h"
#include "elements/window/THIMainForm.h"
#include "elements/window/THIODialog.h"
#include "runtime/runtime.h"

// The top-level scheme: the control window ("Окно контроля и отладки"), the program's main
// window, with every setting; the non-visual elements of the start and of the frame path; and one
// instance of each subsystem's container, which meet only through the links made here.
// The window starts invisible (opacity 0); the hide key toggles it. Its start opens the audio
// output, checks the version, opens the recording input, starts the sound detection and then
// dispatches the selected background source. A frame (a timer tick, or a sound disturbance when
// FrameSourceCheck is checked) grabs the preview picture's pixels, stretches them to the display
// window's size and hands them to the mosaic, which feeds the display window. Closing it closes
// the windows it owns, stops the music and deletes its temporary file, and ends the program.
//
// The elements are created in the order of the fields below and freed in reverse.
// control_window_layout.cpp makes the window and its controls, control_window_elements.cpp the
// non-visual elements, hubs and containers, control_window_links.cpp the links.
class TClassMainForm_1F68B90 : public TScheme {
 public:
  TClassMainForm_1F68B90();

  THIMainForm* ControlWindow = nullptr;

  // Preview and counter.
  THIImage* PreviewImage = nullptr;
  THILabel* CounterLabel = nullptr;
  THIEdit* CounterEdit = nullptr;
  // Tile settings.
  THILabel* DivisionLabel = nullptr;
  THIEdit* DivisionEdit = nullptr;
  THILabel* SourceWidthLabel = nullptr;
  THIEdit* SourceWidthEdit = nullptr;
  THILabel* SourceHeightLabel = nullptr;
  THIEdit* SourceHeightEdit = nullptr;
  THILabel* TimerPeriodLabel = nullptr;
  THIEdit* TimerPeriodEdit = nullptr;
  THILabel* RandomIntensityLabel = nullptr;
  THIEdit* RandomIntensityEdit = nullptr;
  // Filters.
  THILabel* BlurLabel = nullptr;
  THIEdit* BlurEdit = nullptr;
  THICheckBox* RandomFiltersCheck = nullptr;
  THICheckBox* GlowCheck = nullptr;
  THICheckBox* FiltersCheck = nullptr;
  THICheckBox* NegativeCheck = nullptr;
  // Frame source and randomisation.
  THICheckBox* FrameSourceCheck = nullptr;
  THICheckBox* RandomPlacementCheck = nullptr;
  THICheckBox* RandomSamplingCheck = nullptr;
  // Background source (the radio buttons are the SourcePanel container's).
  THILabel* BackgroundSourceHeading = nullptr;
  THIButton* LoadAviButton = nullptr;
  THIButton* LoadJpgButton = nullptr;
  // The two moving pictures.
  THILabel* PicturesHeading = nullptr;
  THICheckBox* TwoPicturesCheck = nullptr;
  THICheckBox* RotationCheck = nullptr;
  THILabel* PictureStepLabel = nullptr;
  THIEdit* PictureStepEdit = nullptr;
  THILabel* PictureWidthLabel = nullptr;
  THIEdit* PictureWidthEdit = nullptr;
  THILabel* PictureHeightLabel = nullptr;
  THIEdit* PictureHeightEdit = nullptr;
  // Sound playback.
  THILabel* SoundControlHeading = nullptr;
  THIButton* LoadMp3Button = nullptr;
  THIButton* RestartAudioButton = nullptr;
  THIButton* StopAudioButton = nullptr;
  // Song tags.
  THILabel* TagDelayLabel = nullptr;
  THIEdit* TagDelayEdit = nullptr;

  // Non-visual elements.
  THIBASS_Init* AudioInit = nullptr;
  THIBASS_Version* AudioVersionCheck = nullptr;
  THIBASS_RecordCenter* RecordInit = nullptr;
  THIMessage* InitErrorMessage = nullptr;
  THIMessage* VersionErrorMessage = nullptr;
  THIMessage* RecordErrorMessage = nullptr;
  THIWebCam* WebCamera = nullptr;
  THIJpeg* StillPicture = nullptr;
  THIODialog* JpgDialog = nullptr;
  THIImg_Copy* FrameGrab = nullptr;
  THIResize* FrameResize = nullptr;
  THIIndexToChanel* FrameSelector = nullptr;

  // Hubs.
  THIHub* StartHub = nullptr;
  THIHub* SourceChangeHub = nullptr;
  THIHub* PictureSourceHub = nullptr;
  THIHub* CameraSourceHub = nullptr;
  THIHub* VideoSourceHub = nullptr;
  THIHub* CameraOffHub = nullptr;
  THIHub* BufferRefreshHub = nullptr;
  THIHub* ShowPictureHub = nullptr;
  THIHub* PictureChosenHub = nullptr;
  THIHub* KeyToggleHub = nullptr;
  THIHub* FrameHub = nullptr;

  // Containers, built in this order.
  THIMultiElementEx* SoundDisturbances = nullptr;  // TClassMultiElementEx_1FD8630
  THIMultiElementEx* SourceDispatch = nullptr;     // TClassMultiElementEx_1FD84D0
  THIMultiElementEx* Music = nullptr;              // TClassMultiElementEx_1FD8790
  THIMultiElementEx* Video = nullptr;              // TClassMultiElementEx_1FD8A50
  THIMultiElementEx* DisplayWindow = nullptr;      // TClassChildFormEx_1FD9970
  THIMultiElementEx* KeyToggle = nullptr;          // TClassMultiElementEx_36C3D30
  THIMultiElementEx* TimerRelay = nullptr;         // TClassMultiElementEx_36C3F40
  THIMultiElementEx* Mosaic = nullptr;             // TClassMultiElementEx_36C4200
  THIMultiElementEx* SourcePanel = nullptr;        // TClassChildPanelEx_36C5A10
  THIMultiElementEx* VideoBuffer = nullptr;        // TClassChildFormEx_36C5F90

 private:
  // A control on the control window, remembered for the finishing calls.
  template <class T>
  T* makeControl() {
    T* control = make<T>(ControlWindow->window());
    controls_.push_back(control);
    return control;
  }

  void makeControls();
  void makeElements();
  void makeHubs();
  void makeContainers();
  void linkStart();
  void linkFrames();
  void linkSettings();
  void linkSources();
  void linkMusicAndKey();
  void finish();

  std::vector<THIWin*> controls_;  // in order of creation
};
