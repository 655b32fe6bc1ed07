#pragma once
#include <cstdint>

#include "runtime/element.h"

// Puts a piece of text into a text at a character position.
class THIInsert : public TElement {
 public:
  // s := Text (fallback the Text property, else the event value); an empty s sends nothing.
  // p := Piece, pos := Position (each with its property as fallback). FromEnd 1 counts pos from
  // the end (pos 1 = after the last character, as does 0). p goes in before character pos,
  // counted from 1: pos <= 1 puts it in front, pos past the end appends it. Chains onResult.
  // Characters are UTF-8 characters when s is valid UTF-8, single bytes otherwise.
  void doInsert(TData& value, std::uint16_t index);

  ByteString FText;
  ByteString FPiece;
  std::int32_t FPosition = 0;
  std::uint8_t FromEnd = 0;
  TEventLink Position;
  TEventLink Piece;
  TEventLink Text;
  TEventLink onResult;
};

