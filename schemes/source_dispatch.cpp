/*
 * Wires a priority chain in which a state is stored, checked, and either fires its event or passes
 * control to the next state. The memories keep what they last stored, so a state the chain did not
 * reach still holds its value from an earlier dispatch.
 */
#include "schemes/source_dispatch.h"

namespace {
// The container's events and data points.
enum : std::uint16_t { kPicture = 0, kCamera = 1, kVideo = 2 };

THICase* makeCheck(THICase* check) {
  check->Key = IntData(1);
  check->Reply = EmptyData();
  return check;
}
}  // namespace

TClassMultiElementEx_1FD84D0::TClassMultiElementEx_1FD84D0(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(1, 0);

  PictureState = make<THIMemory>();
  CameraState = make<THIMemory>();
  VideoState = make<THIMemory>();
  PictureCheck = makeCheck(make<THICase>());
  CameraCheck = makeCheck(make<THICase>());
  VideoCheck = makeCheck(make<THICase>());

  Face->Work[0] = to<&THIMemory::doStore>(PictureState);
  PictureState->Input = to<&THIEditMultiEx::Get>(Face, kPicture);
  PictureState->onStored = to<&THICase::doCheck>(PictureCheck);
  PictureCheck->onMatch = to<&THIEditMultiEx::doOut>(Face, kPicture);
  // With picture 0, camera 1 and video 1, this link leads to CameraState, CameraCheck matches and
  // event 1 fires; VideoState is not read.
  PictureCheck->onOther = to<&THIMemory::doStore>(CameraState);
  CameraState->Input = to<&THIEditMultiEx::Get>(Face, kCamera);
  CameraState->onStored = to<&THICase::doCheck>(CameraCheck);
  CameraCheck->onMatch = to<&THIEditMultiEx::doOut>(Face, kCamera);
  CameraCheck->onOther = to<&THIMemory::doStore>(VideoState);
  VideoState->Input = to<&THIEditMultiEx::Get>(Face, kVideo);
  VideoState->onStored = to<&THICase::doCheck>(VideoCheck);
  // onOther stays unlinked here, which ends the chain silently when no state matched.
  VideoCheck->onMatch = to<&THIEditMultiEx::doOut>(Face, kVideo);
}
