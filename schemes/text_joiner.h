#pragma once
#include "elements/flow/THIMemory.h"
#include "elements/index/THIInsert.h"
#include "runtime/runtime.h"

// A text framed by two blanks on each side. An empty text fires nothing. The tag display has two
// of these, one per label.
class TextJoinerScheme : public TClassMultiBase {
 public:
  // The boundary, by point.
  enum Work : std::uint16_t {
    kJoin,  // doJoin: the text
    kWorkCount
  };
  enum Event : std::uint16_t {
    kJoined,  // onJoined: fired with the framed text
    kEventCount
  };
  enum Var : std::uint16_t {
    kJoinedText,  // Joined: the framed text
    kVarCount
  };
  enum Data : std::uint16_t { kDataCount };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TextJoinerScheme(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THIInsert* LeadInsert = nullptr;
  THIInsert* TailInsert = nullptr;
  THIMemory* JoinedText = nullptr;
};
