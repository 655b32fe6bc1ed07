/*
 * Reads both data points, frequency first, then reports the result of opening through one of two
 * events before starting the output.
 */
#include "elements/media/THIBASS_Init.h"

#include "platform/audio/audio.h"
#include "runtime/fire.h"
#include "runtime/read.h"

void THIBASS_Init::doInit(TData& value, std::uint16_t) {
  const std::int32_t freq = ReadInteger(value, Freq, FFreq);
  ReadInteger(value, Window, 0);
  if (platform::audio::openOutput(Device, freq)) FireEmpty(onInit);
  else FireInteger(onError, platform::audio::lastError());
  platform::audio::startOutput();
}
