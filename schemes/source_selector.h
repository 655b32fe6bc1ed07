#pragma once
#include "elements/window/THIPanel.h"
#include "elements/window/THIRadioButton.h"
#include "runtime/runtime.h"

// The background source selector: a panel at 575, 345 on the parent window with three radio
// buttons, from left to right "картинка", "видео" (selected at start) and "Камера". It switches
// nothing itself: it reports the clicked button and lets the parent read the selection.
class TClassChildPanelEx_36C5A10 : public TClassMultiBase {
 public:
  // The boundary, by point. Each button's event and var point share their number.
  enum Work : std::uint16_t { kWorkCount };
  // Empty value; every click, also on the button already selected, after the selection has changed.
  enum Event : std::uint16_t { kPictureChosen, kCameraChosen, kVideoChosen, kEventCount };
  // 1 while selected, else 0.
  enum Var : std::uint16_t { kPictureSelected, kCameraSelected, kVideoSelected, kVarCount };
  enum Data : std::uint16_t { kDataCount };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassChildPanelEx_36C5A10(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIPanel* SourceFrame = nullptr;
  THIRadioButton* CameraRadio = nullptr;
  THIRadioButton* VideoRadio = nullptr;
  THIRadioButton* PictureRadio = nullptr;
};
