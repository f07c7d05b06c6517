#include "platform/system.h"

namespace platform {

// Windows' heap gives a big block its own virtual allocation and frees it with the block, so
// there is nothing to set.
void returnFreedMemoryAtOnce() {}

} // namespace platform
