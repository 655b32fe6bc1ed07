#pragma once
#include "elements/flow/THICase.h"
#include "elements/flow/THIMemory.h"
#include "runtime/runtime.h"

// The background source dispatch: reads the three selection states in the order still picture,
// camera, video and fires the event of the first that equals the integer 1 (compared in the kind
// of the value read), with the empty value; nothing when none does. A state is read only when
// those before it were not 1.
class TClassMultiElementEx_1FD84D0 : public TClassMultiBase {
 public:
  // The boundary, by point. Each source's event and data point share their number.
  enum Work : std::uint16_t { kDispatch, kWorkCount };
  enum Event : std::uint16_t { kPictureSource, kCameraSource, kVideoSource, kEventCount };
  enum Var : std::uint16_t { kVarCount };
  enum Data : std::uint16_t { kPictureSelected, kCameraSelected, kVideoSelected, kDataCount };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassMultiElementEx_1FD84D0(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIMemory* PictureState = nullptr;
  THIMemory* CameraState = nullptr;
  THIMemory* VideoState = nullptr;
  THICase* PictureCheck = nullptr;
  THICase* CameraCheck = nullptr;
  THICase* VideoCheck = nullptr;
};
