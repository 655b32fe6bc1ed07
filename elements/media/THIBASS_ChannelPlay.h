#pragma once
#include <cstdint>

#include "platform/audio/audio.h"
#include "runtime/element.h"

// Starts playing a stream that another element holds.
class THIBASS_ChannelPlay : public TElement {
 public:
  // Plays the stream *Channel names at this moment (none set: stream 0, which the module ignores),
  // from its beginning when Resume is 0, else from where it is (a new stream starts at its
  // beginning either way); then fires onPlay.
  void doPlay(TData& value, std::uint16_t index);

  std::uint8_t Resume = 0;
  const platform::audio::StreamId* Channel = nullptr;  // the stream element's handle, read anew each time
  TEventLink onPlay;
};
