#include "platform/system.h"

#include <malloc.h>

namespace platform {

// glibc gives a block of at least its mmap threshold a mapping of its own, which goes back to
// the system when the block is freed. The threshold starts at 128 KiB, but by default each such
// block freed raises it to that block's size (up to 32 MiB), and the heap keeps up to twice the
// threshold of free memory at its top. So after one roster of a million names (18 MB in GBK)
// had been read whole and freed, the next read of it came from the heap, and the heap kept
// those megabytes for the rest of the run. Setting the threshold fixes it where it is and keeps
// the heap's trim threshold at its 128 KiB: a block of 4 MiB or more (a roster of some 200,000
// names) is always a mapping of its own, and freed memory at the top of the heap is given back.
// Smaller blocks, such as the roll allocates at its ticks, come from the heap as before.
void returnFreedMemoryAtOnce() { mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024); }

} // namespace platform
