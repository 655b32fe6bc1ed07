// End syncs: the functions called when a stream has played its last frame. The output callback
// only marks the stream and wakes this module's thread, which calls them: the callback runs no
// code of the sound elements, and a slow sync cannot make the output stutter.
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_core.h"

namespace platform::audio {
namespace {

struct Sync {
  StreamId stream = 0;
  std::function<void()> fn;
  bool fired = false;
};

std::mutex g_syncsMutex;  // guards the table and the last id
std::map<SyncId, Sync> g_syncs;
SyncId g_lastSync = 0;

// Held while syncs are being called, so that a stream's owner that removes them can wait until
// none of them runs any more.
std::mutex g_callingMutex;
std::atomic<std::thread::id> g_callingThread{};

// Bumped by every wake; the thread waits for it to change (a futex: waking never blocks).
std::atomic<std::uint32_t> g_wakes{0};
std::jthread g_thread;

void callEndedSyncs() {
  std::vector<std::function<void()>> due;
  {
    const std::vector<StreamId> ended = takeEndedStreams();
    if (ended.empty()) return;
    std::lock_guard lock(g_syncsMutex);
    for (auto& [id, sync] : g_syncs) {
      if (sync.fired || std::find(ended.begin(), ended.end(), sync.stream) == ended.end()) continue;
      sync.fired = true;
      due.push_back(sync.fn);
    }
  }
  std::lock_guard calling(g_callingMutex);
  for (const auto& fn : due) fn();
}

// A sync being called when its owner removes it finishes before the removal returns: the owner
// may go right after. Unless the removal comes from a sync itself, which holds the lock.
void waitForCallsInProgress() {
  if (g_callingThread.load() == std::this_thread::get_id()) return;
  std::lock_guard calling(g_callingMutex);
}

void wake() {
  g_wakes.fetch_add(1, std::memory_order_release);
  g_wakes.notify_one();
}

void run(const std::stop_token& stop) {
  g_callingThread = std::this_thread::get_id();
  std::uint32_t seen = g_wakes.load();
  // The stop request is set before its callback bumps the count: a request that comes after the
  // check below ends the wait.
  const std::stop_callback wakeOnStop(stop, wake);
  while (!stop.stop_requested()) {
    g_wakes.wait(seen);
    seen = g_wakes.load();
    if (stop.stop_requested()) break;
    callEndedSyncs();
  }
}

}  // namespace

void wakeEndSyncs() { wake(); }

void startEndSyncs() {
  if (g_thread.joinable()) return;
  g_thread = std::jthread(run);
}

void stopEndSyncs() {
  if (!g_thread.joinable()) return;
  g_thread.request_stop();
  g_thread.join();
}

SyncId setEndSync(StreamId stream, std::function<void()> fn) {
  if (!withStream(stream, [](Stream&) {})) {
    setLastError(kErrorHandle);
    return 0;
  }
  std::lock_guard lock(g_syncsMutex);
  do ++g_lastSync;
  while (g_lastSync == 0 || g_syncs.count(g_lastSync));
  g_syncs.emplace(g_lastSync, Sync{stream, std::move(fn), false});
  setLastError(kOk);
  return g_lastSync;
}

void removeSync(StreamId stream, SyncId sync) {
  {
    std::lock_guard lock(g_syncsMutex);
    const auto it = g_syncs.find(sync);
    if (it == g_syncs.end() || it->second.stream != stream) {
      setLastError(kErrorHandle);
      return;
    }
    g_syncs.erase(it);
  }
  waitForCallsInProgress();
  setLastError(kOk);
}

void forgetSyncs(StreamId stream) {
  {
    std::lock_guard lock(g_syncsMutex);
    std::erase_if(g_syncs, [stream](const auto& entry) { return entry.second.stream == stream; });
  }
  waitForCallsInProgress();
}

void rearmSyncs(StreamId stream) {
  std::lock_guard lock(g_syncsMutex);
  for (auto& [id, sync] : g_syncs)
    if (sync.stream == stream) sync.fired = false;
}

}  // namespace platform::audio
