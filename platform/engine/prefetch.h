// Asking for memory before it is read: a crowd's objects lie far apart, and loops over them
// wait on memory more than they compute. Loops ask for the lines of items a few steps ahead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace horde {

namespace detail {
template <int kForWriting>
inline void prefetchEachLine(const void* p, size_t bytes) {
    if (!p || bytes == 0) return;
    constexpr uintptr_t kLine = 64;
    const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(p) + bytes - 1) & ~(kLine - 1);
    for (uintptr_t line = first; line <= last; line += kLine) {
        __builtin_prefetch(reinterpret_cast<const void*>(line), kForWriting);
        // A loop of prefetches alone has no effect the compiler must keep, and GCC deletes it
        // whole; this empty statement, which it must keep, keeps the loop and costs nothing.
        asm volatile("" : : "r"(line));
    }
}
}  // namespace detail

/// Asks for every cache line that holds a byte of the `bytes` from p (nothing for null); never
/// faults.
inline void prefetchLines(const void* p, size_t bytes) { detail::prefetchEachLine<0>(p, bytes); }
/// The same for lines about to be written: a write to a line not at hand holds up every later
/// write, and each read that must wait for one.
inline void prefetchLinesToWrite(const void* p, size_t bytes) { detail::prefetchEachLine<1>(p, bytes); }

/// prefetchLines(p, kBytes), or prefetchLinesToWrite with kForWriting = 1, for a size known when
/// compiling, up to four lines: the lines of the kBytes from p are those of p, p + 64, ... and of
/// p + kBytes - 1, asked for without a loop (for passes that ask a few times an item). p must
/// not be null.
template <size_t kBytes, int kForWriting = 0>
[[gnu::always_inline]] inline void prefetchBytes(const void* p) {
    static_assert(kBytes > 0 && kBytes <= 256);
    const char* c = static_cast<const char*>(p);
    __builtin_prefetch(c, kForWriting);
    if constexpr (kBytes > 64) __builtin_prefetch(c + 64, kForWriting);
    if constexpr (kBytes > 128) __builtin_prefetch(c + 128, kForWriting);
    if constexpr (kBytes > 192) __builtin_prefetch(c + 192, kForWriting);
    __builtin_prefetch(c + kBytes - 1, kForWriting);
    asm volatile("" : : "r"(c));  // as in prefetchEachLine: else GCC may drop the prefetches
}

/// Part of an object: `bytes` from `from` (what some caller reads of it).
struct Span {
    size_t from, bytes;
};
/// Asks for the lines of `span` within the object at p (nothing for null).
inline void prefetchSpan(const void* p, Span span) {
    if (p) prefetchLines(static_cast<const char*>(p) + span.from, span.bytes);
}

}  // namespace horde
