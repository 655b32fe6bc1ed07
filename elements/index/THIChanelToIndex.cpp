/*
 * Remembers the arriving value, then chains the called input's number onward.
 */
#include "elements/index/THIChanelToIndex.h"

#include "runtime/fire.h"

void THIChanelToIndex::doIn(TData& value, std::uint16_t index) {
  Last = value;
  ChainInteger(value, onIndex, index);
}
