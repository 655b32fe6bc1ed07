#include "elements/flow/THIRandom.h"

#include <atomic>

#include "runtime/convert.h"
#include "runtime/fire.h"
#include "runtime/read.h"

namespace random_sequence {
namespace {
// Atomic so that a draw from a worker thread cannot tear the seed or lose a step.
std::atomic<std::uint32_t> g_seed{kStartSeed};
}  // namespace

double nextFraction() {
  std::uint32_t current = g_seed.load(std::memory_order_relaxed);
  std::uint32_t next;
  do {
    next = current * 134775813u + 1u;  // unsigned: wraps modulo 2^32
  } while (!g_seed.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next / 4294967296.0;
}

std::uint32_t seed() { return g_seed.load(std::memory_order_relaxed); }

void restart(std::uint32_t s) { g_seed.store(s, std::memory_order_relaxed); }
}  // namespace random_sequence

void THIRandom::doNext(TData& value, std::uint16_t) {
  FNumber = (FHigh - Low + 1.0) * random_sequence::nextFraction() + Low - 0.5;
  ChainInteger(value, onNumber, RoundToInteger(FNumber));
}

void THIRandom::doSetHigh(TData& value, std::uint16_t) { FHigh = ReadReal(value, High, 0.0); }

void THIRandom::Number(TData& dest, std::uint16_t) { dest = IntData(RoundToInteger(FNumber)); }
