// A buffer of 32-bit pixels in memory shared with the compositor, which may
// be written only while the compositor does not read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/PageImage.h"

struct wl_buffer;
struct wl_shm;

namespace wayland {

class ShmBuffer {
 public:
  // Black; throws std::runtime_error when the memory cannot be had.
  ShmBuffer(wl_shm* shm, int32_t width, int32_t height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Handle() const { return buffer_; }
  uint32_t* Pixels() const { return pixels_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  size_t Pitch() const { return size_t(width_) * 4; }
  // Attached and not yet released.
  bool Busy = false;
  // The placement whose bars it holds black; none for a fresh buffer's
  // black, which holds every placement's bars.
  std::optional<PagePlacement> Bars;

 private:
  wl_buffer* buffer_ = nullptr;
  uint32_t* pixels_ = nullptr;
  int32_t width_, height_;
};

// Two buffers of one size, so that one may be written while the compositor
// still reads the other.
class BufferPair {
 public:
  explicit BufferPair(wl_shm* shm) : shm_(shm) {}
  // One of that size that the compositor does not read, both made afresh
  // (black) when the size changes; null while it reads both.
  ShmBuffer* Free(int32_t width, int32_t height);
  // Lets both go; the compositor keeps what it shows until it has another.
  void Clear();

 private:
  wl_shm* shm_;
  std::array<std::unique_ptr<ShmBuffer>, 2> buffers_;
};

}  // namespace wayland
