// The program's message queue: posted messages (safe from any thread),
// then input, then the quit request, then paints, then timers, as the
// original retrieved them. Sent messages call the procedure at once.
#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "core/wm.h"
#include "input/input.h"
#include "platform/kernel.h"
#include "platform/user_layer.h"

namespace platform::user {
namespace {

// A runaway poster cannot eat the memory: past this the post fails, as a
// full queue made it fail on the original.
constexpr size_t kMaxPosted = 100000;

// Keeps the messages waiting for the program and hands them out one at a time. GetMessage,
// PeekMessage and WaitMessage all go through Fetch, which first serves other copies and other
// tasks and then tries each source in order. SendMessage and DispatchMessage reach a window
// procedure through Deliver, without queueing. The one shared Queue guards its posted messages,
// quit state and registered names with the mutex; the last time, last position and spy are used
// without it.
struct Queue {
  std::mutex mutex;
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
  POINT lastPos{0, 0};
  std::map<std::string, std::pair<std::string, UINT>> registered;  // upper-case name -> (name, number)
  UINT nextRegistered = 0xC000;
  MessageSpy spy;
};

Queue& TheQueue() {
  static Queue q;
  return q;
}

// One flag for each handle value from 0 to 0xFFFF. They are atomic so that PostMessage can check a
// single window from another thread without reading the window tree.
std::array<std::atomic<uint8_t>, 0x10000>& Alive() {
  static std::array<std::atomic<uint8_t>, 0x10000> alive{};
  return alive;
}

// Both ends are inclusive, and 0,0 means no filter at all.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Takes the oldest message that passes both filters. Without remove, the message is copied out and
// stays where it was. A posted WM_QUIT ignores the window filter but not the number range.
bool TakePosted(HWND filter, UINT first, UINT last, bool remove, MSG* msg) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!InRange(it->message, first, last)) continue;
    // The filter reads only the window tree, which other threads never
    // touch, so it runs under the lock (a post from another thread may
    // otherwise move the queue under the iterator).
    if (it->message != WM_QUIT && filter != 0 && !FilterMatches(filter, it->hwnd)) continue;
    *msg = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  return false;
}

std::vector<BroadcastHook>& BroadcastHooks() {
  static std::vector<BroadcastHook> hooks;
  return hooks;
}

// Delivers what was posted to windows that stand for other tasks. One
// message at a time, under no lock: a handler may post again.
void ServeOtherTasks(HWND filter) {
  // The limit keeps a handler that posts to itself each time from holding Fetch here forever; what
  // is left waits for the next fetch.
  for (int served = 0; served < 1000; ++served) {
    MSG msg{};
    {
      Queue& q = TheQueue();
      std::lock_guard lock(q.mutex);
      auto it = std::find_if(q.posted.begin(), q.posted.end(), [filter](const MSG& m) {
        // Messages for the very window the caller asks about stay queued, so that TakePosted can
        // return them.
        if (m.message == WM_QUIT || m.hwnd == filter) return false;
        const Window* w = Find(m.hwnd);
        return w && w->otherTask;
      });
      if (it == q.posted.end()) return;
      // The message is copied and erased before the lock is released. Delivering under the lock
      // would deadlock as soon as the handler posted, since the mutex is not recursive.
      msg = *it;
      q.posted.erase(it);
    }
    Deliver(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  }
}

// Returns true with a message in msg, or false when no source has one; it does not wait. Window
// procedures may run inside it, even when the caller only peeks.
bool Fetch(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  CollectGarbage();
  ServeOtherCopies();
  EndSessionIfAsked();
  ServeOtherTasks(filter);
  for (int round = 0; round < 1000; ++round) {
    if (TakePosted(filter, first, last, remove, msg)) return true;
    bool translated = false;
    while (true) {
      // Input already translated is handed out before the next event is translated, which keeps
      // input in order.
      if (TakeInputMessage(filter, first, last, remove, msg)) return true;
      if (!TranslateNextEvent()) break;
      translated = true;
      if (TakePosted(filter, first, last, false, msg)) break;  // the event posted something
    }
    // The look inside the loop left the message queued; this call takes it with the caller's own
    // remove flag.
    if (translated && TakePosted(filter, first, last, remove, msg)) return true;
    // The quit request is a flag, not a queue entry, and is looked at only once posted messages
    // and input have run out. Messages posted before PostQuitMessage therefore still arrive first.
    if (InRange(WM_QUIT, first, last)) {
      Queue& q = TheQueue();
      std::unique_lock lock(q.mutex);
      if (q.quit) {
        const int code = q.quitCode;
        // A caller that only peeks leaves the request standing for the next fetch.
        if (remove) q.quit = false;
        lock.unlock();
        *msg = MSG{0, WM_QUIT, static_cast<WPARAM>(code), 0, Now(), MousePosition()};
        return true;
      }
    }
    // A paint message is made up on the spot for a window that needs one, so there is nothing to
    // take out of the queue and remove plays no part.
    if (InRange(WM_PAINT, first, last)) {
      if (HWND h = NextPaintWindow(filter)) {
        *msg = MSG{h, WM_PAINT, 0, 0, Now(), MousePosition()};
        return true;
      }
    }
    if (InRange(WM_TIMER, first, last) && TakeDueTimer(filter, remove, msg)) return true;
    return false;
  }
  return false;
}

void Remember(const MSG* msg) {
  TheQueue().lastTime = msg->time;
  TheQueue().lastPos = msg->pt;
}

}  // namespace

