// Where the watcher learns that the user is idle, one kind per desktop.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <string>

namespace idle {

// What the sources and the inhibitors tell the watcher.
class Listener {
 public:
  virtual void Idle() = 0;
  virtual void Active() = 0;
  // What may hold the saver off.
  enum class Holder { Applications, GnomeSession, GnomeShield, DesktopSaver, Count };
  // A holder has started or stopped holding the saver off; who, for the
  // watcher's line, names it.
  virtual void Hold(Holder holder, bool held, const std::string& who) = 0;
  // The source's connection has gone: the session is over.
  virtual void Lost(const std::string& why) = 0;

 protected:
  ~Listener() = default;
};

class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // For the watcher's line: which source.
  virtual std::string Name() const = 0;
  // A connection of its own to wait on besides the bus; -1 for none.
  virtual int Fd() { return -1; }
  // Before each wait: what is queued goes out. True when something came in
  // already, so the wait must not block.
  virtual bool Prepare() { return false; }
  // After each wait, with whether Fd became readable.
  virtual void Dispatch(bool /*readable*/) {}
};

// Each null where its desktop is not there. delayMs is the time without input.
std::unique_ptr<IdleSource> GnomeIdleSource(sd_bus* bus, uint32_t delayMs, Listener& listener);
std::unique_ptr<IdleSource> WaylandIdleSource(uint32_t delayMs, Listener& listener);
std::unique_ptr<IdleSource> X11IdleSource(uint32_t delayMs, Listener& listener);

// Whether a name has an owner on the bus.
bool NameHasOwner(sd_bus* bus, const char* name);

}  // namespace idle
