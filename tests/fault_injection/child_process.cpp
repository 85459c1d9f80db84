/*
 * Runs a program in a forked child with stdin and stdout on /dev/null and stderr in an unlinked
 * temporary file, then waits with a time limit and reads that file back. The constructor builds
 * argv, the merged environment and the size limit before fork, so the child only makes system
 * calls. Wait reaps the child and sets pid_ to -1, so the destructor kills and reaps only a child
 * not yet waited for.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace faults {
namespace {

constexpr auto kHangLimit = std::chrono::seconds(60);

// A file descriptor closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Pointers into each string's buffer, ended by nullptr as execve expects: texts must outlive the
// result unchanged.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Child::Child(const ChildOptions& options) {
  std::string errorPath =
      (std::filesystem::temp_directory_path() / "samplegen-stderr-XXXXXX").string();
  // mkstemp fills in the XXXXXX of errorPath; unlinking at once leaves a file only this descriptor
  // and the child's stderr reach.
  errorFile_ = ::mkstemp(errorPath.data());
  if (errorFile_ < 0) throw std::runtime_error("mkstemp failed");
  ::unlink(errorPath.c_str());
  const Descriptor nullFile(::open("/dev/null", O_RDWR | O_CLOEXEC));

  // Everything the child needs is built before fork: after it only plain system calls.
  std::vector<std::string> args = options.args;
  std::vector<std::string> added = options.environment;
  const auto setsLocale = [](const std::string& entry) { return entry.starts_with("LC_ALL="); };
  if (std::none_of(added.begin(), added.end(), setsLocale)) added.push_back("LC_ALL=C");
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The name keeps its '=', so "PATH=" does not match "PATHX=1"; an entry without '=' gives npos
    // + 1 = 0, an empty name that every added entry starts with.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    const bool replaced = std::any_of(added.begin(), added.end(),
                                      [&](const std::string& a) { return a.starts_with(name); });
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), added.begin(), added.end());
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(environment);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit changes, and only the child applies it.
  limit.rlim_cur = options.fileSizeLimit;

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::dup2(nullFile.get(), STDIN_FILENO);
    ::dup2(nullFile.get(), STDOUT_FILENO);
    ::dup2(errorFile_, STDERR_FILENO);
    if (options.fileSizeLimit != RLIM_INFINITY) {
      ::signal(SIGXFSZ, SIG_IGN);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.dropRoot && ::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      // Groups and gid go before uid, since after setuid the process can no longer change them;
      // 126 keeps this failure apart from execve's 127.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

Child::~Child() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(errorFile_);
}

void Child::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

ChildResult Child::Wait() {
  ChildResult result;
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  int status = 0;
  // waitpid returns 0 while the child still runs; this polls every 5 ms.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      result.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A reaped pid must not be killed or waited for again by the destructor.
  pid_ = -1;
  if (!result.hung && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);

  ::lseek(errorFile_, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = ::read(errorFile_, buffer, sizeof buffer)) > 0;)
    result.errorOutput.append(buffer, static_cast<std::size_t>(n));
  return result;
}

ChildResult RunChild(const ChildOptions& options) { return Child(options).Wait(); }

}  // namespace faults
