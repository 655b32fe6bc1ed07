#include "schemes/frame_timer.h"

TClassMultiElementEx_36C3F40::TClassMultiElementEx_36C3F40(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);

  FrameTimer = make<THITimer>();
  FrameTimer->setInterval(100);
  FrameTimer->setRunning(true);
  FrameTimer->setStopAfter(0);
  FrameTimer->Queue = 0;

  SourceGate = make<THIIndexToChanel>();
  SourceGate->setChannels(2);

  Face->Work[kSetPeriod] = to<&THITimer::doSetInterval>(FrameTimer);
  FrameTimer->onTick = to<&THIIndexToChanel::doRoute>(SourceGate);
  SourceGate->Index = to<&THIEditMultiEx::Get>(Face, kSoundSource);
  SourceGate->onChannel[0] = to<&THIEditMultiEx::doOut>(Face, kFrame);
}
