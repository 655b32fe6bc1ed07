#pragma once
#include "elements/flow/THIMemory.h"
#include "elements/index/THIInsert.h"
#include "runtime/runtime.h"

// A text framed by two blanks on each side. Boundary: work 0 doJoin (the text), var 0 Joined (the
// framed text), event 0 onJoined (fired with it). An empty text fires nothing. The tag display
// has two of these, one per label.
class TextJoinerScheme : public TClassMultiBase {
 public:
  TextJoinerScheme(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIInsert* LeadInsert = nullptr;
  THIInsert* TailInsert = nullptr;
  THIMemory* JoinedText = nullptr;
};
