#include "platform/engine/object_pool.h"

#include "platform/engine/sanitizer.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <new>

namespace horde::object_pool {

namespace {

// Classes are sizes rounded up to this. Objects have a virtual table, so their sizes are
// multiples of 8; slots (slotBytes) are powers of two or whole cache lines, so every slot is
// aligned as a type of its size can need, blocks being aligned to 64 KB.
constexpr size_t kGrain = 8;
constexpr size_t kLargest = 2048;            // bigger objects come from the general heap
constexpr size_t kBlock = 64 * 1024;         // what a size class takes at a time
constexpr size_t kRegion = 2 * 1024 * 1024;  // what is asked of the system at a time: one huge page

// Sanitizer builds keep every object on the general heap, where the checkers see each one.
constexpr bool kPooled = !kAddressSanitized;

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* next = nullptr;  // bump pointer within the class's current block
    char* end = nullptr;
};

struct Pools {
    std::array<SizeClass, kLargest / kGrain + 1> classes{};
    char* regionNext = nullptr;
    char* regionEnd = nullptr;

    // Blocks are carved in order from regions the kernel may back with huge pages, so a class's
    // objects made one after another lie one after another, and a horde's thousands of objects
    // cost a few translation entries instead of one a page.
    char* takeBlock() {
        if (regionNext == regionEnd) {
            void* p = mmap(nullptr, kRegion * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            // Keep the aligned 2 MB inside the mapping; give back the rest.
            auto base = reinterpret_cast<uintptr_t>(p);
            uintptr_t aligned = (base + kRegion - 1) & ~(kRegion - 1);
            if (aligned > base) munmap(p, aligned - base);
            uintptr_t tail = aligned + kRegion, mappedEnd = base + kRegion * 2;
            if (mappedEnd > tail) munmap(reinterpret_cast<void*>(tail), mappedEnd - tail);
            madvise(reinterpret_cast<void*>(aligned), kRegion, MADV_HUGEPAGE);
            regionNext = reinterpret_cast<char*>(aligned);
            regionEnd = regionNext + kRegion;
        }
        char* block = regionNext;
        regionNext += kBlock;
        return block;
    }
};

Pools& pools() {
    static Pools* p = new Pools;  // never destroyed: objects may outlive static destruction
    return *p;
}

size_t classOf(size_t size) { return (size + kGrain - 1) / kGrain; }

// What a slot of a class takes: no object straddles a cache line it need not, so the first
// lines of each (where types keep what passes read every frame) are whole lines. Small
// objects take the next power of two, larger ones whole lines.
size_t slotBytes(size_t size) {
    const size_t bytes = classOf(size) * kGrain;
    if (bytes >= 64) return (bytes + 63) & ~size_t(63);
    size_t slot = kGrain;
    while (slot < bytes) slot *= 2;
    return slot;
}
size_t g_inUse = 0;

}  // namespace

void* allocate(size_t size) {
    if (!kPooled || size > kLargest) return ::operator new(size);
    g_inUse += slotBytes(size);
    SizeClass& c = pools().classes[classOf(size)];
    if (FreeSlot* slot = c.free) {
        c.free = slot->next;
        return slot;
    }
    const size_t bytes = slotBytes(size);
    if (c.next + bytes > c.end || !c.next) {
        c.next = pools().takeBlock();
        c.end = c.next + kBlock;
    }
    void* p = c.next;
    c.next += bytes;
    return p;
}

void release(void* p, size_t size) {
    if (!p) return;
    if (!kPooled || size > kLargest) {
        ::operator delete(p);
        return;
    }
    g_inUse -= slotBytes(size);
    SizeClass& c = pools().classes[classOf(size)];
    auto* slot = static_cast<FreeSlot*>(p);
    slot->next = c.free;
    c.free = slot;
}

size_t bytesInUse() { return g_inUse; }

}  // namespace horde::object_pool
