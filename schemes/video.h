#pragma once
#include "elements/flow/THIHub.h"
#include "elements/flow/THIMemory.h"
#include "elements/flow/THITimer.h"
#include "elements/index/THIChanelToIndex.h"
#include "elements/index/THIGetIndexData.h"
#include "elements/index/THIIndexToChanel.h"
#include "elements/media/THIDirectShowPlayer.h"
#include "elements/media/THITempFileStream.h"
#include "elements/window/THIODialog.h"
#include "runtime/runtime.h"

// The video background source. doStartVideo (re)starts the built-in video (resource STREAM1,
// written once per run to a temporary file "tmp2<unique>avi" that goes when the scheme goes): the
// playing video stops, 1 s later the file plays fitted into the VideoParent window, 1 s after
// that it starts over from its beginning and onVideoStarted fires. doChooseVideo stops the video
// and asks for a video file.
//
// A chosen file plays through the same path as a start: stop, 1 s, play and fit, 1 s, play and
// fit, onVideoStarted, so that the video buffer copies it into the preview. ChosenHub is added
// for that: AviDialog's onSelected reaches it, and it both stores the path in ChosenFile and
// enters RelaunchHub (as its third input) as a start does. Without it a chosen file would play
// only if a start happened to be pending. The next doStartVideo plays the built-in video again;
// a cancelled dialog starts nothing.
class TClassMultiElementEx_1FD8A50 : public TClassMultiBase {
 public:
  // The boundary, by point.
  enum Work : std::uint16_t { kStartVideo, kChooseVideo, kWorkCount };
  enum Event : std::uint16_t {
    kVideoStarted,  // onVideoStarted: about 2 s after a start or a choice
    kEventCount
  };
  enum Var : std::uint16_t { kVarCount };
  enum Data : std::uint16_t {
    kVideoParent,  // the handle of the window the video is shown in
    kDataCount
  };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassMultiElementEx_1FD8A50(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THITempFileStream* VideoFile = nullptr;
  THIDirectShowPlayer* Player = nullptr;
  THIODialog* AviDialog = nullptr;
  THIChanelToIndex* SourceIndex = nullptr;
  THIGetIndexData* SourceChoice = nullptr;
  THIIndexToChanel* WriteRouter = nullptr;
  THIMemory* WrittenFlag = nullptr;
  THIMemory* WrittenMark = nullptr;
  THIMemory* ChosenFile = nullptr;
  THIHub* VideoStartHub = nullptr;
  THIHub* VideoChooseHub = nullptr;
  THIHub* ChooseStopHub = nullptr;
  THIHub* WrittenHub = nullptr;
  THIHub* RelaunchHub = nullptr;
  THIHub* PlayHub = nullptr;
  THIHub* VideoStopHub = nullptr;
  THIHub* ChosenHub = nullptr;  // the chosen file: store it, then start it
  THITimer* FirstWait = nullptr;
  THITimer* SecondWait = nullptr;
};
