// OpenGL for a window on a thread of its own, which draws and shows the frames
// handed to it. It starts there while the pages go through shared memory:
// loading libGL and the driver (LLVM inside, for Mesa's) and making a context
// take several frames, all before the first page could show. And it draws
// there, so that neither a driver's first draws and swaps of the whole screen
// (tens of milliseconds on llvmpipe) nor a swap that waits for the monitor's
// blank hold up the scene's steps. The thread has a connection of its own to
// the display.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/OsServices.h"
#include "platform/x11/GlxModule.h"
#include "platform/x11/RendererChoice.h"

struct _XDisplay;

namespace x11 {

// A frame with pixels of its own, as it passes to the thread.
struct GlxFrameBuffers {
  GlxFrame Frame;  // its Page and Overlay point into the buffers below
  std::vector<uint32_t> Page, Overlay;
};

class GlxThread {
 public:
  enum class Stage {
    Starting,
    Drawing,  // with a context on the window
    Refused,  // no context to be had: the pages stay in shared memory
  };

  // What the thread draws on: made there, used and ended there alone.
  class Target {
   public:
    virtual ~Target() = default;
    // Draws the frame and shows it.
    virtual void Show(const GlxFrame& frame) = 0;
  };
  // Makes the thread's target on it; null where none is to be had.
  using Start = std::function<std::unique_ptr<Target>()>;

  // Starts nothing where the choice is software, or automatic where no GPU can
  // be there. Refused where the module cannot be loaded, the window's visual
  // has no OpenGL configuration or no context starts on it, and (unless the
  // choice is accelerated) where no GPU draws OpenGL. A forced choice that
  // cannot be had is told on stderr when the start fails.
  GlxThread(_XDisplay* display, WindowHandle window, RendererChoice choice);
  // The thread on a target of the caller's; an empty start is refused at once.
  GlxThread(Start start, std::chrono::milliseconds endDeadline);
  // Shows the frame in hand, then ends the thread; waits up to the end deadline
  // for one still starting or drawing. One stuck in the driver beyond that is
  // left to end alone, tidying what it made.
  ~GlxThread();
  GlxThread(const GlxThread&) = delete;
  GlxThread& operator=(const GlxThread&) = delete;

  Stage CurrentStage() const;
  // Hands the frame over, to be drawn and shown as soon as the thread is free,
  // replacing one handed before and not yet drawn; frame gets back buffers
  // to fill next. Only once Drawing.
  void Show(GlxFrameBuffers& frame);
  // The frames drawn and shown so far.
  uint64_t FramesShown() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;  // with the thread, which may outlive us
  std::chrono::milliseconds endDeadline_;
  std::thread thread_;
};

}  // namespace x11
