#pragma once
#include <cstdint>
#include <memory>

#include "runtime/element.h"

// Records from the opened recording input and hands on every block of samples as a stream.
// Threads: doStart on the main thread; onBlock fires on the recording thread.
class THIBASS_RecordStart : public TElement {
 public:
  THIBASS_RecordStart();
  // Ends the delivery: a block being handed on at that moment is waited for, no later block comes.
  ~THIBASS_RecordStart() override;

  // Reads FileName, Channels and Freq in that order (each: data point, else its property; the
  // file name is not used in the block mode), makes the block stream (once; later starts reuse
  // it), starts recording at Freq with Channels and keeps the recording id (0 when recording was
  // not opened: then no block ever comes). Fires onStart.
  // Each block, on the recording thread, one at a time: the block stream is emptied, filled with
  // the block and rewound, and onBlock fires with it; recording goes on.
  void doStart(TData& value, std::uint16_t index);

  ByteString FFileName;       // the FileName property
  std::int32_t FFreq = 0;     // the Freq property
  std::int32_t FChannels = 0; // the Channels property
  std::uint8_t ToMemory = 0;
  std::uint32_t Recording = 0;  // the recording id, kept but not used again
  TEventLink FileName;
  TEventLink Channels;
  TEventLink Freq;
  TEventLink onBlock;  // stream: the block
  TEventLink onStart;

 private:
  struct Delivery;
  std::shared_ptr<Delivery> delivery_;
};
