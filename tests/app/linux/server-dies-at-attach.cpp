// Preloaded into the program by a test: the X server named by
// $KORVANE_TEST_SERVER_PID dies just as the program asks it to attach a
// shared-memory segment, before it can. $KORVANE_TEST_ATTACH_SEEN names a file
// that is made then, to show the moment came.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Dead once it is a zombie (its parent, the test, has not reaped it) or gone.
bool Dead(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t name = line.rfind(") ");
  return name == std::string::npos || line.compare(name + 2, 1, "Z") == 0;
}

}  // namespace

extern "C" Bool XShmAttach(Display* display, XShmSegmentInfo* segment) {
  if (const char* server = std::getenv("KORVANE_TEST_SERVER_PID")) {
    const pid_t process = pid_t(std::atol(server));
    kill(process, SIGKILL);
    while (!Dead(process)) usleep(1000);
  }
  if (const char* seen = std::getenv("KORVANE_TEST_ATTACH_SEEN")) std::ofstream{seen};
  using Attach = Bool (*)(Display*, XShmSegmentInfo*);
  static const auto attach = reinterpret_cast<Attach>(dlsym(RTLD_NEXT, "XShmAttach"));
  return attach(display, segment);
}
