#include "platform/linux/GlxPageWindow.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "platform/PageImage.h"
#include "platform/linux/GpuSampling.h"

namespace desktop {

namespace {

// The window's own visual: a context on it draws on the window as it is.
XVisualInfo* WindowVisual(Display* display, Window window, XWindowAttributes& attributes) {
  if (!XGetWindowAttributes(display, window, &attributes)) return nullptr;
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  return XGetVisualInfo(display, VisualIDMask, &wanted, &count);
}

void Refuse(RendererChoice choice, const char* why) {
  if (choice == RendererChoice::Accelerated) std::fprintf(stderr, "korvane: %s: shared memory instead\n", why);
}

}  // namespace

std::unique_ptr<GlxPageWindow> GlxPageWindow::Open(Display* display, WindowHandle window, RendererChoice choice) {
  if (choice == RendererChoice::Software || (choice == RendererChoice::Automatic && !HasRenderNode())) return nullptr;
  int errorBase = 0, eventBase = 0;
  if (!glXQueryExtension(display, &errorBase, &eventBase)) {
    Refuse(choice, "the X server has no OpenGL (GLX)");
    return nullptr;
  }
  XWindowAttributes attributes{};
  XVisualInfo* visual = WindowVisual(display, Window(window), attributes);
  int usesGl = 0, doubleBuffered = 0;
  if (!visual || glXGetConfig(display, visual, GLX_USE_GL, &usesGl) != 0 || !usesGl) {
    if (visual) XFree(visual);
    Refuse(choice, "the window's visual has no OpenGL configuration");
    return nullptr;
  }
  glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubleBuffered);
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  XFree(visual);
  if (!context || !glXMakeCurrent(display, Window(window), context)) {
    if (context) glXDestroyContext(display, context);
    Refuse(choice, "no OpenGL context on the window");
    return nullptr;
  }
  // OpenGL drawn by the processor costs a core for what our own scaling does
  // in a fraction of one.
  if (choice == RendererChoice::Automatic &&
      DrawnByProcessor(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    return nullptr;
  }
  return std::unique_ptr<GlxPageWindow>(
      new GlxPageWindow(display, window, context, doubleBuffered != 0, attributes.width, attributes.height));
}

GlxPageWindow::GlxPageWindow(Display* display, WindowHandle window, GLXContext context, bool doubleBuffered,
                             int32_t width, int32_t height)
    : display_(display),
      window_(window),
      context_(context),
      doubleBuffered_(doubleBuffered),
      width_(width),
      height_(height) {
  glDrawBuffer(doubleBuffered_ ? GL_BACK : GL_FRONT);
  glDisable(GL_DITHER);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
}

GlxPageWindow::~GlxPageWindow() {
  glDeleteTextures(1, &texture_);
  glXMakeCurrent(display_, None, nullptr);
  glXDestroyContext(display_, context_);
}

void GlxPageWindow::Resize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

bool GlxPageWindow::Prepare(const PageView& page, const TPaletteEntries& palette) {
  // Nothing more is drawn once the window has gone; its end stays queued for
  // the owner's events.
  XEvent destroyed;
  if (!gone_ && XCheckTypedWindowEvent(display_, Window(window_), DestroyNotify, &destroyed)) {
    XPutBackEvent(display_, &destroyed);
    gone_ = true;
  }
  if (gone_) return false;
  if (page.Width != textureWidth_ || page.Height != textureHeight_) {
    textureWidth_ = page.Width;
    textureHeight_ = page.Height;
    pixels_.resize(size_t(page.Width) * size_t(page.Height));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.Width, page.Height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  }
  // 0xAARRGGBB, which BGRA in 8-8-8-8 reversed reads as it is.
  ExpandPage(page, ExpandPalette(palette), pixels_.data(), size_t(page.Width) * sizeof(uint32_t));
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.Width, page.Height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                  pixels_.data());

  glViewport(0, 0, width_, height_);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The window's pixels, from its top left corner, as X counts them.
  glOrtho(0, width_, height_, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT);
  const PagePlacement place = PlacePage(page.Width, page.Height, width_, height_);
  if (place.Width <= 0 || place.Height <= 0) return true;
  const SampledQuad quad = QuadForNearestSampling(page.Width, page.Height, place);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(quad.X, quad.Y);
  glTexCoord2f(1, 0);
  glVertex2f(quad.X + quad.Width, quad.Y);
  glTexCoord2f(1, 1);
  glVertex2f(quad.X + quad.Width, quad.Y + quad.Height);
  glTexCoord2f(0, 1);
  glVertex2f(quad.X, quad.Y + quad.Height);
  glEnd();
  return true;
}

void GlxPageWindow::Show() {
  if (doubleBuffered_) {
    glXSwapBuffers(display_, Window(window_));
  } else {
    glFlush();
  }
}

}  // namespace desktop
