#pragma once
#include <chrono>

namespace test_support {

// The ceiling of a wait for a state the code under test reaches by itself: a window shown, a file
// written, a thread ended. Such states come within a second or two even in a sanitizer build on a
// loaded machine; the ceiling stands far above that and only keeps a hang from stalling the suite.
// (A header of its own: the end-to-end tests include it after Xlib, whose macros clash with the
// platform's headers.)
inline constexpr std::chrono::seconds kStateCeiling{60};

}  // namespace test_support
