/*
 * Stores the whole key state but chains only its top bit: 0x8001 gives 1, 0x0001 gives 0.
 */
#include "elements/window/THIKeyboard.h"

#include "platform/gui/keyboard.h"

void THIKeyboard::doCheck(TData& value, std::uint16_t) {
  State = platform::keyState(ReadInteger(value, Key, FKey));
  ChainInteger(value, onState, (State & platform::kKeyDown) ? 1 : 0);
}
