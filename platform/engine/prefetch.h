// Asking for memory before it is read: a crowd's objects lie far apart, and loops over them
// wait on memory more than they compute. Loops ask for the lines of items a few steps ahead.
#pragma once

#include <cstddef>

namespace horde {

/// Asks for the cache lines of `bytes` from p (nothing for null); never faults.
inline void prefetchLines(const void* p, size_t bytes) {
    if (!p) return;
    const char* at = static_cast<const char*>(p);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
}

}  // namespace horde
