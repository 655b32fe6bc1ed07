/*
 * Reports a bad point index on stderr, then aborts without running destructors.
 */
#include "runtime/element.h"

#include <cstdio>
#include <cstdlib>

void FailPointIndex(std::size_t index, std::size_t count) {
  std::fprintf(stderr, "point index %zu out of range: the element has %zu such points\n", index, count);
  std::abort();
}
