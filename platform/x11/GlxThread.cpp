#include "platform/x11/GlxThread.h"

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "platform/x11/GlxPageWindow.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"

namespace x11 {

namespace {

// Far beyond a start's usual 50-100 ms, also under the sanitizers; a driver
// that takes longer is not waited for at the end.
constexpr std::chrono::milliseconds EndDeadline{2000};

void Refuse(RendererChoice choice, const char* why) {
  if (choice == RendererChoice::Accelerated) std::fprintf(stderr, "korvane: %s: shared memory instead\n", why);
}

// The scene's page, whose texture the first real frame then finds made.
constexpr int32_t PageWidth = 640, PageHeight = 480;

// A black page drawn into the back buffer and never shown: the first draw
// compiles the driver's shaders and makes the window's buffers (llvmpipe's
// took 15 to 30 ms on 2560 x 1440), which would otherwise make the first
// frame through OpenGL late.
void DrawUnseen(GlxSurface& surface, int32_t width, int32_t height) {
  const std::vector<uint32_t> black(size_t(PageWidth) * PageHeight, 0xFF000000u);
  surface.Draw(
      PageFrame({black.data(), PageWidth, PageHeight}, width, height, PlacePage(PageWidth, PageHeight, width, height)));
}

// A context on the window, current on the thread, on a connection of its own.
class ContextOnWindow : public GlxThread::Target {
 public:
  ContextOnWindow(std::unique_ptr<X11Connection> connection, std::unique_ptr<GlxSurface> surface)
      : connection_(std::move(connection)), surface_(std::move(surface)) {}

  void Show(const GlxFrame& frame) override {
    // The window may have gone since the frame was handed: its errors
    // spoil that frame, nothing more.
    X11ErrorTrap trap(connection_->Display());
    surface_->Draw(frame);
    surface_->Show();
  }

 private:
  std::unique_ptr<X11Connection> connection_;
  std::unique_ptr<GlxSurface> surface_;  // ends before its connection
};

// X errors here (the window gone meanwhile) fail the start, never the program.
std::unique_ptr<GlxThread::Target> Start(const std::string& displayName, WindowHandle window, RendererChoice choice) {
  auto connection = X11Connection::Open(displayName.c_str());
  if (!connection) {
    Refuse(choice, "no connection of OpenGL's own to the display");
    return nullptr;
  }
  X11ErrorTrap trap(connection->Display());
  const char* why = "";
  GlxModule* module = LoadGlxModule(why);
  // The window's size now, for the frame below; the frames handed later
  // carry the size as the window's owner knows it.
  int32_t width = 0, height = 0;
  std::unique_ptr<GlxSurface> surface;
  if (module) surface = module->Open(connection->Display(), window, width, height, why);
  if (!surface) {
    Refuse(choice, why);
    return nullptr;
  }
  // OpenGL drawn by the processor costs a core for what our own scaling does
  // in a fraction of one.
  if (choice == RendererChoice::Automatic && DrawnByProcessor(surface->Renderer())) return nullptr;
  DrawUnseen(*surface, width, height);
  if (trap.Failed()) return nullptr;
  return std::make_unique<ContextOnWindow>(std::move(connection), std::move(surface));
}

GlxThread::Start StartOnWindow(Display* display, WindowHandle window, RendererChoice choice) {
  if (choice == RendererChoice::Software || (choice == RendererChoice::Automatic && !HasRenderNode())) return {};
  return [name = std::string(DisplayString(display)), window, choice] { return Start(name, window, choice); };
}

}  // namespace

struct GlxThread::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  Stage stage = Stage::Starting;
  bool ending = false;  // asked to end once the frame in hand is shown
  bool ended = false;   // what the thread made is tidied
  bool framePending = false;
  GlxFrameBuffers frame;
  uint64_t shown = 0;

  // Until asked to end, the frames as they are handed, the latest when more
  // came meanwhile.
  void DrawHandedFrames(Target& target);
};

void GlxThread::Shared::DrawHandedFrames(Target& target) {
  GlxFrameBuffers drawing;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return framePending || ending; });
    if (!framePending) return;
    std::swap(drawing, frame);
    framePending = false;
    lock.unlock();
    target.Show(drawing.Frame);
    lock.lock();
    ++shown;
  }
}

GlxThread::GlxThread(Display* display, WindowHandle window, RendererChoice choice)
    : GlxThread(StartOnWindow(display, window, choice), EndDeadline) {}

GlxThread::GlxThread(Start start, std::chrono::milliseconds endDeadline)
    : shared_(std::make_shared<Shared>()), endDeadline_(endDeadline) {
  if (!start) {
    shared_->stage = Stage::Refused;
    return;
  }
  thread_ = std::thread([shared = shared_, start = std::move(start)] {
    {
      const std::unique_ptr<Target> target = start();
      {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->stage = target ? Stage::Drawing : Stage::Refused;
      }
      if (target) shared->DrawHandedFrames(*target);
    }
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ended = true;
    shared->changed.notify_all();
  });
}

GlxThread::~GlxThread() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->ending = true;
  shared_->changed.notify_all();
  const bool ended = shared_->changed.wait_for(lock, endDeadline_, [this] { return shared_->ended; });
  lock.unlock();
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

GlxThread::Stage GlxThread::CurrentStage() const {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->stage;
}

void GlxThread::Show(GlxFrameBuffers& frame) {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  std::swap(shared_->frame, frame);
  shared_->framePending = true;
  shared_->changed.notify_all();
}

uint64_t GlxThread::FramesShown() const {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->shown;
}

}  // namespace x11
