/*
 * Reads a track's tags, frames title and artist through two nested joiner schemes, and drives the
 * labels' slide and visibility by events. A start call runs through TagStartHub, whose outputs
 * must keep their order: tags are read before the items taken from them. Step calls pass a gate
 * that is open while SlideRunning is 1. The end of the slide closes that gate, while hiding
 * depends on a separate timer.
 */
#include "schemes/tag_display.h"

#include "schemes/artist_joiner.h"
#include "schemes/hub_outputs.h"
#include "schemes/title_joiner.h"

namespace {
using Joiner = TextJoinerScheme;
}  // namespace

TClassMultiElementEx_1FDA520::TClassMultiElementEx_1FDA520(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);

  TagReader = make<THIMP3_Info>();

  TagStartHub = withOutputs(make<THIHub>(), 6);

  TagHideTimer = make<THITimer>();
  // Holds until the first start, when the value of kDelay replaces it.
  TagHideTimer->setInterval(6000);
  TagHideTimer->setRunning(false);
  TagHideTimer->setStopAfter(1);
  TagHideTimer->Queue = 0;

  TitleItem = make<THIArrayRW>();
  TitleItem->FIndex = IntData(0);
  ArtistItem = make<THIArrayRW>();
  ArtistItem->FIndex = IntData(1);

  StepGate = make<THIIndexToChanel>();
  // Channel 0 has no link, so steps arriving while SlideRunning is 0 are dropped; channel 1 moves
  // the slide.
  StepGate->setChannels(2);

  SlideRunning = make<THIMemory>();
  SlideRunning->setInitial(IntData(0));
  // RunOne and RunZero serve as constants: doRestore sends their initial value through RunFlagHub
  // into SlideRunning, which opens or closes the gate.
  RunOne = make<THIMemory>();
  RunOne->setInitial(IntData(1));
  RunZero = make<THIMemory>();
  RunZero->setInitial(IntData(0));

  RunFlagHub = withOutputs(make<THIHub>(), 1);

  DelayStore = make<THIMemory>();
  DelayStore->setInitial(EmptyData());

  TimerStartHub = withOutputs(make<THIHub>(), 2);

  // Counts down from 400 in steps of 2, so the first step after a rewind gives 398.
  SlideCounter = make<THICounter>();
  SlideCounter->Low = 0;
  SlideCounter->High = 400;
  SlideCounter->Increment = 2;
  SlideCounter->Downward = 1;
  SlideCounter->FCount = 0;

  SlideEnd = make<THICase>();
  // After 12 the count reaches 10, which matches: the slide stops and 10 itself is not sent out.
  // That makes 194 positions, from 398 to 12.
  SlideEnd->Key = IntData(10);
  SlideEnd->Reply = EmptyData();

  TagVisibility = make<THISwitch>();
  TagVisibility->FOnValue = IntData(1);
  TagVisibility->FOffValue = IntData(0);
  TagVisibility->setInitiallyOff(1);

  // The container gets its point counts here, so its points can be linked below before its inner
  // scheme is built.
  TitleJoiner = make<THIMultiElementEx>(ParentWindow, this, 0, TClassMultiElementEx_1FDACB0::kFace);
  ArtistJoiner = make<THIMultiElementEx>(ParentWindow, this, 0, TClassMultiElementEx_1FDAD60::kFace);

  Face->Work[kStart] = to<&THIHub::doFanOut>(TagStartHub);
  Face->Work[kStep] = to<&THIIndexToChanel::doRoute>(StepGate);
  Face->Vars[kUpperText] = to<&THIMultiElementEx::Value>(TitleJoiner, Joiner::kJoinedText);
  Face->Vars[kLowerText] = to<&THIMultiElementEx::Value>(ArtistJoiner, Joiner::kJoinedText);

  TagStartHub->onOut[0] = to<&THIMP3_Info::doRead>(TagReader);
  TagStartHub->onOut[1] = to<&THIArrayRW::doRead>(TitleItem);
  TagStartHub->onOut[2] = to<&THIMemory::doRestore>(RunOne);
  TagStartHub->onOut[3] = to<&THIHub::doFanOut>(TimerStartHub);
  TagStartHub->onOut[4] = to<&THICounter::doRewind>(SlideCounter);
  TagStartHub->onOut[5] = to<&THISwitch::doToggle>(TagVisibility);

  TagHideTimer->onTick = to<&THISwitch::doTurnOff>(TagVisibility);

  TitleItem->Array = to<&THIMP3_Info::Tags>(TagReader);
  TitleItem->onItem = to<&THIMultiElementEx::doCall>(TitleJoiner, Joiner::kJoin);
  ArtistItem->Array = to<&THIMP3_Info::Tags>(TagReader);
  ArtistItem->onItem = to<&THIMultiElementEx::doCall>(ArtistJoiner, Joiner::kJoin);

  StepGate->Index = to<&THIMemory::Stored>(SlideRunning);
  StepGate->onChannel[1] = to<&THICounter::doStep>(SlideCounter);

  RunOne->onStored = to<&THIHub::doFanOut>(RunFlagHub, 0);
  RunZero->onStored = to<&THIHub::doFanOut>(RunFlagHub, 1);
  RunFlagHub->onOut[0] = to<&THIMemory::doStore>(SlideRunning);

  // The delay is stored first, which sets the timer's interval, and then the timer is started with
  // it.
  TimerStartHub->onOut[0] = to<&THIMemory::doStore>(DelayStore);
  TimerStartHub->onOut[1] = to<&THITimer::doStart>(TagHideTimer);
  DelayStore->Input = to<&THIEditMultiEx::Get>(Face, kDelay);
  DelayStore->onStored = to<&THITimer::doSetInterval>(TagHideTimer);

  SlideCounter->onCount = to<&THICase::doCheck>(SlideEnd);
  SlideEnd->onMatch = to<&THIMemory::doRestore>(RunZero);
  SlideEnd->onOther = to<&THIEditMultiEx::doOut>(Face, kSlide);
  TagVisibility->onChanged = to<&THIEditMultiEx::doOut>(Face, kVisible);

  // The artist is read once the title's joiner has fired, and kTexts waits for the artist's
  // joiner, so both framed texts are ready when the labels read them.
  TitleJoiner->onEvent[Joiner::kJoined] = to<&THIArrayRW::doRead>(ArtistItem);
  ArtistJoiner->onEvent[Joiner::kJoined] = to<&THIEditMultiEx::doOut>(Face, kTexts);

  // Finishing calls: each container builds its one instance now.
  TitleJoiner->setFactory(MultiFactory<TClassMultiElementEx_1FDACB0>);
  ArtistJoiner->setFactory(MultiFactory<TClassMultiElementEx_1FDAD60>);
}
