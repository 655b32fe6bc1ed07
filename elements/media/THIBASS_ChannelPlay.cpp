/*
 * Starts the linked stream, then fires onPlay whatever play did.
 */
#include "elements/media/THIBASS_ChannelPlay.h"

#include "runtime/fire.h"

void THIBASS_ChannelPlay::doPlay(TData&, std::uint16_t) {
  platform::audio::play(Channel ? *Channel : 0, Resume == 0);
  FireEmpty(onPlay);
}
