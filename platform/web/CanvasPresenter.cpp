/*
 * Queues copies of the scene's pages and puts them on the canvas one at a time. Present only adds
 * to waiting_; ShowNext takes the front, expands it through its palette and keeps it as last_,
 * which LastShown reads and Present compares with when nothing waits.
 */
#include "platform/web/CanvasPresenter.h"

#include <cstring>

namespace web {

namespace {
// ImageData's bytes: red, green, blue, alpha.
constexpr PixelLayout CanvasLayout{0, 8, 16, 0xFF000000u};
constexpr const char* PageCanvas = "page";
}  // namespace

void CanvasPresenter::Present(const PageView& page, const TPaletteEntries& palette) {
  auto indices = std::make_shared<std::vector<uint8_t>>(size_t(page.Width) * size_t(page.Height));
  for (int32_t y = 0; y < page.Height; ++y) {
    // Rows are packed to Width bytes whatever the source's Pitch, so whole pages can be compared
    // below.
    std::memcpy(indices->data() + size_t(y) * size_t(page.Width), page.Pixels + size_t(y) * size_t(page.Pitch),
                size_t(page.Width));
  }
  const std::shared_ptr<const std::vector<uint8_t>>& previous =
      waiting_.empty() ? last_.Indices : waiting_.back().Indices;
  std::shared_ptr<const std::vector<uint8_t>> kept = std::move(indices);
  if (previous && *previous == *kept) kept = previous;
  waiting_.push_back(Picture{std::move(kept), page.Width, page.Height, palette});
}

void CanvasPresenter::Place(int32_t width, int32_t height) {
  const browser::Viewport viewport = browser::WindowViewport();
  // The window is measured for each page shown, so a resize takes effect with the next one.
  if (viewport == viewport_ && width == placedWidth_ && height == placedHeight_) return;
  viewport_ = viewport;
  placedWidth_ = width;
  placedHeight_ = height;
  const PagePlacement at = PlacePage(width, height, viewport.Width, viewport.Height);
  const double css = viewport.PixelRatio;
  // PlacePage reckons in real pixels, the style in CSS pixels: at a ratio of 2, an X of 320
  // becomes 160.
  browser::PlaceCanvas(PageCanvas, at.X / css, at.Y / css, at.Width / css, at.Height / css);
}

bool CanvasPresenter::ShowNext() {
  if (waiting_.empty()) return false;
  Picture picture = std::move(waiting_.front());
  waiting_.pop_front();
  Place(picture.Width, picture.Height);
  pixels_.resize(picture.Indices->size());
  ExpandPage(PageView{picture.Indices->data(), picture.Width, picture.Height, picture.Width},
             ExpandPalette(picture.Palette, CanvasLayout), pixels_.data(), size_t(picture.Width) * 4);
  browser::ShowPixels(PageCanvas, pixels_.data(), picture.Width, picture.Height);
  last_ = std::move(picture);
  if (shown_++ == 0) firstShownAt_ = browser::Now();
  return true;
}

void CanvasPresenter::LastShown(PixelBuffer& out) const {
  // Before the first page is shown, out is left as it was.
  if (!last_.Indices) return;
  out.SetSize(last_.Width, last_.Height);
  ExpandPage(PageView{last_.Indices->data(), last_.Width, last_.Height, last_.Width},
             ExpandPalette(last_.Palette, PixelLayout{16, 8, 0, 0}), out.Pixels.data(), size_t(last_.Width) * 4);
}

}  // namespace web
