// X11 without a desktop's idle monitor: the server's idle time (the one
// MIT-SCREEN-SAVER reports) as the XSync IDLETIME counter, whose alarms wake
// us once at the delay and once at the next input, where asking the
// screen-saver extension would mean asking again and again. The server's own
// blanking stays as the user set it.
#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Sources.h"

namespace idle {

namespace {

// Xlib's own handler prints several lines; the watcher's journal gets one.
int OnConnectionLost(Display*) {
  std::fputs("korvane --idle: the X server has gone\n", stderr);
  std::exit(1);
}

class X11Idle : public IdleSource {
 public:
  X11Idle(Display* display, Listener& listener) : display_(display), listener_(listener) {}
  ~X11Idle() override {
    if (alarm_ != None) XSyncDestroyAlarm(display_, alarm_);
    XCloseDisplay(display_);
  }

  bool Start(uint32_t delayMs) {
    int major = 0;
    int minor = 0;
    if (!XSyncQueryExtension(display_, &eventBase_, &errorBase_) || !XSyncInitialize(display_, &major, &minor)) {
      return false;
    }
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display_, &count);
    XSyncCounter idleTime = None;
    for (int i = 0; i < count; ++i) {
      if (std::strcmp(counters[i].name, "IDLETIME") == 0) idleTime = counters[i].counter;
    }
    if (counters) XSyncFreeSystemCounterList(counters);
    if (idleTime == None) return false;
    XSyncIntToValue(&delay_, int(delayMs));
    XSyncAlarmAttributes attributes{};
    attributes.trigger.counter = idleTime;
    attributes.trigger.value_type = XSyncAbsolute;
    attributes.trigger.wait_value = delay_;
    attributes.trigger.test_type = XSyncPositiveComparison;
    XSyncIntToValue(&attributes.delta, 0);
    attributes.events = True;
    alarm_ = XSyncCreateAlarm(
        display_, XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta | XSyncCAEvents,
        &attributes);
    XSetIOErrorHandler(OnConnectionLost);
    XFlush(display_);
    return alarm_ != None;
  }

  std::string Name() const override { return "the X server's idle time"; }

  int Fd() override { return ConnectionNumber(display_); }

  bool Prepare() override {
    XFlush(display_);
    // Xlib may have read events while it wrote: the connection would not show them.
    return XEventsQueued(display_, QueuedAlready) > 0;
  }

  void Dispatch(bool) override {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != eventBase_ + XSyncAlarmNotify) continue;
      const auto& notify = reinterpret_cast<const XSyncAlarmNotifyEvent&>(event);
      if (notify.alarm != alarm_) continue;
      // Each time it goes off the alarm stops; it is set again for the other
      // way from what the counter was then: at the delay, or below it at the
      // first input. Only a change is told.
      const bool idle = !XSyncValueLessThan(notify.counter_value, delay_);
      XSyncAlarmAttributes attributes{};
      attributes.trigger.wait_value = delay_;
      attributes.trigger.test_type = idle ? XSyncNegativeComparison : XSyncPositiveComparison;
      XSyncChangeAlarm(display_, alarm_, XSyncCAValue | XSyncCATestType, &attributes);
      XFlush(display_);
      if (idle == waitingForInput_) continue;
      waitingForInput_ = idle;
      if (waitingForInput_) {
        listener_.Idle();
      } else {
        listener_.Active();
      }
    }
  }

 private:
  Display* display_;
  Listener& listener_;
  int eventBase_ = 0;
  int errorBase_ = 0;
  XSyncValue delay_{};
  XSyncAlarm alarm_ = None;
  bool waitingForInput_ = false;
};

}  // namespace

std::unique_ptr<IdleSource> X11IdleSource(uint32_t delayMs, Listener& listener) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  auto source = std::make_unique<X11Idle>(display, listener);
  if (!source->Start(delayMs)) return nullptr;
  return source;
}

}  // namespace idle
