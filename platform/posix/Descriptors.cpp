/*
 * Counts free descriptors by really opening /dev/null until enough are open or an open fails.
 */
#include "platform/posix/Descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace posix {

int FreeDescriptors(int wanted) {
  std::vector<int> opened;
  while (int(opened.size()) < wanted) {
    const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) break;
    opened.push_back(descriptor);
  }
  // Closed only after the count, since a closed number would be handed out again.
  for (const int descriptor : opened) close(descriptor);
  return int(opened.size());
}

}  // namespace posix
