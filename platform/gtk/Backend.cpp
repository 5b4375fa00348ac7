#include "platform/gtk/Backend.h"

#include "platform/NoDisplay.h"

namespace gtk {

namespace {
DialogModule& StartedGtk() {
  DialogModule& gtk = LoadDialogModule();
  if (!gtk.Start()) throw NoDisplay("no display to show the dialog on");
  return gtk;
}
}  // namespace

DialogBackend::DialogBackend(OsServices& os, RegistryBackend& registry, const forms::FormDesign& design)
    : gtk_(StartedGtk()), view_(gtk_.MakeDialog(design)), Services{os, registry, page_, glyphs_, clock_, events_} {}

}  // namespace gtk
