// Preloaded into the program by a test: OpenGL's start is held in
// glXCreateContext (after the driver has loaded) while the file
// $KORVANE_TEST_GL_GATE exists, as a slow or stuck driver would hold it.
// $KORVANE_TEST_GL_REACHED names a file that is made when the call comes.
#include <GL/glx.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

extern "C" GLXContext glXCreateContext(Display* display, XVisualInfo* visual, GLXContext share, Bool direct) {
  if (const char* reached = std::getenv("KORVANE_TEST_GL_REACHED")) std::ofstream{reached};
  if (const char* gate = std::getenv("KORVANE_TEST_GL_GATE")) {
    while (access(gate, F_OK) == 0) usleep(10000);
  }
  // The program's module opened libGL in a scope of its own, out of
  // RTLD_NEXT's reach.
  using Create = GLXContext (*)(Display*, XVisualInfo*, GLXContext, Bool);
  static const auto create =
      reinterpret_cast<Create>(dlsym(dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD), "glXCreateContext"));
  return create(display, visual, share, direct);
}
