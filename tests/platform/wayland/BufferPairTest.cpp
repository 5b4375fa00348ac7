// The page's buffers against a real shared-memory global: a compositor of the
// test's own, libwayland-server's, on a thread and socket of its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "platform/wayland/ShmBuffer.h"

namespace {

using wayland::BufferPair;
using wayland::ShmBuffer;

class ShmCompositor : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", runtime_.Root().c_str(), 1);
    server_ = wl_display_create();
    ASSERT_EQ(wl_display_init_shm(server_), 0);
    const char* socket = wl_display_add_socket_auto(server_);
    ASSERT_NE(socket, nullptr);
    serverThread_ = std::thread([this] { wl_display_run(server_); });
    client_ = wl_display_connect(socket);
    ASSERT_NE(client_, nullptr);
    wl_registry* registry = wl_display_get_registry(client_);
    static const wl_registry_listener listener{
        [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
          if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            *static_cast<wl_shm**>(data) = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
          }
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, &shm_);
    wl_display_roundtrip(client_);
    wl_registry_destroy(registry);
    ASSERT_NE(shm_, nullptr);
  }
  void TearDown() override {
    if (shm_) wl_shm_destroy(shm_);
    if (client_) wl_display_disconnect(client_);
    if (serverThread_.joinable()) {
      wl_display_terminate(server_);
      serverThread_.join();
    }
    if (server_) wl_display_destroy(server_);
  }
  // Sends what the client asked for and waits until the compositor took it.
  bool Accepted() { return wl_display_roundtrip(client_) >= 0; }

  TempFolder runtime_;
  wl_display* server_ = nullptr;
  std::thread serverThread_;
  wl_display* client_ = nullptr;
  wl_shm* shm_ = nullptr;
};

bool AllBlack(const ShmBuffer& buffer) {
  const uint32_t* pixels = buffer.Pixels();
  return std::all_of(pixels, pixels + size_t(buffer.Width()) * size_t(buffer.Height()),
                     [](uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0; });
}

TEST_F(ShmCompositor, TwoBuffersTakeTurnsAndNoneIsFreeWhileTheCompositorReadsBoth) {
  BufferPair pair(shm_);
  ShmBuffer* first = pair.Free(64, 48);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pair.Free(64, 48), first) << "a buffer the compositor does not read is taken again";
  first->Busy = true;
  ShmBuffer* second = pair.Free(64, 48);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  second->Busy = true;
  EXPECT_EQ(pair.Free(64, 48), nullptr);
  first->Busy = false;
  EXPECT_EQ(pair.Free(64, 48), first);
  EXPECT_TRUE(Accepted()) << "the compositor refused a buffer";
}

TEST_F(ShmCompositor, ANewSizeBringsFreshBlackBuffersEvenWhileTheOldAreRead) {
  BufferPair pair(shm_);
  ShmBuffer* old = pair.Free(64, 48);
  ASSERT_NE(old, nullptr);
  std::fill(old->Pixels(), old->Pixels() + 64 * 48, 0xFFFFFFFFu);
  old->Busy = true;
  ASSERT_NE(pair.Free(64, 48), nullptr);
  pair.Free(64, 48)->Busy = true;

  ShmBuffer* resized = pair.Free(100, 30);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->Width(), 100);
  EXPECT_EQ(resized->Height(), 30);
  EXPECT_EQ(resized->Pitch(), 400u);
  EXPECT_FALSE(resized->Busy);
  EXPECT_FALSE(resized->Bars.has_value());
  EXPECT_TRUE(AllBlack(*resized));
  EXPECT_TRUE(Accepted());
}

}  // namespace
