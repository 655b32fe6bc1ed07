/*
 * Fires one of two events by version: 0x02040F00 >> 16 is 0x0204, a match.
 */
#include "elements/media/THIBASS_Version.h"

#include "platform/audio/audio.h"
#include "runtime/fire.h"

void THIBASS_Version::doCheck(TData&, std::uint16_t) {
  if (platform::audio::version() >> 16 == kGeneration) FireEmpty(onMatch);
  else FireEmpty(onMismatch);
}
