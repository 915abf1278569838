// A library for the module tests: its start-up and exit can be watched,
// and it exports by name, by ordinal only (SECRET) and with a variable
// argument list.
#include <cstdarg>

#include "modtest.h"

namespace {

int starts = 0;
HINSTANCE startedAs = 0;
void (*wepHook)(int) = nullptr;

}  // namespace

extern "C" {

int PASCAL LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  ++starts;
  startedAs = instance;
  return 1;
}

int PASCAL WEP(int code) {
  if (wepHook) wepHook(code);
  return 1;
}

int PASCAL MODSTARTS() { return starts; }
HINSTANCE PASCAL MODSTARTEDAS() { return startedAs; }
void PASCAL SETWEPHOOK(void (*hook)(int)) { wepHook = hook; }
LONG PASCAL TIMESTEN(LONG value) { return value * 10; }
LONG PASCAL SECRET() { return 4711; }

LONG SUMARGS(int count, ...) {
  va_list args;
  va_start(args, count);
  LONG sum = 0;
  for (int i = 0; i < count; ++i) sum += va_arg(args, int);
  va_end(args);
  return sum;
}

}  // extern "C"
