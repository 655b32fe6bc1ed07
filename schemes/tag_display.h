#pragma once
#include "elements/flow/THICase.h"
#include "elements/flow/THICounter.h"
#include "elements/flow/THIHub.h"
#include "elements/flow/THIMemory.h"
#include "elements/flow/THISwitch.h"
#include "elements/flow/THITimer.h"
#include "elements/index/THIArrayRW.h"
#include "elements/index/THIIndexToChanel.h"
#include "elements/media/THIMP3_Info.h"
#include "runtime/runtime.h"

// The tag display: after each track starts, the song's title and artist appear on two labels,
// slide from x = 398 to 12 by 2 pixels per drawn picture, and disappear after the delay.
class TClassMultiElementEx_1FDA520 : public TClassMultiBase {
 public:
  // The boundary, by point.
  enum Work : std::uint16_t {
    kStart,  // doStart: the track's file name
    kStep,   // doStep: once per drawn picture
    kWorkCount
  };
  enum Event : std::uint16_t {
    kSlide,    // onSlide: the labels' new left
    kVisible,  // onVisible: 1 show, 0 hide
    kTexts,    // onTexts: the labels read their texts again
    kEventCount
  };
  enum Var : std::uint16_t {
    kUpperText,  // the framed title
    kLowerText,  // the framed artist
    kVarCount
  };
  enum Data : std::uint16_t {
    kDelay,  // the hide delay in ms, read at each start
    kDataCount
  };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassMultiElementEx_1FDA520(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIMP3_Info* TagReader = nullptr;
  THIHub* TagStartHub = nullptr;
  THITimer* TagHideTimer = nullptr;
  THIArrayRW* TitleItem = nullptr;
  THIArrayRW* ArtistItem = nullptr;
  THIIndexToChanel* StepGate = nullptr;
  THIMemory* SlideRunning = nullptr;
  THIMemory* RunOne = nullptr;
  THIMemory* RunZero = nullptr;
  THIHub* RunFlagHub = nullptr;
  THIMemory* DelayStore = nullptr;
  THIHub* TimerStartHub = nullptr;
  THICounter* SlideCounter = nullptr;
  THICase* SlideEnd = nullptr;
  THISwitch* TagVisibility = nullptr;
  THIMultiElementEx* TitleJoiner = nullptr;
  THIMultiElementEx* ArtistJoiner = nullptr;
};
