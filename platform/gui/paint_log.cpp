#include "platform/gui/internal/paint_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "platform/core/timer.h"
#include "platform/gui/window.h"

namespace platform {
namespace {

struct Count {
  long paints = 0;
  long area = 0;  // of the window's client area at its last paint
};
using Counts = std::unordered_map<const Window*, Count>;
// The counts of the log that runs, if any: paints come from the windows' painting on the main
// thread only.
Counts* g_counts = nullptr;

}  // namespace

struct PaintLog::Impl {
  std::FILE* file = nullptr;
  Counts counts;
  Timer timer;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  void write() {
    // The largest window painted: the display's screen when the program runs.
    Count largest;
    for (const auto& [window, count] : counts)
      if (count.area > largest.area) largest = count;
    counts.clear();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(file, "%.1f %ld\n", seconds, largest.paints);
    std::fflush(file);
  }
};

PaintLog::PaintLog() {
  const char* path = std::getenv("MIRELVAXTO_PAINT_LOG");
  if (!path || !*path) return;
  std::FILE* file = std::fopen(path, "w");
  if (!file) return;
  d_ = std::make_unique<Impl>();
  d_->file = file;
  g_counts = &d_->counts;
  d_->timer.setInterval(10000);
  d_->timer.setOnTick([impl = d_.get()] { impl->write(); });
  d_->timer.setEnabled(true);
}

PaintLog::~PaintLog() {
  if (!d_) return;
  g_counts = nullptr;
  std::fclose(d_->file);
}

void PaintLog::painted(const Window& window) {
  if (!g_counts) return;
  Count& count = (*g_counts)[&window];
  ++count.paints;
  count.area = static_cast<long>(window.clientWidth()) * window.clientHeight();
}

}  // namespace platform
