#pragma once
// Whether memory has been freed, as far as the build can tell: AddressSanitizer marks freed blocks
// as unaddressable (and keeps them so for a while before reusing them); other builds cannot tell.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kTellsFreedMemory = true;
// True when the byte at p lies in a freed block.
inline bool isFreed(const void* p) { return __asan_address_is_poisoned(p) != 0; }
#else
inline constexpr bool kTellsFreedMemory = false;
inline bool isFreed(const void*) { return false; }
#endif

}  // namespace test_support
