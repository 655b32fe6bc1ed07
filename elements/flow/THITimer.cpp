#include "elements/flow/THITimer.h"

THITimer::THITimer() {
  Timer.setInterval(platform::Timer::kDefaultInterval);
  Timer.setEnabled(false);
  Timer.setOnTick([this] { tick(); });
}

// The same interval again keeps the period; a new one while running starts it over.
void THITimer::setInterval(std::int32_t ms) { Timer.setInterval(ms); }

// Enabling a running timer keeps its period.
void THITimer::setRunning(bool running) { Timer.setEnabled(running); }

void THITimer::setStopAfter(std::int32_t n) {
  Remaining = n;
  StopAfter = n;
}

void THITimer::doStart(TData&, std::uint16_t) {
  Remaining = StopAfter;
  Timer.setEnabled(true);
}

void THITimer::doStop(TData&, std::uint16_t) { stop(); }

void THITimer::doSetInterval(TData& value, std::uint16_t) { setInterval(ToInteger(value)); }

void THITimer::stop() {
  Timer.setEnabled(false);
  FireEmpty(onStopped);
}

void THITimer::tick() {
  ++Busy;
  if (Busy > 1) {
    // An earlier tick is still being handled: this one reached us through a nested loop.
    if (!Queue) --Busy;
    return;
  }
  do {
    if (Remaining >= 0) --Remaining;
    const bool last = Remaining == 0;
    FireEmpty(onTick);
    if (last) {
      Busy = 0;
      stop();
      return;
    }
    if (Busy > 0) --Busy;
  } while (Busy != 0);
}
