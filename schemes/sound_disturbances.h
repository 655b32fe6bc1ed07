#pragma once
#include "elements/flow/THIConvertor.h"
#include "elements/flow/THICounter.h"
#include "elements/flow/THIHub.h"
#include "elements/flow/THIThread.h"
#include "elements/media/THIBASS_RecordStart.h"
#include "elements/media/THIVolumeDetector.h"
#include "runtime/main_thread_outlet.h"
#include "runtime/runtime.h"

// The sound disturbances: listens to the recording input, finds loud stretches (a sample above
// 5000 starts one, 100 quiet samples in a row end it) and counts each one that ends. Detection runs
// on the recording thread; each end starts a one-shot worker that, 5 ms later, steps the counter;
// an end that comes while that worker still runs is dropped. The two events arise on that worker
// and are queued to the window thread, in the order they arose, before they leave the container.
class TClassMultiElementEx_1FD8630 : public TClassMultiBase {
 public:
  // The boundary, by point.
  enum Work : std::uint16_t {
    kListen,  // doListen: start recording and detection
    kWorkCount
  };
  enum Event : std::uint16_t {
    kCountText,    // onCountText: the number of disturbances so far, decimal
    kDisturbance,  // onDisturbance: empty
    kEventCount
  };
  enum Var : std::uint16_t { kVarCount };
  enum Data : std::uint16_t { kDataCount };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassMultiElementEx_1FD8630(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIBASS_RecordStart* Recorder = nullptr;
  THIVolumeDetector* Detector = nullptr;
  THIThread* HandOff = nullptr;
  THIHub* DisturbanceHub = nullptr;
  THICounter* DisturbanceCounter = nullptr;
  THIConvertor* CountText = nullptr;

  // The way out for the two events, which arise on the hand-off worker.
  TMainThreadOutlet* Outlet = nullptr;
};
