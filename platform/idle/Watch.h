// When the watcher starts the saver: once the user has been idle for the
// delay with nothing holding it off, never while one runs, and after a saver
// has ended only when a new idle period begins (one that crashed at once is
// not started over and over while nobody touches the machine).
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
  void SaverEnded();

  bool SaverRunning() const { return running_; }

 private:
  Step Decide();

  bool idle_ = false;
  bool held_ = false;
  bool running_ = false;
  bool toldHeldOff_ = false;
};

}  // namespace idle
