// Memory for objects and components, which a scene holds by the ten thousand (a zombie is 29
// objects and 58 components). Blocks of each size are cut from slabs and reused once given back:
// no per-block header or rounding as the heap has, and blocks of one kind lie side by side. Slabs
// stay with the pool for the process's life. One thread, like the object table. Under
// AddressSanitizer every block comes from the heap, so that a use after free is still caught.
#pragma once

#include <cstddef>

namespace horde::block_pool {

/// A block of `bytes`, aligned as `new` aligns an object of that size.
void* allocate(size_t bytes);
/// Gives back a block that allocate(bytes) returned.
void release(void* block, size_t bytes) noexcept;

}  // namespace horde::block_pool
