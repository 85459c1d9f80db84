// Preloaded into samplegen to make one file call fail, the way SQLite tests its I/O
// errors. SAMPLEGEN_FAULT_CALL names the call, SAMPLEGEN_FAULT_AT the 1-based number of
// the call that fails; SAMPLEGEN_FAULT_REPORT names a file created when it does.
// Calls on stdin, stdout and stderr are not counted: the faults are about files.
//   write, fsync, close  fail with ENOSPC, EIO, EIO (close still releases the fd); a
//                        writev counts as a write, for this fault and the two below
//   fsync-folder         the N-th fsync of a folder fails with EIO
//   fdatasync            fails with EIO (the flush while a large file is written)
//   rename               fails with EIO
//   read                 fails with EIO
//   interrupted-write    the N-th write fails with EINTR and writes nothing
//   short-write          every write passes at most 1000 bytes (no failure)
//   trace                nothing fails; each fsync and rename appends a line to the report
//                        file: "fsync file", "fsync folder" or "rename", and each fwrite
//                        on stderr "stderr " and its text
//   no-unnamed-files     /proc/self/fd looks missing, so that no file is written unnamed
//                        (O_TMPFILE) and the sample file's temporary has a name throughout
// Deliberately no <unistd.h> or <cstdio>: their declarations of these calls carry
// noexcept clauses that the definitions below do not.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

struct Plan {
  const char* call = "";
  long at = 0;
  const char* report = nullptr;
};

