// Timers on the display clock. A timer has at most one WM_TIMER waiting,
// made when it is due and nothing of higher priority is queued; its next
// due time keeps its period exact unless the program fell a whole period
// behind.
#include <vector>

#include "core/wm.h"
#include "core/wm_state.h"
#include "input/input.h"

namespace platform::user {
namespace {

using Timers = TimerTable;
Timers& TheTimers() { return Wm().timers; }

// Clock values wrap after 49 days; compare by difference.
bool Reached(DWORD now, DWORD due) { return static_cast<int32_t>(now - due) >= 0; }

}  // namespace

DWORD NextTimerDue() {
  DWORD best = kWaitForever;
  bool any = false;
  const DWORD now = Now();
  for (const Timer& t : TheTimers().list) {
    if (!any || static_cast<int32_t>(t.due - best) < 0) best = t.due;
    any = true;
  }
  if (any && Reached(now, best)) return now;
  return any ? best : kWaitForever;
}

bool TakeDueTimer(HWND filter, bool remove, MSG* msg) {
  const DWORD now = Now();
  Timer* pick = nullptr;
  for (Timer& t : TheTimers().list) {
    if (!Reached(now, t.due)) continue;
    if (filter != 0 && !FilterMatches(filter, t.hwnd)) continue;
    if (!pick || static_cast<int32_t>(t.due - pick->due) < 0) pick = &t;
  }
  if (!pick) return false;
  *msg = MSG{pick->hwnd, WM_TIMER, static_cast<WPARAM>(pick->id), reinterpret_cast<LPARAM>(pick->proc), now,
             MousePosition()};
  if (remove) {
    pick->due += pick->period;
    if (Reached(now, pick->due)) pick->due = now + pick->period;
  }
  return true;
}

void KillWindowTimers(HWND hwnd) {
  std::erase_if(TheTimers().list, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

UINT WINAPI SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC proc) {
  if (window != 0 && !Find(window)) return 0;
  Timers& timers = TheTimers();
  const DWORD period = milliseconds == 0 ? 1 : milliseconds;
  if (window == 0) {
    // A windowless timer gets an id of its own; passing one back replaces it.
    for (Timer& t : timers.list) {
      if (t.hwnd == 0 && t.id == id && id != 0) {
        t.period = period;
        t.due = Now() + period;
        t.proc = proc;
        return id;
      }
    }
    UINT fresh = timers.nextId;
    auto taken = [&](UINT candidate) {
      for (const Timer& t : timers.list)
        if (t.hwnd == 0 && t.id == candidate) return true;
      return false;
    };
    for (int guard = 0; guard < 0x10000 && (fresh == 0 || taken(fresh)); ++guard) ++fresh;
    timers.nextId = static_cast<UINT>(fresh + 1);
    timers.list.push_back(Timer{0, fresh, period, Now() + period, proc});
    return fresh;
  }
  for (Timer& t : timers.list) {
    if (t.hwnd == window && t.id == id) {
      t.period = period;
      t.due = Now() + period;
      t.proc = proc;
      return id == 0 ? 1 : id;
    }
  }
  timers.list.push_back(Timer{window, id, period, Now() + period, proc});
  return id == 0 ? 1 : id;
}

BOOL WINAPI KillTimer(HWND window, UINT id) {
  auto& list = TheTimers().list;
  const auto before = list.size();
  std::erase_if(list, [&](const Timer& t) { return t.hwnd == window && t.id == id; });
  return list.size() != before;
}

DWORD WINAPI GetTickCount() { return Now(); }
DWORD WINAPI GetCurrentTime() { return Now(); }
