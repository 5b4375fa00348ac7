#include "platform/gtk/Backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/NoDisplay.h"

namespace gtk {

namespace {

// GLib ends the program with a trap where it cannot make its wake-up pipe,
// and fontconfig and the settings file fail quietly short of descriptors: the
// dialog ran with four free, and wants twice that.
constexpr int DescriptorsWanted = 8;

// How many more descriptors the process can open, up to wanted.
int FreeDescriptors(int wanted) {
  std::vector<int> opened;
  while (int(opened.size()) < wanted) {
    const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) break;
    opened.push_back(descriptor);
  }
  for (const int descriptor : opened) close(descriptor);
  return int(opened.size());
}

DialogModule& StartedGtk() {
  if (const int free = FreeDescriptors(DescriptorsWanted); free < DescriptorsWanted) {
    throw std::runtime_error("too few file descriptors for the dialog: " + std::to_string(free) + " free of the " +
                             std::to_string(DescriptorsWanted) + " it needs (see ulimit -n)");
  }
  DialogModule& gtk = LoadDialogModule();
  if (!gtk.Start()) throw NoDisplay("no display to show the dialog on");
  return gtk;
}

}  // namespace

DialogBackend::DialogBackend(OsServices& os, RegistryBackend& registry, const forms::FormDesign& design)
    : gtk_(StartedGtk()), view_(gtk_.MakeDialog(design)), Services{os, registry, page_, glyphs_, clock_, events_} {}

}  // namespace gtk
