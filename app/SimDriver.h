// The saver form on the headless backend, one frame at a time: the stepper
// that korvane-sim, the scene tests and the benchmarks run the scene with.
#pragma once

#include <cstdint>
#include <vector>

#include "app/SimEvent.h"
#include "platform/SaverInput.h"
#include "platform/headless/Backend.h"
#include "scene/saver1.h"

class SimDriver {
 public:
  // The form runs on the backend's services; script is the input of the run,
  // in any order of frames.
  SimDriver(headless::Backend& backend, TKORVANE& form, std::vector<SimEvent> script = {});
  SimDriver(const SimDriver&) = delete;
  SimDriver& operator=(const SimDriver&) = delete;

  // The first activation: FormActivate, the display's set-up and the scene's.
  void Start();
  // The next frame: a Timer1 tick that came due, the frame's scripted input in
  // its order, then one turn of the frame loop, unless the input closed the
  // form. Returns whether a flip followed the step.
  bool Frame();
  // Frames stepped so far.
  int64_t Frames() const { return frames_; }

  // The input a saver window would fill, connected to the form.
  SaverInput Input;

 private:
  void Deliver(const SimEvent& event);

  headless::Backend& backend_;
  TKORVANE& form_;
  std::vector<SimEvent> script_;
  size_t next_ = 0;
  int64_t frames_ = 0;
};
