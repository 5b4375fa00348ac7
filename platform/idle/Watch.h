// When the watcher starts the saver: once the user has been idle for the
// delay with nothing holding it off, never while one runs, and after a saver
// has ended only in an idle period that began after input (one that crashed
// is not started over and over while nobody touches the machine). An idle
// period may begin while the saver still runs: the input that ends it comes
// before its fade to black, or the saver's own start counts as input.
#pragma once

namespace idle {

class Watch {
 public:
  enum class Step {
    Nothing,
    StartSaver,  // the watch now counts the saver as running
    HeldOff,     // idle, but held off: said once per idle period
  };

  // The idle source: no input for the delay.
  Step Idle();
  // The idle source: input again.
  void Active();
  // Whether anything holds the saver off (an application's inhibitor, the
  // desktop's own flag or saver); a release while idle starts the saver.
  Step Hold(bool held);
  // The saver could not start, or its process has ended.
  Step SaverEnded();

  bool SaverRunning() const { return running_; }

 private:
  Step Decide();

  bool idle_ = false;
  bool held_ = false;
  bool running_ = false;
  bool toldHeldOff_ = false;
  // Input came while the saver ran: an idle period told since is a new one.
  bool activeWhileRunning_ = false;
};

}  // namespace idle
