#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace cli {

// Catches Ctrl+C and SIGTERM (on Windows Ctrl+C and Ctrl+Break) while it lives, so that
// the run can end after its current block and remove its temporary file; the handler
// only records the signal. A second signal of the same kind ends the process at once,
// as it would without the handler. The previous handling comes back on destruction.
class InterruptSignals {
 public:
  InterruptSignals();
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

  // The signal caught (SIGINT or SIGTERM), 0 while none was.
  static int Caught();

 private:
#ifndef _WIN32
  // What SIGINT and SIGTERM did before.
  struct sigaction previous_[2]{};
#endif
};

// The exit status of a process ended by signal: 128 + its number, as shells report it.
int ExitStatusFor(int signal);
// "SIGINT", "SIGTERM" or "a signal".
const char* SignalName(int signal);

}  // namespace cli
