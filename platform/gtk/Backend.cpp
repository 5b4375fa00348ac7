#include "platform/gtk/Backend.h"

#include <stdexcept>
#include <string>

#include "platform/NoDisplay.h"
#include "platform/posix/Descriptors.h"

namespace gtk {

namespace {

// GLib ends the program with a trap where it cannot make its wake-up pipe,
// and fontconfig and the settings file fail quietly short of descriptors: the
// dialog ran with four free, and wants twice that.
constexpr int DescriptorsWanted = 8;

DialogModule& StartedGtk() {
  if (const int free = posix::FreeDescriptors(DescriptorsWanted); free < DescriptorsWanted) {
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
