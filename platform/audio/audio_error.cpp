// The module's version and the error code of the last call.
#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_core.h"

namespace platform::audio {
namespace {

constexpr std::uint32_t kInterfaceGeneration = 0x0204;
constexpr std::uint32_t kRevision = 1;

// Per thread, as the callers ask right after the call that failed.
thread_local int t_lastError = kOk;

}  // namespace

std::uint32_t version() { return kInterfaceGeneration << 16 | kRevision; }

int lastError() { return t_lastError; }

void setLastError(int code) { t_lastError = code; }

}  // namespace platform::audio