const Plan& ThePlan() {
  static const Plan plan = [] {
    Plan p;
    if (const char* call = std::getenv("SAMPLEGEN_FAULT_CALL")) p.call = call;
    if (const char* at = std::getenv("SAMPLEGEN_FAULT_AT")) p.at = std::strtol(at, nullptr, 10);
    p.report = std::getenv("SAMPLEGEN_FAULT_REPORT");
    return p;
  }();
  return plan;
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using CloseFunction = int (*)(int);

void Report() {
  if (ThePlan().report == nullptr) return;
  const int fd = open(ThePlan().report, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  static const auto realClose = Real<CloseFunction>("close");
  if (fd >= 0) realClose(fd);
}

// Counts a call of this kind; true when it is the one that fails.
bool FailsNow(const char* call) {
  if (std::strcmp(ThePlan().call, call) != 0) return false;
  // Files are synced on several threads at once.
  static long count = 0;
  if (__atomic_add_fetch(&count, 1, __ATOMIC_SEQ_CST) != ThePlan().at) return false;
  Report();
  return true;
}

bool IsFile(int fd) { return fd > 2; }

using WriteFunction = ssize_t (*)(int, const void*, size_t);

void Trace(const char* line) {
  if (std::strcmp(ThePlan().call, "trace") != 0 || ThePlan().report == nullptr) return;
  const int fd = open(ThePlan().report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  static const auto realWrite = Real<WriteFunction>("write");
  static const auto realClose = Real<CloseFunction>("close");
  // One write a line: files are synced on several threads at once.
  char text[4200];
  const std::size_t length = std::strlen(line) < 4190 ? std::strlen(line) : 4190;
  std::memcpy(text, line, length);
  text[length] = '\n';
  realWrite(fd, text, length + 1);
  realClose(fd);
}

// A write or writev that the plan makes fail now, with its errno set.
bool WriteFailsNow() {
  if (FailsNow("write")) {
    errno = ENOSPC;
    return true;
  }
  if (FailsNow("interrupted-write")) {
    errno = EINTR;
    return true;
  }
  return false;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  static const auto realWrite = Real<WriteFunction>("write");
  if (IsFile(fd)) {
    if (WriteFailsNow()) return -1;
    if (std::strcmp(ThePlan().call, "short-write") == 0 && size > 1000) size = 1000;
  }
  return realWrite(fd, data, size);
}

extern "C" ssize_t writev(int fd, const struct iovec* pieces, int count) {
  using WritevFunction = ssize_t (*)(int, const struct iovec*, int);
  static const auto realWritev = Real<WritevFunction>("writev");
  if (IsFile(fd)) {
    if (WriteFailsNow()) return -1;
    if (std::strcmp(ThePlan().call, "short-write") == 0) {
      // The first 1000 bytes at most, from the pieces in order.
      struct iovec shortened[16];
      int used = 0;
      size_t room = 1000;
      for (int i = 0; i < count && used < 16 && room > 0; ++i) {
        const size_t take = pieces[i].iov_len < room ? pieces[i].iov_len : room;
        shortened[used].iov_base = pieces[i].iov_base;
        shortened[used].iov_len = take;
        ++used;
        room -= take;
      }
      return realWritev(fd, shortened, used);
    }
  }
  return realWritev(fd, pieces, count);
}

// samplegen writes its lines on stderr with fwrite: the stream is taken as an opaque
// pointer, compared with the C library's stderr.
extern "C" size_t fwrite(const void* data, size_t size, size_t count, void* stream) {
  using FwriteFunction = size_t (*)(const void*, size_t, size_t, void*);
  static const auto realFwrite = Real<FwriteFunction>("fwrite");
  static void* const* const standardError =
      static_cast<void* const*>(dlsym(RTLD_DEFAULT, "stderr"));
  const size_t bytes = size * count;
  if (standardError != nullptr && stream == *standardError &&
      std::strcmp(ThePlan().call, "trace") == 0 && bytes < 4000) {
    char line[4096] = "stderr ";
    std::memcpy(line + 7, data, bytes);
    std::size_t end = 7 + bytes;
    while (end > 7 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
    line[end] = '\0';
    Trace(line);
  }
  return realFwrite(data, size, count, stream);
}

extern "C" ssize_t read(int fd, void* data, size_t size) {
  using ReadFunction = ssize_t (*)(int, void*, size_t);
  static const auto realRead = Real<ReadFunction>("read");
  if (IsFile(fd) && FailsNow("read")) {
    errno = EIO;
    return -1;
  }
  return realRead(fd, data, size);
}

extern "C" int fsync(int fd) {
  using FsyncFunction = int (*)(int);
  static const auto realFsync = Real<FsyncFunction>("fsync");
  struct stat info {};
  const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  Trace(folder ? "fsync folder" : "fsync file");
  if ((IsFile(fd) && FailsNow("fsync")) || (folder && FailsNow("fsync-folder"))) {
    errno = EIO;
    return -1;
  }
  return realFsync(fd);
}

extern "C" int fdatasync(int fd) {
  using FdatasyncFunction = int (*)(int);
  static const auto realFdatasync = Real<FdatasyncFunction>("fdatasync");
  if (IsFile(fd) && FailsNow("fdatasync")) {
    errno = EIO;
    return -1;
  }
  return realFdatasync(fd);
}

extern "C" int close(int fd) {
  static const auto realClose = Real<CloseFunction>("close");
  if (IsFile(fd) && FailsNow("close")) {
    realClose(fd);
    errno = EIO;
    return -1;
  }
  return realClose(fd);
}

extern "C" int rename(const char* from, const char* to) {
  using RenameFunction = int (*)(const char*, const char*);
  static const auto realRename = Real<RenameFunction>("rename");
  Trace("rename");
  if (FailsNow("rename")) {
    errno = EIO;
    return -1;
  }
  return realRename(from, to);
}

extern "C" int access(const char* path, int mode) {
  using AccessFunction = int (*)(const char*, int);
  static const auto realAccess = Real<AccessFunction>("access");
  if (std::strcmp(ThePlan().call, "no-unnamed-files") == 0 &&
      std::strcmp(path, "/proc/self/fd") == 0) {
    errno = ENOENT;
    return -1;
  }
  return realAccess(path, mode);
}