// A filter accepts the window itself and its descendants. Messages without a window pass only when
// the filter is 0.
bool FilterMatches(HWND filter, HWND target) {
  if (filter == 0) return true;
  if (target == filter) return true;
  return target != 0 && IsChild(filter, target);
}

void MarkWindowAlive(HWND hwnd, bool alive) { Alive()[hwnd].store(alive ? 1 : 0); }

// Messages left behind would reach whatever window next received the same handle. WM_QUIT concerns
// the program, not a window, and is kept.
void PurgeMessages(HWND hwnd) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  std::erase_if(q.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd && m.message != WM_QUIT; });
}

// Numbering starts again at 0xC000, so message numbers registered before the reset must not be
// used after it.
void ResetQueue() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.posted.clear();
  q.quit = false;
  q.quitCode = 0;
  q.registered.clear();
  q.nextRegistered = 0xC000;
}

// Runs the procedure on the caller's stack and returns its result, or 0 when the window or its
// procedure is missing. The spy sees the message first, except for system windows. The window may
// be gone on return.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w || !w->proc) return 0;
  if (TheQueue().spy && !w->system) TheQueue().spy(hwnd, message, wParam, lParam);
  return CallProcedure(w->proc, hwnd, message, wParam, lParam);
}

std::string RegisteredMessageName(UINT message) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  for (auto& [key, entry] : q.registered)
    if (entry.second == message) return entry.first;
  return {};
}

LoopTurn NextLoopMessage(MSG* msg) {
  if (!PeekMessage(msg, 0, 0, 0, PM_REMOVE)) return WaitForInputOrGiveUp() ? LoopTurn::Waited : LoopTurn::End;
  if (msg->message != WM_QUIT) return LoopTurn::Message;
  // Fetching the quit message cleared the flag. It is set again so that the loop around this one
  // ends too.
  PostQuitMessage(static_cast<int>(msg->wParam));
  return LoopTurn::End;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL WINAPI GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  MSG local;
  if (!msg) msg = &local;
  // When nothing can arrive any more (a script has run out), the program
  // is asked to close as its user would; one that will not is ended.
  int closeRequests = 0;
  while (!Fetch(msg, window, first, last, true)) {
    if (platform::user::WaitForInputOrGiveUp()) continue;
    // Eight close requests are allowed; at the ninth, or when a request cannot be made, a quit
    // message with code 0 is made up.
    if (++closeRequests > 8 || !platform::user::RequestClose()) {
      *msg = MSG{0, WM_QUIT, 0, 0, Now(), MousePosition()};
      break;
    }
  }
  Remember(msg);
  return msg->message != WM_QUIT;
}

BOOL WINAPI PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  MSG local;
  if (!msg) msg = &local;
  const bool found = Fetch(msg, window, first, last, (remove & PM_REMOVE) != 0);
  if (found) {
    Remember(msg);
  } else {
    // A program that idles by peeking never blocks in a wait, so an empty peek is where its
    // drawing gets presented.
    platform::user::PresentIfDue();
  }
  return found;
}

