#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text bytes as the program shows them. Runtime texts are UTF-8; bytes read from files (song
// tags) are kept exactly as read and may be in the Cyrillic Windows code page instead.
namespace platform {

// The length of the well-formed UTF-8 sequence that starts at bytes[at] (1 to 4), or 0 when none
// starts there (a stray continuation byte, a truncated sequence, an overlong form, a surrogate,
// or a code point above U+10FFFF).
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at);

// True when the bytes are well-formed UTF-8: no stray continuation bytes, no truncated
// sequences, no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The bytes read as Windows code page 1251, as UTF-8. Bytes below 0x80 stay as they are; 0x98,
// which the code page leaves undefined, becomes U+FFFD.
std::string cp1251ToUtf8(std::string_view bytes);

// The UTF-8 text to show for a string of bytes: the bytes themselves when they are valid UTF-8,
// otherwise their CP1251 reading.
std::string displayTextOf(std::string_view bytes);

}  // namespace platform
