// A progress reporter that records what the progress protocol passes on
// (each run's owner, caption and text, every step, every end) and asks to
// stop at a chosen step, as the progress window's stop button does.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "velkat10/progress.h"

namespace morvelo::test {

class ProgressRecorder : public velkat10::ProgressReporter {
 public:
  LONG Begin(HWND owner, LPCSTR caption, LPCSTR text) override;
  bool Step(LONG done, LONG total) override;
  void End() override;

  struct Begun {
    HWND owner;
    std::string caption, text;
  };
  std::vector<Begun> begins;
  std::vector<std::pair<LONG, LONG>> steps;  // done, total
  int ends = 0;
  // Steps count from 1 over `steps` (clearing it counts afresh). The step
  // numbered stopAtStep asks to stop (one press of the stop button); every
  // step from stopFromStep on asks to stop (a stop that is asked for again
  // in each later run). 0: none.
  int stopAtStep = 0;
  int stopFromStep = 0;
};

}  // namespace morvelo::test
