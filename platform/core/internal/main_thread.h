#pragma once
// Window, surface and read-back operations belong to the main thread (the thread of the
// application object): Qt's widgets are not thread-safe, and nothing here locks.
#include "platform/core/internal/only_platform.h"

namespace platform {

// Where an operation was called from, taken as a default argument. The compiler's builtins
// rather than std::source_location, which the library of the fuzzing compiler (clang 14) lacks.
struct CallSite {
  const char* file;
  unsigned line;
  const char* function;
  static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                    const char* function = __builtin_FUNCTION()) {
    return {file, line, function};
  }
};

// Ends the program with the name of the calling operation when it runs on another thread while an
// application object exists. Kept in every build, release included: it costs one compare, and a
// widget touched off the main thread corrupts Qt's state far from the cause.
void assertMainThread(CallSite where = CallSite::current());

}  // namespace platform
