#include "platform/engine/block_pool.h"

#include <algorithm>
#include <new>

namespace horde::block_pool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Objects have a virtual table, so their sizes are multiples of 8; a size that is a multiple of
// 16 gets 16-aligned blocks, as slabs are 16-aligned.
constexpr size_t kGrain = 8;
constexpr size_t kLargest = 1024;  // larger blocks come from the heap
constexpr size_t kFirstSlabBlocks = 16;
constexpr size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* unused = nullptr;  // the newest slab's part not handed out yet
    char* end = nullptr;
    size_t made = 0;  // blocks in all slabs so far: the next slab doubles them, up to kSlabBytes
};

bool pooled(size_t bytes) { return kPooled && bytes > 0 && bytes <= kLargest && bytes % kGrain == 0; }

// Never destroyed: blocks may be given back by static objects at exit.
SizeClass& sizeClass(size_t bytes) {
    static auto* classes = new SizeClass[kLargest / kGrain + 1];
    return classes[bytes / kGrain];
}

}  // namespace

void* allocate(size_t bytes) {
    if (!pooled(bytes)) return ::operator new(bytes);
    SizeClass& c = sizeClass(bytes);
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    if (c.end - c.unused < static_cast<std::ptrdiff_t>(bytes)) {
        size_t blocks = std::clamp(c.made, kFirstSlabBlocks, std::max<size_t>(kSlabBytes / bytes, 1));
        c.unused = static_cast<char*>(::operator new(blocks* bytes));
        c.end = c.unused + blocks * bytes;
        c.made += blocks;
    }
    void* b = c.unused;
    c.unused += bytes;
    return b;
}

void release(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (!pooled(bytes)) return ::operator delete(block);
    SizeClass& c = sizeClass(bytes);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
}

}  // namespace horde::block_pool
