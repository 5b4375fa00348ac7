// Preloaded into the program by a test: a slow or stuck OpenGL driver.
// - OpenGL's start is held in glXCreateContext (after the driver has loaded)
//   while the file $KORVANE_TEST_GL_GATE exists; $KORVANE_TEST_GL_REACHED
//   names a file that is made when the call comes.
// - Each swap takes $KORVANE_TEST_GL_SWAP_MS milliseconds more.
// - _exit takes $KORVANE_TEST_EXIT_MS milliseconds more, as on a busy machine
//   whose scheduler lets other threads run between a thread's last words and
//   its end.
#include <GL/glx.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// The program's module opened libGL in a scope of its own, out of
// RTLD_NEXT's reach.
template <typename Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD), name));
}

}  // namespace

extern "C" GLXContext glXCreateContext(Display* display, XVisualInfo* visual, GLXContext share, Bool direct) {
  if (const char* reached = std::getenv("KORVANE_TEST_GL_REACHED")) std::ofstream{reached};
  if (const char* gate = std::getenv("KORVANE_TEST_GL_GATE")) {
    while (access(gate, F_OK) == 0) usleep(10000);
  }
  static const auto create = Real<GLXContext(Display*, XVisualInfo*, GLXContext, Bool)>("glXCreateContext");
  return create(display, visual, share, direct);
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  if (const char* ms = std::getenv("KORVANE_TEST_GL_SWAP_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
  }
  static const auto swap = Real<void(Display*, GLXDrawable)>("glXSwapBuffers");
  swap(display, drawable);
}

extern "C" void _exit(int status) {
  if (const char* ms = std::getenv("KORVANE_TEST_EXIT_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
  }
  static const auto end = reinterpret_cast<void (*)(int)>(dlsym(RTLD_NEXT, "_exit"));
  end(status);
  for (;;) pause();
}
