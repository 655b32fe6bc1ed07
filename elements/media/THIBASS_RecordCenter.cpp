/*
 * Picks the device and tries to open it for recording; on failure onError fires first and onInit
 * after it.
 */
#include "elements/media/THIBASS_RecordCenter.h"

#include "platform/audio/audio.h"
#include "runtime/fire.h"
#include "runtime/read.h"

void THIBASS_RecordCenter::doInit(TData& value, std::uint16_t) {
  const std::int32_t device = FDevice == -1 ? ReadInteger(value, Device, 0) : FDevice;
  if (!platform::audio::openRecording(device)) FireInteger(onError, platform::audio::lastError());
  FireEmpty(onInit);
}
