#pragma once
// Window, surface and read-back operations belong to the main thread (the thread of the
// application object): Qt's widgets are not thread-safe, and nothing here locks.
#include "platform/internal/only_platform.h"

#include <source_location>

namespace platform {

#ifdef NDEBUG
inline void assertMainThread(std::source_location = std::source_location::current()) {}
#else
// Debug builds: ends the program with the name of the calling operation when it runs on another
// thread while an application object exists.
void assertMainThread(std::source_location where = std::source_location::current());
#endif

}  // namespace platform
