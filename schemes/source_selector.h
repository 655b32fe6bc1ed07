#pragma once
#include "elements/window/THIPanel.h"
#include "elements/window/THIRadioButton.h"
#include "runtime/runtime.h"

// The background source selector: a panel at 575, 345 on the parent window with three radio
// buttons, from left to right "картинка", "видео" (selected at start) and "Камера". It switches
// nothing itself: it reports the clicked button and lets the parent read the selection.
// Boundary:
//   var 0 PictureSelected, var 1 CameraSelected, var 2 VideoSelected (1 while selected, else 0);
//   event 0 onPictureChosen, event 1 onCameraChosen, event 2 onVideoChosen (empty value; every
//   click, also on the button already selected, after the selection has changed).
class TClassChildPanelEx_36C5A10 : public TClassMultiBase {
 public:
  TClassChildPanelEx_36C5A10(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIPanel* SourceFrame = nullptr;
  THIRadioButton* CameraRadio = nullptr;
  THIRadioButton* VideoRadio = nullptr;
  THIRadioButton* PictureRadio = nullptr;
};
