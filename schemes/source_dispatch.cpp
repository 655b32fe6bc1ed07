/*
 * Chains three pairs of a memory and a check, so that one dispatch call walks through the
 * selection states and ends at the first match. A memory fetches its state through its Input link
 * and hands it to its check, whose onOther link starts the next pair.
 */
#include "schemes/source_dispatch.h"

namespace {
THICase* makeCheck(THICase* check) {
  check->Key = IntData(1);
  check->Reply = EmptyData();
  return check;
}
}  // namespace

TClassMultiElementEx_1FD84D0::TClassMultiElementEx_1FD84D0(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);

  PictureState = make<THIMemory>();
  CameraState = make<THIMemory>();
  VideoState = make<THIMemory>();
  PictureCheck = makeCheck(make<THICase>());
  CameraCheck = makeCheck(make<THICase>());
  VideoCheck = makeCheck(make<THICase>());

  Face->Work[kDispatch] = to<&THIMemory::doStore>(PictureState);
  PictureState->Input = to<&THIEditMultiEx::Get>(Face, kPictureSelected);
  PictureState->onStored = to<&THICase::doCheck>(PictureCheck);
  PictureCheck->onMatch = to<&THIEditMultiEx::doOut>(Face, kPictureSource);
  // With picture 0 and camera 1, the picture check leaves here, the camera check matches and fires
  // kCameraSource, and the video state stays unread.
  PictureCheck->onOther = to<&THIMemory::doStore>(CameraState);
  CameraState->Input = to<&THIEditMultiEx::Get>(Face, kCameraSelected);
  CameraState->onStored = to<&THICase::doCheck>(CameraCheck);
  CameraCheck->onMatch = to<&THIEditMultiEx::doOut>(Face, kCameraSource);
  CameraCheck->onOther = to<&THIMemory::doStore>(VideoState);
  VideoState->Input = to<&THIEditMultiEx::Get>(Face, kVideoSelected);
  VideoState->onStored = to<&THICase::doCheck>(VideoCheck);
  VideoCheck->onMatch = to<&THIEditMultiEx::doOut>(Face, kVideoSource);
}
