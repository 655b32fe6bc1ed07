#pragma once
#include "elements/flow/THIHub.h"
#include "elements/flow/THITimer.h"
#include "elements/media/THIBASS_ChannelPlay.h"
#include "elements/media/THIBASS_StreamCreateFile.h"
#include "elements/media/THITempFileStream.h"
#include "elements/window/THIODialog.h"
#include "runtime/runtime.h"

// The music: one track at a time. About a second after it is built it writes the built-in track
// (resource STREAM0) to a new temporary file and plays it; the buttons stop it, restart the
// built-in track from its beginning (under a new temporary file, the old one deleted) or play an
// MP3 file the user picks. A track that ends is not repeated.
class TClassMultiElementEx_1FD8790 : public TClassMultiBase {
 public:
  // The boundary, by point.
  enum Work : std::uint16_t {
    kStop,            // doStop: free the playing stream; the temporary file stays
    kRestartBuiltIn,  // doRestartBuiltIn
    kClose,           // doClose: free the stream, then delete the temporary file
    kLoad,            // doLoad: the file dialog; a chosen file plays at once, a cancel changes nothing
    kWorkCount
  };
  enum Event : std::uint16_t {
    kTrackFile,  // onTrackFile: the file name of each track about to be played, before it is opened
    kEventCount
  };
  enum Var : std::uint16_t { kVarCount };
  enum Data : std::uint16_t { kDataCount };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassMultiElementEx_1FD8790(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIHub* StopHub = nullptr;
  THIHub* RestartHub = nullptr;
  THIHub* CloseHub = nullptr;
  THIHub* TrackHub = nullptr;
  THITimer* StartTimer = nullptr;
  THITempFileStream* TrackFile = nullptr;
  THIBASS_StreamCreateFile* TrackStream = nullptr;
  THIBASS_ChannelPlay* TrackPlayer = nullptr;
  THIODialog* Mp3Dialog = nullptr;
};
