// The page in the page's canvas: every present waits for a blank of the
// scene's 60 Hz clock of its own, as a flip waits for the vertical blank, so
// a fade's steps are shown one a blank although the scene hands them over at
// once.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/PageImage.h"
#include "platform/Presenter.h"
#include "platform/web/Browser.h"

namespace web {

class CanvasPresenter : public Presenter {
 public:
  void Present(const PageView& page, const TPaletteEntries& palette) override;

  // At a blank: shows the next page waiting, at the largest whole multiple
  // that fits the window; false when none was waiting.
  bool ShowNext();
  // The page last shown, through the palette it was shown with, as 0x00RRGGBB.
  void LastShown(PixelBuffer& out) const;
  // Pages shown so far, and when the first was (ms since the page began to load).
  int64_t Shown() const { return shown_; }
  double FirstShownAt() const { return firstShownAt_; }

 private:
  struct Picture {
    // Shared by the steps of a fade, which show one page through many palettes.
    std::shared_ptr<const std::vector<uint8_t>> Indices;
    int32_t Width = 0;
    int32_t Height = 0;
    TPaletteEntries Palette{};
  };
  void Place(int32_t width, int32_t height);

  std::deque<Picture> waiting_;
  Picture last_;
  std::vector<uint32_t> pixels_;
  browser::Viewport viewport_;
  int32_t placedWidth_ = 0, placedHeight_ = 0;
  int64_t shown_ = 0;
  double firstShownAt_ = 0;
};

}  // namespace web
