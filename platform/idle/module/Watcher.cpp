// The watcher's loop: one wait on every connection, the quit signals and the
// saver's process, woken only by what they tell; nothing is asked on a timer.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "ScreenSaverService.h"
#include "Sources.h"
#include "platform/idle/Delay.h"
#include "platform/idle/IdleModule.h"
#include "platform/idle/Watch.h"

namespace idle {

namespace {

// Ours on the session bus: a second watcher finds it taken.
constexpr const char* WatcherName = "com.velthorn.Korvane.Idle";

void Say(const std::string& line) { std::fprintf(stderr, "korvane --idle: %s\n", line.c_str()); }

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// GNOME's delay, as its settings hold it; empty where they hold none.
std::optional<uint32_t> AskGnomeDelay() {
  FILE* printed = popen("gsettings get org.gnome.desktop.session idle-delay 2>/dev/null", "r");
  if (!printed) return std::nullopt;
  std::string text;
  char buffer[64];
  while (std::fgets(buffer, sizeof buffer, printed)) text += buffer;
  pclose(printed);
  return GnomeIdleDelay(text);
}

// The saver as a child process, watched through a descriptor of its own.
class Saver {
 public:
  ~Saver() { End(); }

  bool Start(const std::string& program) {
    // The quit signals stay blocked in the child until their handlers are
    // gone, so that one coming now cannot reach ours there.
    sigset_t quit;
    sigset_t before;
    sigemptyset(&quit);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quit, signal);
    sigprocmask(SIG_BLOCK, &quit, &before);
    pid_ = fork();
    if (pid_ == 0) {
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
      sigprocmask(SIG_SETMASK, &before, nullptr);
      // Nothing of ours (the bus, the display, the signals' pipe) goes with it.
      closefrom(STDERR_FILENO + 1);
      execl(program.c_str(), "korvane", "/s", static_cast<char*>(nullptr));
      std::fprintf(stderr, "korvane --idle: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
      _exit(127);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (pid_ < 0) {
      Say(std::string("cannot start the saver: ") + std::strerror(errno));
      return false;
    }
    fd_ = int(syscall(SYS_pidfd_open, pid_, 0));
    return true;
  }

  bool Running() const { return pid_ > 0; }
  int Fd() const { return fd_; }

  // Once Fd is readable: the line that tells how it ended, empty while it runs.
  std::string Reap() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return "";
    Forget();
    if (WIFSIGNALED(status)) {
      return "the saver ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      return "the saver ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return "the saver ended";
  }

  // With the watcher: a saver that runs ends first.
  void End() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    Forget();
  }

 private:
  void Forget() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
};

class Watcher : public Listener {
 public:
  Watcher(const Request& request, sd_bus* bus) : request_(request), bus_(bus) {}

