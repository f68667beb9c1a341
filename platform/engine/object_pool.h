// Where game objects and components live: pools by size, filled in creation order from memory
// the kernel may back with huge pages. A horde of thousands of characters, each dozens of
// objects, is walked by systems in creation order; on the general heap those objects scatter
// over hundreds of megabytes of small pages, here each kind lies packed. One thread, as the
// rest of the engine; freed objects are reused by later ones of the same size.
#pragma once

#include <cstddef>

namespace horde::object_pool {

void* allocate(size_t size);
/// `size`: what allocate was asked for.
void release(void* p, size_t size);
/// Bytes of live pooled objects (their slots), beside what the general heap reports.
size_t bytesInUse();

}  // namespace horde::object_pool
