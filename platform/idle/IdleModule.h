// korvane --idle: a watcher for the session that starts the saver after a
// time without input, where the desktop has nothing that does. It lives in a
// module of its own (korvane-idle.so), loaded only in this mode: the saver
// itself never loads the D-Bus library or the X extensions it needs.
//
// Idle sources, the first there wins: GNOME's IdleMonitor (with GNOME's idle
// inhibitors), Wayland's ext-idle-notify-v1 or else org_kde_kwin_idle (the
// compositor applies its own inhibitors), X11's idle time (the XSync IDLETIME
// counter, the server's blanking left alone). Applications' inhibitors:
// org.freedesktop.ScreenSaver served where nobody owns it, else the owner's
// active state. Lacks: a change of the desktop's delay while it runs, mutter
// restarted (GNOME Shell on X11) under a running watcher, and the service's
// SimulateUserActivity.
#pragma once

#include <cstdint>
#include <string>

#include "platform/posix/ModuleLoader.h"

namespace idle {

struct Request {
  // 0: the desktop's own delay, else DefaultDelaySeconds.
  uint32_t Seconds = 0;
  // What runs as the saver, with the argument "/s".
  std::string Program;
  // Readable once a quit signal has come (the handlers are the program's).
  int QuitFd = -1;
};

// The process's exit status: 0 once a quit signal has ended it, or when
// another watcher has the session; 1 without a session bus or idle source.
using Entry = int (*)(const Request& request);

}  // namespace idle

// The version of what the module and the program share (Request, Entry):
// whoever changes it makes this the next number, so that a module left from
// another version is refused instead of misread.
#define KORVANE_IDLE_MODULE_VERSION 1
// The module's one entry point, found by name: KorvaneIdleWatch1.
#define KORVANE_IDLE_MODULE_ENTRY KORVANE_MODULE_ENTRY(KorvaneIdleWatch, KORVANE_IDLE_MODULE_VERSION)
extern "C" int KORVANE_IDLE_MODULE_ENTRY(const idle::Request& request);
