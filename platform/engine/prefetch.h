// Asking for memory before it is read: a crowd's objects lie far apart, and loops over them
// wait on memory more than they compute. Loops ask for the lines of items a few steps ahead.
#pragma once

#include <cstddef>

namespace horde {

/// Asks for the cache lines of `bytes` from p (nothing for null); never faults.
inline void prefetchLines(const void* p, size_t bytes) {
    if (!p) return;
    const char* at = static_cast<const char*>(p);
    for (size_t offset = 0; offset < bytes; offset += 64) {
        __builtin_prefetch(at + offset);
        // A loop of prefetches alone has no effect the compiler must keep, and GCC deletes it
        // whole; this empty statement, which it must keep, keeps the loop and costs nothing.
        asm volatile("" : : "r"(at + offset));
    }
}

}  // namespace horde
