#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/buffer_stream.h"
#include "runtime/element.h"

// Finds sound disturbances in blocks of 16-bit signed little-endian mono samples: a disturbance
// starts with StartCount samples whose magnitude is above Level and ends after EndCount consecutive
// samples at or below it; only its end is reported. The quiet run carries over from block to block.
// Runs on the recording thread, block after block; it allocates nothing once Capture has its room.
// Threads: doAnalyse on the caller's thread (the recording thread); onSound fires on it.
class THIVolumeDetector : public TElement {
 public:
  // At most one second of samples is kept in Capture: nothing reads more, and a loud signal that
  // never falls quiet must not grow memory without end.
  static constexpr std::size_t kCaptureLimit = 44100 * 2;

  THIVolumeDetector();

  // block := Stream (no fallback: unlinked, the stream that comes with the event); none: nothing.
  // While a disturbance is active the whole block is first added to Capture. Then, sample by
  // sample from the block's start (m = |s|, -32768 giving 32768):
  //  - m > Level, none active: Run += 1; when Run >= StartCount, the rest of the block after this
  //    sample goes to Capture, Active := 1, Run := 0 and the rest of the block is not scanned;
  //  - m > Level, active: Run := 0;
  //  - m <= Level, active: Run += 1; when Run >= EndCount, fires onSound with Capture at position
  //    0, then (after the handlers) empties Capture, Run := 0, Active := 0, and scans on;
  //  - m <= Level, none active: nothing (Run is not reset).
  // A trailing odd byte is no sample and is skipped.
  void doAnalyse(TData& value, std::uint16_t index);

  std::int32_t Level = 0;
  std::int32_t StartCount = 0;
  std::int32_t EndCount = 0;
  std::uint8_t Active = 0;
  std::int32_t Run = 0;
  BufferStream Capture{kCaptureLimit};  // the current disturbance's samples, its first second kept
  TEventLink Stream;
  TEventLink onSound;  // stream: Capture

 private:
  // Scans n samples; returns the index just past the sample that started a disturbance, or n.
  std::size_t scan(const std::uint8_t* bytes, std::size_t n);
};
