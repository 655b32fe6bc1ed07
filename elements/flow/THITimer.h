#pragma once
#include <cstdint>

#include "platform/core/timer.h"
#include "runtime/runtime.h"

// A timer of the main loop. Ticks fire onTick; with StopAfter n > 0 the timer stops itself after
// n ticks per start and fires onStopped (StopAfter 1 is a one-shot delay); with StopAfter 0 it
// runs until doStop. A tick that arrives while an earlier tick is still being handled (through a
// loop nested in the handler, such as a modal box) is dropped, or with Queue set runs the handler
// once more after it returns.
class THITimer : public TElement {
 public:
  THITimer();

  std::int32_t Busy = 0;  // ticks being handled, plus the ones queued behind them
  platform::Timer Timer;
  std::int32_t Remaining = 0;
  std::int32_t StopAfter = 0;
  std::uint8_t Queue = 0;
  TEventLink onTick;
  TEventLink onStopped;

  void setInterval(std::int32_t ms);
  void setRunning(bool running);
  void setStopAfter(std::int32_t n);

  void doStart(TData& value, std::uint16_t index);
  void doStop(TData& value, std::uint16_t index);
  void doSetInterval(TData& value, std::uint16_t index);

 private:
  void tick();
  void stop();
};
