#include "platform/wayland/WaylandScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/NoDisplay.h"
#include "platform/posix/QuitSignal.h"

namespace wayland {

namespace {

constexpr int32_t PageWidth = 640, PageHeight = 480;

}  // namespace

WaylandScreen::WaylandScreen(Connection& connection, SurfaceRole role, bool pageOnEvery)
    : connection_(connection), role_(role), pageOnEvery_(pageOnEvery), pacer_(monotonic::Step, monotonic::Now()) {
  if (!connection.Compositor() || !connection.Shm()) throw NoDisplay("the compositor offers no shared-memory surfaces");
  if (role == SurfaceRole::FullScreen ? !connection.WmBase() : !connection.LayerShell()) {
    throw NoDisplay(role == SurfaceRole::FullScreen ? "the compositor offers no windows (xdg-shell)"
                                                    : "the compositor offers no layer shell");
  }
  const auto& outputs = connection.Outputs();
  if (std::none_of(outputs.begin(), outputs.end(), [](const auto& output) { return output->Known; })) {
    throw NoDisplay("the compositor has no output to show the saver on");
  }
  connection.OutputAdded = [this](Output& output) { Add(output); };
  connection.OutputChanged = [this](Output&) {
    for (auto& surface : surfaces_) surface->Follow();
  };
  connection.OutputRemoved = [this](Output& output) { Remove(output); };
  for (const auto& output : outputs) {
    if (output->Known) Add(*output);
  }
  // Each surface has its size before the first frame.
  connection.Roundtrip();
}

// The handlers hold this object's address, and the connection outlives it.
WaylandScreen::~WaylandScreen() {
  connection_.OutputAdded = nullptr;
  connection_.OutputChanged = nullptr;
  connection_.OutputRemoved = nullptr;
}

void WaylandScreen::Add(const Output& output) {
  surfaces_.push_back(std::make_unique<OutputSurface>(connection_, output, role_));
  hadSurface_ = true;
}

void WaylandScreen::Remove(const Output& output) {
  // Outputs are matched by address. The surface must be gone before the loop below, so that
  // PageSurface finds its successor.
  std::erase_if(surfaces_, [&output](const auto& surface) { return &surface->On() == &output; });
  // The page may now go on another output, which shows black so far.
  for (auto& surface : surfaces_) {
    if (ShowsPage(*surface) && surface->Ready()) Draw(*surface);
  }
}

OutputSurface* WaylandScreen::PageSurface() const {
  for (const auto& surface : surfaces_) {
    if (surface->Ready() && !surface->Refused()) return surface.get();
  }
  return nullptr;
}

bool WaylandScreen::ShowsPage(const OutputSurface& surface) const {
  // False until the first Present, so surfaces drawn before then are black.
  return havePage_ && (pageOnEvery_ || &surface == PageSurface());
}

bool WaylandScreen::CloseAsked() const {
  if (role_ == SurfaceRole::FullScreen) {
    return std::any_of(surfaces_.begin(), surfaces_.end(), [](const auto& surface) { return surface->Closed(); });
  }
  // all_of is true for an empty list, so losing the last output counts as closed here; hadSurface_
  // rules out a list that was never filled.
  return hadSurface_ &&
         std::all_of(surfaces_.begin(), surfaces_.end(), [](const auto& surface) { return surface->Closed(); });
}

bool WaylandScreen::Owns(const wl_surface* surface) const {
  return std::any_of(surfaces_.begin(), surfaces_.end(), [surface](const auto& s) { return s->Surface() == surface; });
}

void WaylandScreen::Draw(OutputSurface& surface) {
  try {
    if (ShowsPage(surface)) {
      surface.ShowPage({page_.data(), PageWidth, PageHeight, PageWidth}, colours_);
    } else {
      surface.ShowBlack();
    }
    failure_.Succeeded();
  } catch (const std::exception& error) {
    // The surface stays out of date: the next turn tries again. A quit
    // signal that came meanwhile is a close, as always.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(monotonic::Clock::now().time_since_epoch());
    if (failure_.Failed(now.count()) && !posix::QuitSignalled()) {
      std::fprintf(stderr, "korvane: the screen cannot be drawn (%s)\n", error.what());
      std::exit(1);
    }
  }
}

void WaylandScreen::WaitForStep() {
  const int64_t due = pacer_.HandOverAt(monotonic::Now());
  const std::vector<int> fds{posix::QuitSignalFd()};
  while (!posix::QuitSignalled() && monotonic::Now() < due) connection_.Pump(monotonic::MillisecondsUntil(due), fds);
  // The compositor asks for the next frame when it has shown the last. One
  // that shows less often than the scene steps (a busy one, or sway's
  // headless outputs, a refresh after each frame's drawing) holds the next
  // frame back until the step after at most; a hidden surface is never
  // asked. The scene keeps its clock: a surface not asked by then misses
  // the frame.
  const int64_t latest = due + monotonic::Step;
  OutputSurface* shown = PageSurface();
  while (!posix::QuitSignalled() && shown && !shown->FrameDone() && monotonic::Now() < latest) {
    connection_.Pump(monotonic::MillisecondsUntil(latest), fds);
    shown = PageSurface();
  }
}

void WaylandScreen::Present(const PageView& page, const TPaletteEntries& palette) {
  if (posix::QuitSignalled()) return;
  page_.resize(size_t(PageWidth) * PageHeight);
  const int32_t rows = std::min(page.Height, PageHeight), columns = std::min(page.Width, PageWidth);
  for (int32_t y = 0; y < rows; ++y) {
    std::memcpy(page_.data() + size_t(y) * PageWidth, page.Pixels + size_t(y) * size_t(page.Pitch), size_t(columns));
  }
  colours_ = ExpandPalette(palette);
  havePage_ = true;
  WaitForStep();
  for (auto& surface : surfaces_) {
    if (surface->Ready() && (surface->Stale() || (ShowsPage(*surface) && surface->FrameDone()))) Draw(*surface);
  }
  connection_.Pump(0);
}

// Does not wait for the step or for frame callbacks, so the message loop can call it on every
// turn.
void WaylandScreen::Refresh() {
  for (auto& surface : surfaces_) {
    if (surface->Ready() && surface->Stale()) Draw(*surface);
  }
}

}  // namespace wayland
