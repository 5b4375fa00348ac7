// Memory the program only reads, given back to the system once it is used.
#pragma once

#include <cstdint>
#include <span>

namespace posix {

// Lets the system drop from memory the pages wholly inside bytes, data of the
// program's file that it only reads; a later read brings them back from the file.
void ReleaseReadOnlyPages(std::span<const uint8_t> bytes);

}  // namespace posix
