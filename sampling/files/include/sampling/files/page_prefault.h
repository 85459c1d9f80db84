#pragma once

#include <cstddef>

namespace sampling {

// Has the system give the pages of [memory, memory + bytes) now, on this thread, where it
// can (Linux): otherwise the thread that first writes each page waits while the system
// clears it. For a thread with time to spare before others write there; the bytes are
// left as they are.
void PrefaultPages(void* memory, std::size_t bytes);

}  // namespace sampling
