#include "schemes/sound_disturbances.h"

#include "schemes/hub_outputs.h"

TClassMultiElementEx_1FD8630::TClassMultiElementEx_1FD8630(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);
  // Made from the end of the block path back to its start, so that the teardown, in reverse,
  // stops the sources first: the recorder (waiting for a block in progress), then the hand-off
  // (joining its worker), and only then what they feed.
  Outlet = make<TMainThreadOutlet>(Face);

  CountText = make<THIConvertor>();
  CountText->Mode = 0;
  CountText->Width = 2;
  CountText->PadChar = ByteString();

  DisturbanceCounter = make<THICounter>();
  DisturbanceCounter->Low = 0;
  DisturbanceCounter->High = 2000000000;
  DisturbanceCounter->Increment = 1;
  DisturbanceCounter->Downward = 0;
  DisturbanceCounter->FCount = 0;

  DisturbanceHub = withOutputs(make<THIHub>(), 2);

  Detector = make<THIVolumeDetector>();
  Detector->Level = 5000;
  Detector->StartCount = 1;
  Detector->EndCount = 100;

  HandOff = make<THIThread>();
  HandOff->Pause = 5;
  HandOff->Once = 1;
  HandOff->RestartWhileRunning = 0;

  Recorder = make<THIBASS_RecordStart>();
  Recorder->FFileName = ByteString();
  Recorder->FFreq = 44100;
  Recorder->FChannels = 1;
  Recorder->ToMemory = 1;

  Face->Work[kListen] = to<&THIBASS_RecordStart::doStart>(Recorder);
  Recorder->onBlock = to<&THIVolumeDetector::doAnalyse>(Detector);
  Detector->onSound = to<&THIThread::doRun>(HandOff);
  HandOff->onCycle = to<&THIHub::doFanOut>(DisturbanceHub);
  DisturbanceHub->onOut[0] = to<&THICounter::doStep>(DisturbanceCounter);
  DisturbanceHub->onOut[1] = to<&TMainThreadOutlet::doOut>(Outlet, kDisturbance);
  DisturbanceCounter->onCount = to<&THIConvertor::doConvert>(CountText);
  CountText->onText = to<&TMainThreadOutlet::doOut>(Outlet, kCountText);
}
