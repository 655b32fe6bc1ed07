#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/audio.h"
#include "runtime/element.h"

// One playable stream made from a file.
// Threads: every point on the main thread; onEnd too (the audio module's end report is queued to it).
class THIBASS_StreamCreateFile : public TElement {
 public:
  THIBASS_StreamCreateFile();
  // Frees the held stream.
  ~THIBASS_StreamCreateFile() override;

  // name := FileName (fallback the FileName property; empty: unlinked, the event's text). A held
  // stream loses its end sync and is freed. Then the file is opened as a new paused stream: on
  // success an end sync is set and onCreate fires; on failure Handle is 0 and onError fires with
  // the audio module's error code.
  void doCreate(TData& value, std::uint16_t index);
  // Frees the held stream (also 0, which is harmless) and forgets it; its sync goes with it.
  void doFree(TData& value, std::uint16_t index);

  ByteString FFileName;  // the FileName property
  std::int32_t Flags = 0;
  ByteString Name;  // a label of the stream, no effect
  platform::audio::StreamId Handle = 0;
  platform::audio::SyncId Sync = 0;
  TEventLink FileName;
  TEventLink onCreate;
  // Fires on the main thread once the held stream has played its last frame (the audio thread's
  // report is queued to the main loop; a stream freed or replaced meanwhile reports nothing).
  TEventLink onEnd;
  TEventLink onError;  // integer: the error code

 private:
  void ended(platform::audio::StreamId stream);

  // Points at this element until it is destroyed; queued end reports hold a share and check it.
  std::shared_ptr<THIBASS_StreamCreateFile*> self_;
};
