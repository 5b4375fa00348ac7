/*
 * Gives back whole pages only, as neighbouring data may share the outer ones.
 */
#include "platform/posix/ReadOnlyPages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace posix {

void ReleaseReadOnlyPages(std::span<const uint8_t> bytes) {
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (uintptr_t(bytes.data()) + page - 1) / page * page;
  const uintptr_t end = (uintptr_t(bytes.data()) + bytes.size()) / page * page;
  // With 4096-byte pages, addresses 100 to 9000 shrink to 4096 to 8192.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace posix
