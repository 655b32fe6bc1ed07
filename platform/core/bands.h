#pragma once
#include <cstdint>

namespace platform {

// One band of a split piece of work: a call with the band's number. It refers to the callable
// it was made from, which must outlive the RunBands call.
class BandJob {
 public:
  template <class F>
  BandJob(const F& band)  // NOLINT(google-explicit-constructor): made where RunBands is called
      : object_(&band), call_([](const void* object, int b) { (*static_cast<const F*>(object))(b); }) {}

  void operator()(int b) const { call_(object_, b); }

 private:
  const void* object_;
  void (*call_)(const void*, int);
};

// The processors the band workers use: one thread per processor, this one included (at least 1).
int BandProcessors();

// Runs band(0) .. band(count - 1) and returns when all have ended: this thread and the band
// workers (one per further processor, started at the first split call and kept until the program
// ends) take the bands one after another. Bands must not throw. While another thread's split
// work has the workers, or when called from inside a band, the bands all run on this thread, one
// after another; so does a count of 1 or less (0 runs nothing).
void RunBands(int count, BandJob band);

// The items [first, last) of `count` that band `band` of `bands` takes: shares as even as whole
// items allow, together exactly 0 .. count - 1.
struct BandSpan {
  int first, last;
};
inline BandSpan BandOf(int count, int band, int bands) {
  return {static_cast<int>(std::int64_t{count} * band / bands), static_cast<int>(std::int64_t{count} * (band + 1) / bands)};
}

}  // namespace platform
