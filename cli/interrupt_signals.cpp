#include "cli/interrupt_signals.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {
namespace {

// The one process-wide flag a signal handler may touch; lock-free, so safe in a handler.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef _WIN32

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  int expected = 0;
  // A second Ctrl+C goes to the default handler, which ends the process.
  return caughtSignal.compare_exchange_strong(expected, SIGINT) ? TRUE : FALSE;
}

#else

void OnSignal(int signal) {
  int expected = 0;
  caughtSignal.compare_exchange_strong(expected, signal);
}

void Catch(int signal, struct sigaction& previous) {
  // A signal ignored from the start (a background job of a script) stays ignored.
  if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Back to the default after the first: a second Ctrl+C ends the process at once.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(signal, &action, &previous);
}

#endif

}  // namespace

InterruptSignals::InterruptSignals() {
  caughtSignal = 0;
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
  Catch(SIGINT, previous_[0]);
  Catch(SIGTERM, previous_[1]);
#endif
}

InterruptSignals::~InterruptSignals() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
#else
  sigaction(SIGINT, &previous_[0], nullptr);
  sigaction(SIGTERM, &previous_[1], nullptr);
#endif
}

int InterruptSignals::Caught() { return caughtSignal.load(std::memory_order_relaxed); }

int ExitStatusFor(int signal) { return 128 + signal; }

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "a signal";
  }
}

}  // namespace cli
