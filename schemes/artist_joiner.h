#pragma once
#include "schemes/text_joiner.h"

// The tag display's artist framing (the lower label's text).
class TClassMultiElementEx_1FDAD60 : public TextJoinerScheme {
 public:
  using TextJoinerScheme::TextJoinerScheme;
};
