#pragma once
#include "elements/flow/THICase.h"
#include "elements/flow/THIMemory.h"
#include "runtime/runtime.h"

// The background source dispatch: reads the three selection states in the order still picture,
// camera, video and fires the event of the first that equals the integer 1 (compared in the kind
// of the value read), with the empty value; nothing when none does. A state is read only when
// those before it were not 1.
// Boundary:
//   work 0 doDispatch;
//   event 0 onPictureSource, event 1 onCameraSource, event 2 onVideoSource;
//   data 0 PictureSelected, data 1 CameraSelected, data 2 VideoSelected.
class TClassMultiElementEx_1FD84D0 : public TClassMultiBase {
 public:
  TClassMultiElementEx_1FD84D0(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIMemory* PictureState = nullptr;
  THIMemory* CameraState = nullptr;
  THIMemory* VideoState = nullptr;
  THICase* PictureCheck = nullptr;
  THICase* CameraCheck = nullptr;
  THICase* VideoCheck = nullptr;
};