BOOL WINAPI WaitMessage() {
  MSG msg;
  // Only looks, so the message that ends the wait is still there for the next GetMessage.
  if (Fetch(&msg, 0, 0, 0, false)) return TRUE;
  return platform::user::WaitForInputOrGiveUp();
}

BOOL WINAPI PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == 0) return FALSE;
  if (window == HWND_BROADCAST) {
    Window& desktop = Desktop();
    // A copy of the list, with each handle looked up again, keeps the loop valid if windows come
    // or go. Results of the single posts are not reported: a broadcast returns TRUE.
    const std::vector<HWND> tops = desktop.children;
    for (HWND h : tops) {
      Window* w = Find(h);
      if (w && !w->system) PostMessage(h, message, wParam, lParam);
    }
    return TRUE;
  }
  if (!Alive()[window].load()) return FALSE;
  Queue& q = TheQueue();
  {
    std::lock_guard lock(q.mutex);
    if (q.posted.size() >= kMaxPosted) return FALSE;
    q.posted.push_back(MSG{window, message, wParam, lParam, CurrentDisplay().Now(), POINT{0, 0}});
  }
  CurrentDisplay().Wake();  // Host() is the program thread's; this may be another
  return TRUE;
}

// The message carries window 0, so only an unfiltered fetch finds it, and DispatchMessage drops
// it. The program has to handle it in its own loop.
BOOL WINAPI PostAppMessage(HTASK, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& q = TheQueue();
  {
    std::lock_guard lock(q.mutex);
    if (q.posted.size() >= kMaxPosted) return FALSE;
    q.posted.push_back(MSG{0, message, wParam, lParam, 0, POINT{0, 0}});
  }
  CurrentDisplay().Wake();
  return TRUE;
}

LRESULT WINAPI SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // Hooks run before any window sees the broadcast, and the windows' results are dropped.
    for (const BroadcastHook& hook : BroadcastHooks()) hook(message, wParam, lParam);
    const std::vector<HWND> tops = Desktop().children;
    for (HWND h : tops) {
      Window* w = Find(h);
      if (w && !w->system && !w->destroying) Deliver(h, message, wParam, lParam);
    }
    return 0;
  }
  return Deliver(window, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
  Queue& q = TheQueue();
  {
    std::lock_guard lock(q.mutex);
    q.quit = true;
    q.quitCode = exitCode;
  }
  CurrentDisplay().Wake();
}

LRESULT WINAPI DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer set with a callback carries its address in lParam; it is called directly and the
  // window procedure never sees the message.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->hwnd == 0) return 0;
  return Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return CallProcedure(proc, window, message, wParam, lParam);
}

BOOL WINAPI InSendMessage() { return FALSE; }

DWORD WINAPI GetMessagePos() {
  const POINT p = TheQueue().lastPos;
  // The x goes in the low word and y in the high word: 10,20 gives 0x0014000A.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

LONG WINAPI GetMessageTime() { return static_cast<LONG>(TheQueue().lastTime); }

// The upper-case key makes "Foo" and "FOO" share one number, while the first spelling is kept for
// RegisteredMessageName.
UINT WINAPI RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  std::string key;
  for (const char* p = name; *p; ++p) key += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  auto it = q.registered.find(key);
  if (it != q.registered.end()) return it->second.second;
  // 0xFFFF is never handed out, which leaves 0xC000 to 0xFFFE, or 16383 names.
  if (q.nextRegistered == 0xFFFF) return 0;
  const UINT number = q.nextRegistered++;
  q.registered.emplace(key, std::make_pair(std::string(name), number));
  return number;
}

BOOL WINAPI GetInputState() { return HasInput(); }

namespace platform {

void SetMessageSpy(MessageSpy spy) { TheQueue().spy = std::move(spy); }

void AddBroadcastHook(BroadcastHook hook) { BroadcastHooks().push_back(std::move(hook)); }

// From here on Fetch delivers this window's posted messages itself, instead of returning them to
// the program's loop, unless the loop filters on exactly this window.
void RunAsOtherTask(HWND window) {
  if (Window* w = Find(window)) w->otherTask = true;
}

}  // namespace platform
