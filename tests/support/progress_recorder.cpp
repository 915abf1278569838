/*
 * Stores what a progress run reports, for a test to inspect afterwards, and answers each step with
 * whether to go on.
 */
#include "morvelo/progress_recorder.h"

namespace morvelo::test {

LONG ProgressRecorder::Begin(HWND owner, LPCSTR caption, LPCSTR text) {
  begins.push_back({owner, caption ? caption : "", text ? text : ""});
  return 0;
}

bool ProgressRecorder::Step(LONG done, LONG total) {
  steps.emplace_back(done, total);
  const int number = static_cast<int>(steps.size());
  // The step is stored first, so numbers start at 1 and a stopAtStep of 0 never matches. False
  // asks to stop: with stopFromStep at 3, steps 1 and 2 return true and later ones false.
  return number != stopAtStep && (stopFromStep == 0 || number < stopFromStep);
}

void ProgressRecorder::End() { ++ends; }

}  // namespace morvelo::test
