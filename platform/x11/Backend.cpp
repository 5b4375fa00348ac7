/*
 * Assembles the X11 objects behind three modes: the full-screen saver, the hack and the preview.
 * Each constructor turns the connection into a display or window, throwing NoDisplay when there is
 * none, then builds the parts that need it and hands them out through Services. Members are
 * initialized in the header's declaration order, so moving one there can break this.
 */
#include "platform/x11/Backend.h"

#include <stdexcept>
#include <string>

#include "platform/NoDisplay.h"

namespace x11 {

namespace {
_XDisplay* SaverDisplay(X11Connection* x) {
  if (!x) throw NoDisplay("no display to show the saver on");
  return x->Display();
}
}  // namespace

// focusBefore_ is built ahead of the check in SaverDisplay, so it must accept a null x; it also
// precedes windows_, whose opening can move the focus.
SaverBackend::SaverBackend(X11Os& os, X11Connection* x, RegistryBackend& registry, GlyphSource& glyphs)
    : os_(os),
      focusBefore_(x),
      display_(SaverDisplay(x)),
      ignoreErrors_(display_),
      windows_(display_, "KORVANE"),
      screen_(display_, windows_.Page()),
      events_(display_, windows_, screen_),
      Services{os, registry, screen_, glyphs, clock_, events_} {
  os_.ShowCursorOver(&windows_);
}

SaverBackend::~SaverBackend() {
  // Members are destroyed only after this body, so os_ gives up its pointer while windows_ still
  // exists.
  os_.ShowCursorOver(nullptr);
  focusBefore_.GiveBack(windows_.Page());
}

namespace {

// The window to draw in, which must exist; 0 is the root window.
WindowHandle HackTarget(X11Connection* x, const HackBackend::Request& request) {
  if (!x) throw NoDisplay("no display to draw on");
  // The page's own size, as a hack's window by hand usually has.
  if (request.Window == HackBackend::OwnWindow) return x->CreateTopLevel(640, 480, "KORVANE", request.Icon);
  const WindowHandle target = request.Window != 0 ? request.Window : x->Root();
  if (!x->Exists(target)) throw std::runtime_error("no window " + request.WindowGiven + " to draw in");
  return target;
}

}  // namespace

// HackTarget throws on a null x before the later initializers dereference it.
HackBackend::HackBackend(OsServices& os, X11Connection* x, const Request& request, RegistryBackend& registry,
                         GlyphSource& glyphs)
    : x_(x),
      ownWindow_(request.Window == OwnWindow),
      window_(HackTarget(x, request)),
      ignoreErrors_(std::make_unique<X11ErrorTrap>(x->Display())),
      screen_(std::make_unique<X11WindowPresenter>(x->Display(), window_, request.ShowFrameRate ? &glyphs : nullptr)),
      events_(std::make_unique<HackEvents>(x->Display(), window_, ownWindow_, *screen_)),
      Services{os, registry, *screen_, glyphs, clock_, *events_} {}

HackBackend::~HackBackend() {
  // The daemon's window or the root is left alone; ignoreErrors_ still exists here, in case the
  // window has already gone.
  if (ownWindow_) x_->Destroy(window_);
}

namespace {
_XDisplay* PreviewDisplay(X11Connection* x) {
  if (!x) throw NoDisplay("no display to show the preview on");
  RequirePreviewPixels(x->Display());
  return x->Display();
}
}  // namespace

PreviewBackend::PreviewBackend(OsServices& os, X11Connection* x, RegistryBackend& registry)
    : display_(PreviewDisplay(x)), ignoreErrors_(std::make_unique<X11ErrorTrap>(display_)), Services{os,     registry,
                                                                                                     page_,  glyphs_,
                                                                                                     clock_, events_} {}

PreviewWindows& PreviewBackend::Windows(std::function<void()> runHandedOverCalls) {
  // A second call destroys the earlier windows, leaving references to them dangling.
  windows_ = std::make_unique<X11PreviewWindows>(display_, events_, std::move(runHandedOverCalls));
  return *windows_;
}

}  // namespace x11
