#pragma once
#include <cstdint>
#include <memory>

#include "runtime/container.h"

// The way out of a container for events that arise on a worker thread: each event is queued to the
// main thread with a copy of its value, and there fires the container's event of the same index.
// Calls queued by one thread keep their order. Nothing is locked: the worker only queues. Events
// still queued when the outlet goes are dropped. Make it before the elements whose workers use it,
// so that the scheme's teardown ends those workers first.
// Threads: doOut on any thread; the container's events fire on the main thread.
class TMainThreadOutlet : public TElement {
 public:
  explicit TMainThreadOutlet(THIEditMultiEx* face);
  ~TMainThreadOutlet() override;

  // Any thread: queues event i of the container with a copy of the value.
  void doOut(TData& value, std::uint16_t i);

 private:
  // The face while the outlet lives; read and cleared on the main thread only.
  std::shared_ptr<THIEditMultiEx*> face_;
};
