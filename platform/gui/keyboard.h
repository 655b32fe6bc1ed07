#pragma once
#include <cstdint>

// The key-state table: the state of every key as the program last saw it in its own input events
// (not the live hardware state), by Windows virtual-key code: 0x30-0x39 digits, 0x41-0x5A
// letters, 0x0D Return, 0x1B Escape, 0x20 space, 0x25-0x28 arrows, 0x60-0x69 keypad digits,
// 0x70-0x87 F1-F24 ... A state is 16 bits with the top bit (0x8000) set while the key is down.
// The keys of the main keyboard's digit row are the digit keys on every layout (the key of 1 is
// 0x31 also where it types "&"); keys that need Shift on a US keyboard (! @ # ...) count as the
// key they are on. When no window of the program has the keyboard focus, every key is up.
namespace platform {

constexpr std::uint16_t kKeyDown = 0x8000;

std::uint16_t keyState(int vk);
// Installs the application-wide filter that keeps the table (once; later calls do nothing).
// The application object does this at its start.
void installKeyboardTracking();
// Forgets every key (all up).
void resetKeyStates();

}  // namespace platform
