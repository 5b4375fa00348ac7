// Copied in a test beside the program as korvane-glx.so or korvane-gtk.so: the
// modules of an earlier build, as one left in the program's folder or
// installed before it. Their interfaces are copies of what they were then (a
// surface made current and released round each frame; a dialog that ran its
// own loop), under the entry names of the builds before the interfaces had
// versions. Called as if they were of this build, they show nothing.
#include <cstdint>
#include <memory>

struct _XDisplay;

namespace earlier {

class GlxSurface {
 public:
  virtual ~GlxSurface() = default;
  virtual void MakeCurrent() = 0;
  virtual void Release() = 0;
  virtual const char* Renderer() = 0;
  virtual void Draw(const void* frame) = 0;
  virtual void Show() = 0;
};

class GlxModule {
 public:
  virtual ~GlxModule() = default;
  virtual std::unique_ptr<GlxSurface> Open(_XDisplay* display, uint32_t window, int32_t& width, int32_t& height,
                                           const char*& why) = 0;
};

class DialogModule {
 public:
  virtual ~DialogModule() = default;
  virtual bool Start() = 0;
  // The dialog from its design until it closes; its result.
  virtual int RunDialog(const void* design) = 0;
};

namespace {

class Surface : public GlxSurface {
 public:
  void MakeCurrent() override {}
  void Release() override {}
  const char* Renderer() override { return "an earlier build's"; }
  void Draw(const void*) override {}
  void Show() override {}
};

class Glx : public GlxModule {
 public:
  std::unique_ptr<GlxSurface> Open(_XDisplay*, uint32_t, int32_t& width, int32_t& height, const char*&) override {
    width = height = 1;
    return std::make_unique<Surface>();
  }
};

class Dialog : public DialogModule {
 public:
  bool Start() override { return true; }
  int RunDialog(const void*) override { return 0; }
};

}  // namespace

}  // namespace earlier

extern "C" __attribute__((visibility("default"))) earlier::GlxModule* KorvaneGlxModule() {
  static earlier::Glx module;
  return &module;
}

extern "C" __attribute__((visibility("default"))) earlier::DialogModule* KorvaneDialogModule() {
  static earlier::Dialog module;
  return &module;
}
