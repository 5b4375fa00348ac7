// OpenGL (GLX) for the pages of both modes, in a module of its own (korvane-glx.so)
// that the program opens only where the pages may go through it: linked into
// the program, libGL and its dispatch libraries would be loaded and relocated
// at every start, also where the pages go through shared memory. The module
// only draws; the pages' pixels and where they go are worked out here.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/OsServices.h"
#include "platform/posix/ModuleLoader.h"
#include "platform/x11/GpuSampling.h"

struct _XDisplay;

namespace x11 {

// 32-bit pixels, 0xAARRGGBB, row after row.
struct GlxPixels {
  const uint32_t* Pixels = nullptr;
  int32_t Width = 0, Height = 0;
};

// A frame, in the window's pixels from its top left corner, as X counts them.
struct GlxFrame {
  int32_t WindowWidth = 0, WindowHeight = 0;
  GlxPixels Page;     // uploaded at its own size, whatever is drawn
  SampledQuad Quad;   // where the page goes; none drawn when empty
  GlxPixels Overlay;  // put over the page one texel to a pixel, when there is one
  int32_t OverlayX = 0, OverlayY = 0;
};

// An OpenGL context on a window, current on the thread that made it, which
// alone draws with it and ends it.
class GlxSurface {
 public:
  virtual ~GlxSurface() = default;
  // Its GL_RENDERER.
  virtual const char* Renderer() = 0;
  // Draws the frame, the rest of the window cleared, into the back buffer.
  virtual void Draw(const GlxFrame& frame) = 0;
  // Shows what Draw drew.
  virtual void Show() = 0;
};

// What the module gives; every call through its virtual functions, so that
// the program needs none of the module's symbols.
class GlxModule {
 public:
  virtual ~GlxModule() = default;
  // A context on the window in its own visual, the window's size in width and
  // height; null, with why, where the server has no GLX, the visual no OpenGL
  // configuration or no context starts on it.
  virtual std::unique_ptr<GlxSurface> Open(_XDisplay* display, WindowHandle window, int32_t& width, int32_t& height,
                                           const char*& why) = 0;
};

// The module, loaded once; null, with the loader's messages in why, where it
// cannot be.
GlxModule* LoadGlxModule(const char*& why);

}  // namespace x11

// The version of everything above that the module and the program share.
// Whoever changes any of it (a class, a function, a member, what a call
// means) makes this the next number: a module of another build is then
// refused, and the pages go through shared memory.
#define KORVANE_GLX_MODULE_VERSION 2
// The module's one entry point, found by name: KorvaneGlxModule2.
#define KORVANE_GLX_MODULE_ENTRY KORVANE_MODULE_ENTRY(KorvaneGlxModule, KORVANE_GLX_MODULE_VERSION)
extern "C" x11::GlxModule* KORVANE_GLX_MODULE_ENTRY();
