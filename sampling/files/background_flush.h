#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace sampling {

// Puts a file's data on its device from a thread of its own every few megabytes while
// the file is still being written, so that the device writes while the caller draws and
// the flush at the end has little left. Only a head start: the caller still flushes the
// whole file at the end. A failure met here is kept for the caller to report, because
// the system reports a failed write-back only once, to whichever flush comes first.
class BackgroundFlush {
 public:
  static constexpr std::uint64_t kStep = std::uint64_t{8} << 20;

  // flush puts the file's data on the device and returns 0 or the system's error number.
  explicit BackgroundFlush(std::function<int()> flush, std::uint64_t step = kStep);
  ~BackgroundFlush();
  BackgroundFlush(const BackgroundFlush&) = delete;
  BackgroundFlush& operator=(const BackgroundFlush&) = delete;

  // Counts bytes written; every step of them asks for a flush. The thread starts with the
  // first, so a small file never has one.
  void Wrote(std::uint64_t bytes);
  // Waits for the flush under way or asked for and ends the thread; nothing is flushed
  // after it. The first error a flush met, 0 if none.
  int Finish() noexcept;

 private:
  void Run();

  const std::function<int()> flush_;
  const std::uint64_t step_;
  std::uint64_t unflushed_ = 0;
  bool failedToStart_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool finishing_ = false;
  int error_ = 0;
  std::thread thread_;
};

}  // namespace sampling
