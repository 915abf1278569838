#include "trakdisc/progress_imports.h"

#include "platform/kernel.h"
#include "velkat10/progress.h"

namespace trakdisc {
namespace {

// Through the generic procedure type, as GetProcAddress results are meant
// to be cast.
template <typename Proc>
Proc As(FARPROC proc) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

ProgressCalls BindProgressCalls() {
  ProgressCalls calls{INITSLIDER, NEXTSLIDE, EXITSLIDER, false};
  const HMODULE velkat10 = GetModuleHandle("VELKAT10");
  if (!velkat10) return calls;
  const FARPROC init = GetProcAddress(velkat10, MAKEINTRESOURCE(19));
  const FARPROC next = GetProcAddress(velkat10, MAKEINTRESOURCE(20));
  const FARPROC exit = GetProcAddress(velkat10, MAKEINTRESOURCE(21));
  // A control library without these ordinals is not the one this library
  // was built against: keep the calls it was linked with.
  if (!init || !next || !exit) return calls;
  calls.init = As<decltype(calls.init)>(init);
  calls.next = As<decltype(calls.next)>(next);
  calls.exit = As<decltype(calls.exit)>(exit);
  calls.byOrdinal = true;
  return calls;
}

}  // namespace trakdisc
