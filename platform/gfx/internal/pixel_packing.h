#pragma once
// Moving rows of pixels between the 4-byte layouts (B, G, R, X) and the 3-byte one (B, G, R), in
// a picture's own store: the conversions between them rewrite each row where it lies.
#include "platform/core/internal/only_platform.h"

#include <cstddef>
#include <cstdint>

namespace platform::pixels {

// Writes the first three bytes of each of n 4-byte pixels at `in` as n 3-byte pixels at `out`.
// out may lie at or before in within the same store (narrowing a row where it lies): every
// pixel is read before its bytes can be written over. Writes only the 3 n bytes.
void packRow(const std::uint8_t* in, std::uint8_t* out, std::size_t n);

// Writes n 3-byte pixels at `in` as 4-byte pixels at `out` with the given fourth byte. out may
// lie at or after in within the same store (widening a row where it lies); then the row is
// written from its end. Reads only the 3 n bytes and writes only the 4 n bytes.
void unpackRow(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t fourth);

// As unpackRow, for a row into another store, with stores that go around the cache: a large
// picture drawn on a window is not read back before its bytes would have left the cache anyway,
// and reading in the lines it overwrites would cost as much again. After the last such row, and
// before another thread reads them, the thread calls streamingDone().
void unpackRowStreaming(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t fourth);
void streamingDone();

}  // namespace platform::pixels
