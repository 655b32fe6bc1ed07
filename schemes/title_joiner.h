#pragma once
#include "schemes/text_joiner.h"

// The tag display's title framing (the upper label's text).
class TClassMultiElementEx_1FDACB0 : public TextJoinerScheme {
 public:
  using TextJoinerScheme::TextJoinerScheme;
};
