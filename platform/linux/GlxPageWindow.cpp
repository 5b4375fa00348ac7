#include "platform/linux/GlxPageWindow.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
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

void NearestTexture() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The whole of the bound texture on a rectangle of the window.
void TexturedQuad(float x, float y, float width, float height) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x, y);
  glTexCoord2f(1, 0);
  glVertex2f(x + width, y);
  glTexCoord2f(1, 1);
  glVertex2f(x + width, y + height);
  glTexCoord2f(0, 1);
  glVertex2f(x, y + height);
  glEnd();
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
  glGenTextures(1, &frameRateTexture_);
  glBindTexture(GL_TEXTURE_2D, frameRateTexture_);
  NearestTexture();
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  NearestTexture();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
}

GlxPageWindow::~GlxPageWindow() {
  glDeleteTextures(1, &texture_);
  glDeleteTextures(1, &frameRateTexture_);
  glXMakeCurrent(display_, None, nullptr);
  glXDestroyContext(display_, context_);
}

void GlxPageWindow::Resize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

bool GlxPageWindow::Prepare(const PageView& page, const TPaletteEntries& palette, FrameRateLine* frameRate) {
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
  TexturedQuad(quad.X, quad.Y, quad.Width, quad.Height);
  if (frameRate) DrawFrameRate(*frameRate, place);
  return true;
}

void GlxPageWindow::DrawFrameRate(FrameRateLine& frameRate, const PagePlacement& place) {
  int32_t width = 0, height = 0;
  frameRate.BoxSize(width, height);
  width = std::min(width, place.Width);
  height = std::min(height, place.Height);
  if (width <= 0 || height <= 0) return;
  // Only the box, drawn as it is cut off at the picture's edges, then put
  // there one texel to a pixel.
  frameRatePixels_.resize(size_t(width) * size_t(height));
  frameRate.Draw(frameRatePixels_.data(), size_t(width) * sizeof(uint32_t), width, height, PixelLayout{});
  glBindTexture(GL_TEXTURE_2D, frameRateTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
               frameRatePixels_.data());
  TexturedQuad(float(place.X), float(place.Y + place.Height - height), float(width), float(height));
  glBindTexture(GL_TEXTURE_2D, texture_);
}

void GlxPageWindow::Show() {
  if (doubleBuffered_) {
    glXSwapBuffers(display_, Window(window_));
  } else {
    glFlush();
  }
}

}  // namespace desktop
