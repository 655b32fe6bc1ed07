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
// Boundary:
//   work 0 doStart (the track's file name), work 1 doStep (once per drawn picture);
//   var 0 UpperText (the framed title), var 1 LowerText (the framed artist);
//   event 0 onSlide (the labels' new left), event 1 onVisible (1 show, 0 hide), event 2 onTexts
//   (the labels read their texts again);
//   data 0 Delay (the hide delay in ms, read at each start).
class TClassMultiElementEx_1FDA520 : public TClassMultiBase {
 public:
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
