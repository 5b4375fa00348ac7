// OpenGL made ready for a window on a thread of its own, while the pages go
// through shared memory: loading libGL and the driver (LLVM inside, for
// Mesa's) and making a context take several frames, all before the first
// page could show. The thread has a connection of its own to the display;
// whoever takes the context over takes that connection with it.
#pragma once

#include <memory>
#include <thread>

#include "platform/OsServices.h"
#include "platform/linux/GlxModule.h"
#include "platform/linux/RendererChoice.h"
#include "platform/linux/X11Connection.h"

struct _XDisplay;

namespace desktop {

// A context on the window, current on no thread, and its connection. Only
// ever moved into an empty one: assigned over, its connection would close
// before the context on it is destroyed.
struct StartedGlx {
  std::unique_ptr<X11Connection> Connection;
  std::unique_ptr<GlxSurface> Surface;  // ends before its connection
};

class GlxStart {
 public:
  // Starts nothing where the choice is software, or automatic where no GPU can
  // be there. Nothing is to be had where the module cannot be loaded, the
  // window's visual has no OpenGL configuration or no context starts on it,
  // and (unless the choice is accelerated) where no GPU draws OpenGL. A forced
  // choice that cannot be had is told on stderr when the start fails.
  GlxStart(_XDisplay* display, WindowHandle window, RendererChoice choice);
  // Waits a while for a thread still starting; one stuck in the driver beyond
  // that is left to end alone, tidying what it made.
  ~GlxStart();
  GlxStart(const GlxStart&) = delete;
  GlxStart& operator=(const GlxStart&) = delete;

  // The start has come to an end, with a context or without.
  bool Finished() const;
  // The context, once Finished; empty where none is to be had.
  StartedGlx Take();

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the thread, which may outlive us
  std::thread thread_;
};

}  // namespace desktop
