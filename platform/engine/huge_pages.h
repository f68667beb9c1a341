// The general heap on huge pages. A horde's heap spans a hundred megabytes and more (animators'
// buffers, physics objects, the systems' arrays), and a pass over it on 4 KB pages misses the
// address translation cache page after page; the object pools already take 2 MB pages.
#pragma once

namespace horde {

/// Reserves room for the heap up front and asks the system to back it with huge pages where
/// it gives them on request (Linux transparent huge pages in "madvise" mode); blocks up to
/// 32 MB then come from that heap too. Call once, early in main: what the heap already holds
/// stays where it is. Does nothing elsewhere, nor in sanitizer builds (their heap is their own).
void preferHugePages();

}  // namespace horde
