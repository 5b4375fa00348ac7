// Copied in a test beside the program as korvane-glx.so or korvane-gtk.so: a
// module of this build whose entry gives no module, as one whose set-up failed.
#include "platform/gtk/DialogModule.h"
#include "platform/x11/GlxModule.h"

extern "C" __attribute__((visibility("default"))) x11::GlxModule* KORVANE_GLX_MODULE_ENTRY() { return nullptr; }

extern "C" __attribute__((visibility("default"))) gtk::DialogModule* KORVANE_DIALOG_MODULE_ENTRY() { return nullptr; }
