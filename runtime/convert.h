#pragma once
#include <cstdint>
#include <string_view>

#include "runtime/data.h"

// Conversions between value kinds. None of them fails: what is not a number gives 0.
std::int32_t ToInteger(const TData& v);
double ToReal(const TData& v);
ByteString ToText(const TData& v);
// The number of a value that selects an item: -1 when it names none.
std::int32_t ToIndex(const TData& v);
// False only for the integer 0.
bool IsTrue(const TData& v);

// The pieces the conversions are made of, for elements that need them directly.
std::int32_t TextToInteger(std::string_view s);
double TextToReal(std::string_view s);
std::int32_t RoundToInteger(double x);  // nearest, ties to even
ByteString RealToText(double x);
ByteString IntegerToText(std::int32_t n);
