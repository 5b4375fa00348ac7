// The module korvane-glx.so: GLX contexts on the pages' windows and the
// few OpenGL calls that draw a frame on them.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/GlxModule.h"

namespace x11 {

namespace {

// The window's own visual: a context on it draws on the window as it is.
XVisualInfo* WindowVisual(Display* display, Window window, XWindowAttributes& attributes) {
  if (!XGetWindowAttributes(display, window, &attributes)) return nullptr;
  XVisualInfo wanted{};
  // The visual's ID alone picks the one entry wanted; the caller frees the returned list with
  // XFree.
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  return XGetVisualInfo(display, VisualIDMask, &wanted, &count);
}

// Sets the texture bound at the time. Only level 0 is ever uploaded, and the default minifying
// filter wants mipmaps: without this the texture would be incomplete and not drawn.
void NearestTexture() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The whole of the bound texture on a rectangle of the window.
void TexturedQuad(float x, float y, float width, float height) {
  // Texture row 0 goes to y, the upper edge under Draw's projection, so pictures stored top row
  // first stand upright.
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

// Owns the context, which must already be current on the calling thread when this is made: the
// constructor issues OpenGL calls at once. Between frames the page's texture stays bound, and Draw
// relies on that.
class GlxWindowSurface : public GlxSurface {
 public:
  GlxWindowSurface(Display* display, Window window, GLXContext context, bool doubleBuffered)
      : display_(display), window_(window), context_(context), doubleBuffered_(doubleBuffered) {
    glDrawBuffer(doubleBuffered_ ? GL_BACK : GL_FRONT);
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenTextures(1, &overlayTexture_);
    glBindTexture(GL_TEXTURE_2D, overlayTexture_);
    NearestTexture();
    // Made after the overlay's, so that the page's texture is the one left bound for the first
    // Draw.
    glGenTextures(1, &pageTexture_);
    glBindTexture(GL_TEXTURE_2D, pageTexture_);
    NearestTexture();
    // Texels replace the current colour instead of being multiplied by it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
  }
  ~GlxWindowSurface() override {
    // The textures go while the context is still current; it is released before it is destroyed,
    // as a current context would live on until then.
    glDeleteTextures(1, &pageTexture_);
    glDeleteTextures(1, &overlayTexture_);
    glXMakeCurrent(display_, None, nullptr);
    glXDestroyContext(display_, context_);
  }
  GlxWindowSurface(const GlxWindowSurface&) = delete;
  GlxWindowSurface& operator=(const GlxWindowSurface&) = delete;

  const char* Renderer() override { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }

  void Draw(const GlxFrame& frame) override {
    const GlxPixels& page = frame.Page;
    // New storage only when the page's size changes; the sizes start at 0, so the first page gets
    // its own. Other frames just overwrite the pixels.
    if (page.Width != pageWidth_ || page.Height != pageHeight_) {
      pageWidth_ = page.Width;
      pageHeight_ = page.Height;
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.Width, page.Height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                   nullptr);
    }
    // 0xAARRGGBB, which BGRA in 8-8-8-8 reversed reads as it is.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.Width, page.Height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, page.Pixels);

    glViewport(0, 0, frame.WindowWidth, frame.WindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top swapped: units are window pixels with y downwards. In an 800 x 600 window (0,
    // 0) is the upper left corner and (800, 600) the lower right.
    glOrtho(0, frame.WindowWidth, frame.WindowHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    const SampledQuad& quad = frame.Quad;
    // With no room for the page the window is left black, without the overlay too.
    if (quad.Width <= 0 || quad.Height <= 0) return;
    TexturedQuad(quad.X, quad.Y, quad.Width, quad.Height);
    const GlxPixels& overlay = frame.Overlay;
    if (overlay.Width <= 0 || overlay.Height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, overlayTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, overlay.Width, overlay.Height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 overlay.Pixels);
    TexturedQuad(float(frame.OverlayX), float(frame.OverlayY), float(overlay.Width), float(overlay.Height));
    // The next frame's upload goes to whatever is bound: left on the overlay, it would write the
    // page there.
    glBindTexture(GL_TEXTURE_2D, pageTexture_);
  }

  void Show() override {
    if (doubleBuffered_) {
      glXSwapBuffers(display_, window_);
    } else {
      // Drawn straight to the front buffer, so there is nothing to swap; the commands only need
      // sending.
      glFlush();
    }
  }

 private:
  Display* display_;
  Window window_;
  GLXContext context_;
  bool doubleBuffered_;
  unsigned pageTexture_ = 0, overlayTexture_ = 0;
  int32_t pageWidth_ = 0, pageHeight_ = 0;
};

class Glx : public GlxModule {
 public:
  // On success the context stays current on the calling thread, so the surface is to be used and
  // destroyed there. On failure the result is null, why says the reason, and width and height are
  // untouched.
  std::unique_ptr<GlxSurface> Open(Display* display, WindowHandle window, int32_t& width, int32_t& height,
                                   const char*& why) override {
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase)) {
      why = "the X server has no OpenGL (GLX)";
      return nullptr;
    }
    XWindowAttributes attributes{};
    XVisualInfo* visual = WindowVisual(display, Window(window), attributes);
    int usesGl = 0, doubleBuffered = 0;
    // glXGetConfig returns 0 when it succeeds, and the visual must also support OpenGL.
    if (!visual || glXGetConfig(display, visual, GLX_USE_GL, &usesGl) != 0 || !usesGl) {
      if (visual) XFree(visual);
      why = "the window's visual has no OpenGL configuration";
      return nullptr;
    }
    glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubleBuffered);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    // A context that cannot be made current is destroyed here, as no surface exists yet to own it.
    if (!context || !glXMakeCurrent(display, Window(window), context)) {
      if (context) glXDestroyContext(display, context);
      why = "no OpenGL context on the window";
      return nullptr;
    }
    width = attributes.width;
    height = attributes.height;
    return std::make_unique<GlxWindowSurface>(display, Window(window), context, doubleBuffered != 0);
  }
};

}  // namespace

}  // namespace x11

// C linkage keeps the name unmangled for a lookup by name. The module is one static object, made
// on the first call; callers must not delete it.
extern "C" __attribute__((visibility("default"))) x11::GlxModule* KORVANE_GLX_MODULE_ENTRY() {
  static x11::Glx module;
  return &module;
}