  int Run(uint32_t delaySeconds, const char* delayFrom) {
    const uint32_t delayMs = delaySeconds * 1000;
    // First, so that whatever a source tells finds it there.
    service_ = std::make_unique<ScreenSaverService>(bus_, *this);
    // The desktop's idle monitor first, which also knows its inhibitors.
    source_ = GnomeIdleSource(bus_, delayMs, *this);
    if (!source_ && (IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET"))) source_ = WaylandIdleSource(delayMs, *this);
    if (!source_ && IsSet("DISPLAY")) source_ = X11IdleSource(delayMs, *this);
    if (!source_) {
      Say("no idle source: neither GNOME's idle monitor, nor a Wayland compositor's idle notifications, nor an X "
          "server's idle time");
      return 1;
    }
    Say(source_->Name() + ", the saver after " + std::to_string(delaySeconds) + " s without input (" + delayFrom +
        "); " + service_->Description());
    return Loop();
  }

  void Idle() override { Act(watch_.Idle()); }
  void Active() override { watch_.Active(); }

  void Hold(Holder holder, bool held, const std::string& who) override {
    holds_[size_t(holder)] = held;
    if (held) heldBy_ = who;
    bool any = false;
    for (bool one : holds_) any = any || one;
    Act(watch_.Hold(any));
  }

  void Lost(const std::string& why) override {
    if (lost_.empty()) lost_ = why;
  }

 private:
  void Act(Watch::Step step) {
    if (step == Watch::Step::HeldOff) Say("idle, and held off by " + heldBy_);
    if (step != Watch::Step::StartSaver) return;
    if (saver_.Start(request_.Program)) {
      Say("idle: the saver started");
      service_->SetActive(true);
    } else {
      watch_.SaverEnded();
    }
  }

  int Loop() {
    for (;;) {
      int processed = 0;
      while ((processed = sd_bus_process(bus_, nullptr)) > 0) {
      }
      if (processed < 0) Lost("the session bus has gone");
      const bool ready = source_->Prepare();
      if (!lost_.empty()) {
        source_->Dispatch(false);
        Say(lost_);
        return 1;
      }
      enum { Quit, Bus, Source, Child, Count };
      std::array<pollfd, Count> fds{};
      fds[Quit] = {request_.QuitFd, POLLIN, 0};
      fds[Bus] = {sd_bus_get_fd(bus_), short(sd_bus_get_events(bus_)), 0};
      fds[Source] = {source_->Fd(), POLLIN, 0};
      fds[Child] = {saver_.Fd(), POLLIN, 0};
      if (poll(fds.data(), fds.size(), ready ? 0 : BusTimeoutMs()) < 0 && errno != EINTR) {
        Say(std::string("cannot wait: ") + std::strerror(errno));
        return 1;
      }
      source_->Dispatch((fds[Source].revents & (POLLIN | POLLHUP | POLLERR)) != 0);
      if (fds[Quit].revents & POLLIN) return 0;
      if (fds[Child].revents & POLLIN) {
        const std::string end = saver_.Reap();
        if (!end.empty()) Say(end);
        if (!saver_.Running()) {
          service_->SetActive(false);
          Act(watch_.SaverEnded());
        }
      }
    }
  }

  // When the bus wants to be looked at again (a call's reply timing out), -1 for never.
  int BusTimeoutMs() {
    uint64_t at = 0;
    if (sd_bus_get_timeout(bus_, &at) < 0 || at == UINT64_MAX) return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowUs = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
    if (at <= nowUs) return 0;
    return int(std::min<uint64_t>((at - nowUs + 999) / 1000, INT_MAX));
  }

  const Request& request_;
  sd_bus* bus_;
  std::unique_ptr<IdleSource> source_;
  std::unique_ptr<ScreenSaverService> service_;
  Watch watch_;
  Saver saver_;
  std::array<bool, size_t(Holder::Count)> holds_{};
  std::string heldBy_;
  std::string lost_;
};

int RunWatcher(const Request& request) {
  sd_bus* bus = nullptr;
  const int opened = sd_bus_open_user(&bus);
  if (opened < 0) {
    Say(std::string("no session bus: ") + std::strerror(-opened));
    return 1;
  }
  const int named = sd_bus_request_name(bus, WatcherName, 0);
  if (named == -EEXIST) {
    Say("another watcher has this session already");
    sd_bus_flush_close_unref(bus);
    return 0;
  }
  if (named < 0) {
    Say(std::string("no name of its own on the session bus: ") + std::strerror(-named));
    sd_bus_flush_close_unref(bus);
    return 1;
  }
  // GNOME's settings are read only where it runs, and only when no delay is asked for.
  const bool gnome = request.Seconds == 0 && NameHasOwner(bus, "org.gnome.Mutter.IdleMonitor");
  const Delay delay = ChooseDelay(request.Seconds, gnome ? AskGnomeDelay() : std::nullopt);
  int status = 0;
  {
    Watcher watcher(request, bus);
    status = watcher.Run(delay.Seconds, delay.From);
  }
  sd_bus_flush_close_unref(bus);
  return status;
}

}  // namespace

}  // namespace idle

extern "C" __attribute__((visibility("default"))) int KORVANE_IDLE_MODULE_ENTRY(const idle::Request& request) {
  return idle::RunWatcher(request);
}
