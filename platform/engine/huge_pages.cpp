#include "platform/engine/huge_pages.h"

#include "platform/engine/sanitizer.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace horde {

void preferHugePages() {
#if defined(__linux__) && defined(__GLIBC__)
    if (kAddressSanitized) return;
    constexpr size_t kReserve = size_t{256} << 20;  // a horde of ten thousand takes about 110 MB
    // The mark sticks to the heap's mapping as it stands; the program break growing later
    // makes a new, unmarked one. So the heap grows once by the reserve and is marked whole, and
    // is never trimmed back below it; the arrays that would each get a mapping of their own
    // (glibc maps blocks over 128 KB apart by default) come from it as well.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve));
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* volatile probe = std::malloc(1 << 20);  // more than the heap has free: it grows
    std::free(probe);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    mallopt(M_TOP_PAD, 128 << 10);  // glibc's default, for growth beyond the reserve
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (before + page - 1) & ~(page - 1);
    if (after > from) madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE);
#endif
}

}  // namespace horde
