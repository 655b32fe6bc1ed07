/*
 * Carries events to the main loop through a shared cell that holds the face pointer.
 */
#include "runtime/main_thread_outlet.h"

#include "platform/core/loop.h"

TMainThreadOutlet::TMainThreadOutlet(THIEditMultiEx* face) : face_(std::make_shared<THIEditMultiEx*>(face)) {}

// Tasks still queued share this cell and find null.
TMainThreadOutlet::~TMainThreadOutlet() { *face_ = nullptr; }

void TMainThreadOutlet::doOut(TData& value, std::uint16_t i) {
  platform::postToMain([face = face_, copy = CopyData(value), i]() mutable {
    if (*face) (*face)->doOut(copy, i);
  });
}
