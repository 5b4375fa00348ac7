// The process's room for more file descriptors, for a toolkit that fails
// badly without a few.
#pragma once

namespace posix {

// How many more descriptors the process can open now, counted up to wanted.
int FreeDescriptors(int wanted);

}  // namespace posix
