// The display of both modes: the scene in run mode's window, or in a window
// the daemon gives the hack (or the root, or a window of its own).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/FramePacer.h"
#include "platform/GlyphSource.h"
#include "platform/OsServices.h"
#include "platform/Presenter.h"
#include "platform/x11/FrameRateLine.h"
#include "platform/x11/GlxPageWindow.h"
#include "platform/x11/GlxThread.h"
#include "platform/x11/X11PageWindow.h"

struct _XDisplay;
union _XEvent;

namespace x11 {

// Shows pages in a window, run mode's or another program's, at whatever size
// it has (told by its ConfigureNotify events, never asked for), a step every 1/60 s:
// through OpenGL where a GPU draws it (or KORVANE_RENDERER asks), else in
// one pass into shared memory. OpenGL starts and draws on a thread of its own
// (GlxThread): the first pages go through shared memory, and OpenGL takes
// over at the start of a frame once it is ready.
class X11WindowPresenter : public Presenter {
 public:
  // Throws when the window's visual has no true-colour pixels of 16 or 32 bits. With frameRateGlyphs,
  // -fps's line goes over the picture.
  X11WindowPresenter(_XDisplay* display, WindowHandle window, GlyphSource* frameRateGlyphs = nullptr);

  void Present(const PageView& page, const TPaletteEntries& palette) override;

  // Takes the window's size changes, exposures and finished shared-memory
  // copies; false for any other event. An exposure shows the last page again
  // at once: a stopped scene sends no other.
  bool TakeEvent(const _XEvent& event) { return Take(event, true); }
  bool SharedMemory() const { return pages_.SharedMemory(); }
  // Whether OpenGL is still being made ready, whether it shows the pages, and
  // how many it has shown.
  bool OpenGlStarting() const { return glToStart_ || glStart_; }
  bool OpenGlShows() const { return gl_ != nullptr; }
  uint64_t OpenGlFramesShown() const { return gl_ ? gl_->FramesShown() : 0; }

 private:
  bool Take(const _XEvent& event, bool repaint);
  // Those taken just before a page is shown need no repaint.
  void TakePendingEvents();
  // The last page, as it was shown.
  void Repaint();
  void KeepForRepaint(const PageView& page, const TPaletteEntries& palette);
  // Once the start has ended: OpenGL shows the pages from now on, where it has a context.
  void TakeOverOpenGl();
  // Whether OpenGL may draw on the window: not where it is larger than its
  // screen (told once, when OpenGL was asked for).
  bool OpenGlFits();

  X11PageWindow pages_;
  RendererChoice choice_;
  bool toldTooLarge_ = false;
  std::optional<RendererChoice> glToStart_;  // until the first page is made (again once the window fits)
  std::unique_ptr<GlxThread> glStart_;       // until the start ends
  std::unique_ptr<GlxPageWindow> gl_;        // when set, it shows the pages instead
  FramePacer pacer_;                         // in steady_clock ticks
  std::unique_ptr<FrameRateLine> frameRate_;
  // The page last shown and its palette, for the repaints.
  std::vector<uint8_t> lastPage_;
  PageView lastView_;
  TPaletteEntries lastPalette_{};
};

}  // namespace x11
