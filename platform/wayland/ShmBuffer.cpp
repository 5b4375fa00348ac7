/*
 * Gives the compositor pixel memory that this process writes too, and hands out one of two such
 * buffers that is not being read. Free makes buffers on demand and drops both when the size
 * changes; the compositor's release event clears Busy, which makes a buffer eligible again.
 */
#include "platform/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <stdexcept>

namespace wayland {

namespace {
void Released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->Busy = false; }
const wl_buffer_listener BufferListener{Released};
}  // namespace

ShmBuffer::ShmBuffer(wl_shm* shm, int32_t width, int32_t height) : width_(width), height_(height) {
  // A new memfd reads as zeros, which is black in XRGB8888. At 1920 by 1080 the pitch is 7680 and
  // the size 8294400 bytes.
  const size_t size = Pitch() * size_t(height);
  const int fd = memfd_create("korvane-page", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, off_t(size)) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no shared memory for the screen");
  }
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    throw std::runtime_error("no shared memory for the screen");
  }
  pixels_ = static_cast<uint32_t*>(memory);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(size));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, int32_t(Pitch()), WL_SHM_FORMAT_XRGB8888);
  // The mapping and the wl_buffer keep the memory alive without the pool or the descriptor.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(buffer_, &BufferListener, this);
}

ShmBuffer::~ShmBuffer() {
  wl_buffer_destroy(buffer_);
  munmap(pixels_, Pitch() * size_t(height_));
}

ShmBuffer* BufferPair::Free(int32_t width, int32_t height) {
  // Both are always of one size.
  if (buffers_[0] && (buffers_[0]->Width() != width || buffers_[0]->Height() != height)) Clear();
  // The second buffer is made only when the first is busy, so the size test on the first covers
  // both.
  for (auto& buffer : buffers_) {
    if (!buffer) buffer = std::make_unique<ShmBuffer>(shm_, width, height);
    if (!buffer->Busy) return buffer.get();
  }
  return nullptr;
}

void BufferPair::Clear() {
  for (auto& buffer : buffers_) buffer.reset();
}

}  // namespace wayland
