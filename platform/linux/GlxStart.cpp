#include "platform/linux/GlxStart.h"

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/GlxPageWindow.h"
#include "platform/linux/X11ErrorTrap.h"

namespace desktop {

namespace {

// Far beyond a start's usual 50-100 ms, also under the sanitizers; a driver
// that takes longer is not waited for at the end.
constexpr auto EndDeadline = std::chrono::seconds(2);

void Refuse(RendererChoice choice, const char* why) {
  if (choice == RendererChoice::Accelerated) std::fprintf(stderr, "korvane: %s: shared memory instead\n", why);
}

// The scene's page, whose texture the first real frame then finds made.
constexpr int32_t PageWidth = 640, PageHeight = 480;

// A black page drawn into the back buffer and never shown: the first draw
// compiles the driver's shaders and makes the window's buffers (llvmpipe's
// took 15 to 30 ms on 2560 x 1440), which would otherwise make the first
// frame through OpenGL late. The release that follows carries it out.
void DrawUnseen(GlxSurface& surface, int32_t width, int32_t height) {
  const std::vector<uint32_t> black(size_t(PageWidth) * PageHeight, 0xFF000000u);
  surface.Draw(
      PageFrame({black.data(), PageWidth, PageHeight}, width, height, PlacePage(PageWidth, PageHeight, width, height)));
}

// On the start's own thread and connection. X errors there (the window gone
// meanwhile) fail the start, never the program.
StartedGlx Start(const std::string& displayName, WindowHandle window, RendererChoice choice) {
  StartedGlx started;
  started.Connection = X11Connection::Open(displayName.c_str());
  if (!started.Connection) {
    Refuse(choice, "no connection of OpenGL's own to the display");
    return {};
  }
  X11ErrorTrap trap(started.Connection->Display());
  const char* why = "";
  GlxModule* module = LoadGlxModule(why);
  // The window's size now, for the frame below; the presenter knows the size
  // as it is by the time it takes over.
  int32_t width = 0, height = 0;
  if (module) {
    started.Surface = module->Open(started.Connection->Display(), window, width, height, why);
  }
  if (!started.Surface) {
    Refuse(choice, why);
    return {};
  }
  // OpenGL drawn by the processor costs a core for what our own scaling does
  // in a fraction of one.
  if (choice == RendererChoice::Automatic && DrawnByProcessor(started.Surface->Renderer())) return {};
  DrawUnseen(*started.Surface, width, height);
  started.Surface->Release();
  if (trap.Failed()) return {};
  return started;
}

}  // namespace

struct GlxStart::State {
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  bool abandoned = false;  // nobody takes the result: the thread ends it itself
  StartedGlx result;
};

GlxStart::GlxStart(Display* display, WindowHandle window, RendererChoice choice) : state_(std::make_shared<State>()) {
  if (choice == RendererChoice::Software || (choice == RendererChoice::Automatic && !HasRenderNode())) {
    state_->finished = true;
    return;
  }
  thread_ = std::thread([state = state_, name = std::string(DisplayString(display)), window, choice] {
    StartedGlx started = Start(name, window, choice);
    std::unique_lock<std::mutex> lock(state->mutex);
    state->finished = true;
    if (!state->abandoned) state->result = std::move(started);
    state->finishedChanged.notify_all();
    lock.unlock();
    // Abandoned: ended as the thread ends, on the thread that made it.
  });
}

GlxStart::~GlxStart() {
  if (!thread_.joinable()) return;
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->abandoned = true;
  const bool finished = state_->finishedChanged.wait_for(lock, EndDeadline, [this] { return state_->finished; });
  lock.unlock();
  if (finished) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

bool GlxStart::Finished() const {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->finished;
}

StartedGlx GlxStart::Take() {
  const std::lock_guard<std::mutex> lock(state_->mutex);
  return std::move(state_->result);
}

}  // namespace desktop
