// XGetGeometry as libX11 has it, but with its sizes zeroed when the call fails.
// Mesa's software OpenGL up to at least 22.3 (Debian 12's: llvmpipe through
// GLX, the forced accelerated renderer without a GPU) asks for the window's
// size before every frame and uses what it gets even when the window has just
// been destroyed by its owner: left unset, those sizes are whatever was on the
// stack, and its rasteriser crashes. Later Mesa zeroes them itself before the
// call (drisw_glx.c's get_drawable_geometry), which makes this needless where
// that Mesa is the oldest to support. The program exports this definition (see
// platform/CMakeLists.txt), so Mesa, loaded later, binds to it.
#include <X11/Xlib.h>
#include <dlfcn.h>

extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned int* width,
                               unsigned int* height, unsigned int* border, unsigned int* depth) {
  using Real =
      Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XGetGeometry"));
  *x = *y = 0;
  *width = *height = *border = *depth = 0;
  // Without libX11's own (a program linked in an unusual way) the call fails,
  // as for a window that has gone.
  if (!real) return 0;
  return real(display, drawable, root, x, y, width, height, border, depth);
}
