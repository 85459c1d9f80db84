#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace faults {

struct ChildOptions {
  std::vector<std::string> args;  // argv, program first
  // NAME=VALUE over this process's environment. The child runs in the C locale unless
  // this sets LC_ALL: the tests compare its error texts, which come in English there.
  std::vector<std::string> environment;
  rlim_t fileSizeLimit = RLIM_INFINITY;  // RLIMIT_FSIZE, with SIGXFSZ ignored
  bool dropRoot = false;                 // run as nobody when root, so permissions count
};

struct ChildResult {
  int exitCode = -1;  // -1 when the child did not exit normally
  bool hung = false;  // killed after the time limit
  std::string errorOutput;
};

// A program started with stdout discarded and stderr captured; killed if it still runs
// when this goes.
class Child {
 public:
  explicit Child(const ChildOptions& options);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void Signal(int signal);
  // Waits for the end. A child that has not ended after a minute is killed: reading a
  // FIFO or a device must not block.
  ChildResult Wait();

 private:
  int errorFile_ = -1;
  int pid_ = -1;
};

// Runs a program to its end (Child, Wait).
ChildResult RunChild(const ChildOptions& options);

}  // namespace faults
