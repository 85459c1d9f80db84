#include "sampling/files/page_prefault.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace sampling {

void PrefaultPages(void* memory, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || bytes == 0) return;
  const auto size = static_cast<std::uintptr_t>(page);
  const auto at = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t start = at / size * size;
  // Advice only: where it fails (an older kernel), the first write faults the pages in.
  madvise(reinterpret_cast<void*>(start), bytes + (at - start), MADV_POPULATE_WRITE);
#else
  static_cast<void>(memory);
  static_cast<void>(bytes);
#endif
}

}  // namespace sampling
