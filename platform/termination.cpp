#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "platform/internal/termination.h"
#include "platform/loop.h"

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// The pipe's write end, for the handler; -1 while no handler is installed.
volatile sig_atomic_t g_wakeFd = -1;

// Only async-signal-safe work: one byte, the signal's number, into the pipe. A full pipe already
// holds a request, so a failed write loses nothing.
void onSignal(int sig) {
  const int savedErrno = errno;
  const int fd = g_wakeFd;
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

struct TerminationSignals::Impl {
  int fds[2] = {-1, -1};
  struct sigaction previous[std::size(kSignals)] = {};
  std::unique_ptr<QSocketNotifier> notifier;
  bool quitting = false;

  Impl() {
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { drain(); });
    g_wakeFd = fds[1];
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
  }

  ~Impl() {
    if (fds[0] < 0) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    g_wakeFd = -1;
    notifier.reset();
    ::close(fds[0]);
    ::close(fds[1]);
  }

  void drain() {
    unsigned char byte = 0;
    int first = 0;
    while (::read(fds[0], &byte, 1) == 1) {
      if (!first) first = byte;
    }
    // The first signal decides the code; later ones while the loop ends change nothing.
    if (!first || quitting) return;
    quitting = true;
    quitLoop(128 + first);
  }
};

TerminationSignals::TerminationSignals() : d_(std::make_unique<Impl>()) {}

TerminationSignals::~TerminationSignals() = default;

}  // namespace platform
