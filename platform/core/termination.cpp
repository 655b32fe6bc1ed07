#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "platform/core/internal/termination.h"
#include "platform/core/loop.h"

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
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_wakeFd = fds[1];
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
  }

  ~Impl() {
    if (fds[0] < 0) return;
    notifier.reset();
    // A signal that came after the loop stopped reading still means the end is wanted.
    unsigned char byte = 0;
    if (::read(fds[0], &byte, 1) == 1) quitting = true;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction after = previous[i];
      if (quitting) {
        after = {};
        after.sa_handler = SIG_IGN;
        sigemptyset(&after.sa_mask);
      }
      sigaction(kSignals[i], &after, nullptr);
    }
    g_wakeFd = -1;
    ::close(fds[0]);
    ::close(fds[1]);
  }

  void listen() {
    if (fds[0] < 0 || notifier) return;
    notifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { drain(); });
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

void TerminationSignals::listen() { d_->listen(); }

void TerminationSignals::stopListening() { d_->notifier.reset(); }

}  // namespace platform
