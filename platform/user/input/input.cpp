// Input: display events become mouse and keyboard messages for the window
// under the mouse (or the capture) and the focus window, with the key
// state as of the message being handled.
#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "core/wm.h"
#include "core/wm_state.h"
#include "input/input.h"
#include "nonclient/nonclient.h"

namespace platform::user {
namespace {

// Characters typed with a key-down, found again by TranslateMessage
// through a slot number kept in the scan-code bits of lParam.
struct TypedChars {
  // Time and key are compared with the message later, so a slot that has been reused is not taken
  // for the old key's.
  DWORD time = 0;
  UINT vk = 0;
  std::string chars;
};

// What a fresh window manager keeps: where the mouse is, and the
// characters of key messages that may still be in a program's hands.
struct HeldInput {
  // Set by mouse and wheel events and by SetCursorPos; key messages carry it as their point.
  POINT mouse{0, 0};
  std::array<TypedChars, 256> typed;
  // Wraps from 255 to 0, so a slot is overwritten after 256 further key events.
  uint8_t nextSlot = 0;
};

HeldInput& Held() {
  static HeldInput h;
  return h;
}

using InputState = InputQueues;
// Input passes through two stages here: `pending` holds raw display events, `queue` the messages
// made from them. There are two key tables as well: `async` changes when an event is translated,
// `keys` when its message is taken from the queue.
InputState& State() { return Wm().input; }

bool InRange(UINT message, UINT first, UINT last) {
  // A range of 0 to 0 lets every message through.
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

void SetAsync(UINT vk, bool down) {
  BYTE& b = State().async[vk & 0xFF];
  // Bit 0x80 means down and bit 0x01 is the toggle. The toggle flips only on a change from up to
  // down, so auto-repeat leaves it alone.
  if (down && !(b & 0x80)) b ^= 0x01;
  b = static_cast<BYTE>(down ? (b | 0x80) : (b & ~0x80));
}

// Takes the buttons from the event's own mask, so a release that was not seen is made good by the
// next mouse event.
void SyncHeld(uint16_t held) {
  SetAsync(VK_LBUTTON, held & kHeldLeft);
  SetAsync(VK_RBUTTON, held & kHeldRight);
  SetAsync(VK_MBUTTON, held & kHeldMiddle);
}

// A vk of -1 marks a message that belongs to no key; TakeInputMessage then updates only the
// buttons and modifiers.
void Push(const MSG& msg, uint16_t held, int vk = -1, bool down = false) {
  State().queue.push_back(QueuedInput{msg, vk, down, held});
}

UINT ButtonMessage(MouseButton b, InputKind kind, bool dbl) {
  const UINT base = b == MouseButton::Left ? WM_LBUTTONDOWN : b == MouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  // Down, up and double-click are consecutive numbers for each button: 0x201, 0x202 and 0x203 for
  // the left one.
  if (kind == InputKind::MouseUp) return base + 1;
  return dbl ? base + 2 : base;
}

// The nonclient messages run parallel to the client ones: 0x201 - 0x200 + 0xA0 gives 0xA1,
// WM_NCLBUTTONDOWN.
UINT NcMessage(UINT clientMessage) { return clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

// Without a capture the event goes through hit test, disabled check, WM_SETCURSOR, activation and
// double-click detection before a message is queued. The sent messages run window procedures, so
// the window is looked up again after them.
void TranslateMouse(const InputEvent& e) {
  InputState& s = State();
  Held().mouse = POINT{e.x, e.y};
  SyncHeld(e.held);
  const POINT pt{e.x, e.y};
  const WPARAM keys = e.held & kMouseMessageFlags;
  const HWND capture = CaptureWindow();
  // A capture window gets the event straight away in its client coordinates, which may be
  // negative, with no hit test, activation or double-click.
  if (capture && Find(capture)) {
    Window* w = Find(capture);
    const POINT o = ClientOrigin(w);
    UINT m = e.kind == InputKind::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e.button, e.kind, false);
    Push(MSG{capture, m, keys, PointParam(pt.x - o.x, pt.y - o.y), e.time, pt}, e.held);
    return;
  }
  Window* w = DeepestWindowAt(pt);
  if (!w) return;
  HWND hwnd = w->hwnd;
  LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, PointParam(pt.x, pt.y));
  // Transparent windows (a group box over its buttons) pass the mouse to
  // what lies behind them: a sibling further back, else the parent.
  std::vector<HWND> passed;
  // Each transparent window joins the list to be passed over, so the next search finds what lies
  // behind it; the guard stops after 16.
  for (int guard = 0; hit == HTTRANSPARENT && guard < 16; ++guard) {
    passed.push_back(hwnd);
    Window* behind = DeepestWindowAt(pt, passed);
    if (!behind) break;
    hwnd = behind->hwnd;
    hit = SendMessage(hwnd, WM_NCHITTEST, 0, PointParam(pt.x, pt.y));
  }
  if (!(w = Find(hwnd))) return;
  const bool isDown = e.kind == InputKind::MouseDown;
  if (!IsEnabledChain(w)) {
    // A click on a window disabled behind a modal one brings the modal one
    // forward with a beep.
    SetCursor(LoadCursor(0, IDC_ARROW));
    if (isDown) {
      Window* top = TopLevelOf(w);
      if (top && (top->style & WS_DISABLED)) {
        const HWND popup = GetLastActivePopup(top->hwnd);
        // When the last active popup is the window itself there is nothing to bring forward, and
        // only the bell sounds.
        if (popup != top->hwnd) ActivateWindow(popup, WA_ACTIVE);
        platform::Bell();
      }
    }
    return;
  }
  const UINT mouseMessage = e.kind == InputKind::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e.button, e.kind, false);
  if (e.kind != InputKind::MouseUp)
    SendMessage(hwnd, WM_SETCURSOR, hwnd, MAKELPARAM(static_cast<WORD>(hit), mouseMessage));
  if (!(w = Find(hwnd))) return;
  if (isDown) {
    Window* top = TopLevelOf(w);
    if (top && top->hwnd != ActiveWindow() && !top->system) {
      const LRESULT how = SendMessage(hwnd, WM_MOUSEACTIVATE, top->hwnd, MAKELPARAM(static_cast<WORD>(hit), mouseMessage));
      // Activation and the click are decided separately: the two "eat" answers drop the click,
      // whether or not the window was activated.
      if (how != MA_NOACTIVATE && how != 4 /* MA_NOACTIVATEANDEAT */) ActivateWindow(top->hwnd, WA_CLICKACTIVE);
      if (how == MA_ACTIVATEANDEAT || how == 4) return;
      if (!(w = Find(hwnd))) return;
    }
  }
  const bool client = hit == HTCLIENT;
  UINT message = mouseMessage;
  if (isDown) {
    LastClick& c = s.click;
    const bool near = std::abs(pt.x - c.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                      std::abs(pt.y - c.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    // A double-click needs the same window, button and area (client or not), little movement, and
    // a second press in time.
    const bool dbl = c.armed && c.hwnd == hwnd && c.button == e.button && c.client == client && near &&
                     e.time - c.time <= DoubleClickTime();
    // Nonclient double-clicks are always reported, client ones only to classes with CS_DBLCLKS.
    const bool classWants = !client || (w->cls && (w->cls->wc.style & CS_DBLCLKS));
    if (dbl && classWants) {
      message = ButtonMessage(e.button, e.kind, true);
      // Disarmed so that a third quick press counts as a first one again: down, double-click,
      // down.
      c.armed = false;
    } else {
      c = LastClick{e.time, pt, hwnd, e.button, client, true};
    }
  }
  if (client) {
    const POINT o = ClientOrigin(w);
    Push(MSG{hwnd, message, keys, PointParam(pt.x - o.x, pt.y - o.y), e.time, pt}, e.held);
  } else {
    // Nonclient messages carry the hit code in wParam and screen coordinates in lParam, unlike the
    // client ones above.
    Push(MSG{hwnd, NcMessage(message), static_cast<WPARAM>(hit), PointParam(pt.x, pt.y), e.time, pt}, e.held);
  }
}

void TranslateKey(const InputEvent& e) {
  InputState& s = State();
  const bool down = e.kind == InputKind::KeyDown;
  // Must be read before SetAsync changes it; it becomes the "was down" bit of lParam.
  const bool wasDown = (s.async[e.vk & 0xFF] & 0x80) != 0;
  SetAsync(e.vk, down);
  const bool alt = (e.held & kHeldAlt) != 0 || (e.vk == VK_MENU && down);
  const bool ctrl = (e.held & kHeldControl) != 0;
  HWND target = GetFocus();
  // Alt makes a system key, but Ctrl and Alt together do not. F10 and Alt itself are system keys
  // in any case.
  bool sys = (alt && !ctrl) || e.vk == VK_F10 || (e.vk == VK_MENU);
  if (!Find(target)) {
    // With no focus the active window gets every key as a system key.
    target = ActiveWindow();
    sys = true;
  }
  if (!Find(target)) return;
  std::string chars;
  // Characters that directly follow the key-down are taken out of `pending` and kept with the key,
  // so TranslateChar does not queue them a second time.
  while (down && !s.pending.empty() && s.pending.front().kind == InputKind::Char) {
    chars += static_cast<char>(s.pending.front().character);
    s.pending.pop_front();
  }
  const uint8_t slot = Held().nextSlot++;
  Held().typed[slot] = TypedChars{e.time, e.vk, chars};
  // The low word is a repeat count of 1 and bits 16 to 23 hold the slot. With slot 5 and Alt held,
  // a first press gives 0x20050001.
  LONG bits = 1 | (static_cast<LONG>(slot) << 16);
  if (alt) bits |= 1L << 29;
  if (wasDown) bits |= 1L << 30;
  // A release has both bit 31 and the "was down" bit set.
  if (!down) bits |= static_cast<LONG>(1UL << 31) | (1L << 30);
  const UINT message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  const LPARAM lParam = static_cast<LPARAM>(static_cast<DWORD>(bits));
  Push(MSG{target, message, static_cast<WPARAM>(e.vk), lParam, e.time, Held().mouse}, e.held, static_cast<int>(e.vk), down);
}

// Handles characters that did not come right after a key-down; they need no TranslateMessage and
// carry a plain repeat count of 1.
void TranslateChar(const InputEvent& e) {
  HWND target = GetFocus();
  bool sys = (e.held & kHeldAlt) != 0 && !(e.held & kHeldControl);
  if (!Find(target)) {
    target = ActiveWindow();
    sys = true;
  }
  if (!Find(target)) return;
  Push(MSG{target, static_cast<UINT>(sys ? WM_SYSCHAR : WM_CHAR), e.character, 1, e.time, Held().mouse}, e.held);
}

}  // namespace

bool RequestClose() {
  // The host window was closed: the active window (or the first window of
  // the program) is asked to close as if from its system menu.
  HWND target = ActiveWindow();
  if (!Find(target)) {
    for (HWND h : Desktop().children) {
      Window* w = Find(h);
      if (w && !w->system && (w->style & WS_VISIBLE)) {
        target = h;
        break;
      }
    }
  }
  if (Find(target)) {
    Window* w = Find(target);
    // A disabled window is usually behind a modal one, so the close request goes to its last
    // active popup.
    if (w->style & WS_DISABLED) target = GetLastActivePopup(target);
    PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  // With no active or visible window there is nobody to ask, so the program is told to quit.
  PostQuitMessage(0);
  return true;
}

namespace {

// The character a key types when the display gave none: control codes
// with Ctrl, the letter for Alt mnemonics.
std::string FallbackChars(UINT vk) {
  InputState& s = State();
  // Reads `keys`, not `async`, so the modifiers are those of the message being handled, even if
  // they have been released since.
  const bool shift = (s.keys[VK_SHIFT] & 0x80) != 0;
  const bool ctrl = (s.keys[VK_CONTROL] & 0x80) != 0;
  const bool alt = (s.keys[VK_MENU] & 0x80) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl+C gives 67 - 65 + 1 = 3.
    if (ctrl && !alt) return std::string(1, static_cast<char>(vk - 'A' + 1));
    if (alt) return std::string(1, static_cast<char>(shift ? vk : vk - 'A' + 'a'));
    return {};
  }
  if (alt && vk >= '0' && vk <= '9') return std::string(1, static_cast<char>(vk));
  if (alt && vk == VK_SPACE) return " ";
  switch (vk) {
    case VK_RETURN: return "\r";
    case VK_ESCAPE: return "\x1b";
    case VK_BACK: return "\b";
    case VK_TAB: return "\t";
    default: return {};
  }
}

// The wheel turns under the pointer (a capture takes it, as it takes the
// mouse); disabled windows let it go.
void TranslateWheel(const InputEvent& e) {
  Held().mouse = POINT{e.x, e.y};
  SyncHeld(e.held);
  const POINT pt{e.x, e.y};
  // Unlike TranslateMouse, a capture handle that no longer exists loses the event; it does not
  // fall back to the window under the pointer.
  Window* w = CaptureWindow() ? Find(CaptureWindow()) : DeepestWindowAt(pt);
  if (!w || !IsEnabledChain(w) || e.wheel == 0) return;
  // The signed turn is stored as a 16-bit word: -120 becomes 0xFF88, which the receiver must read
  // as signed.
  const WPARAM delta = static_cast<WORD>(static_cast<int16_t>(std::clamp(e.wheel, -32768, 32767)));
  Push(MSG{w->hwnd, WM_MOUSEWHEEL, delta, PointParam(pt.x, pt.y), e.time, pt}, e.held);
}

}  // namespace

// Polls everything the display has, then translates one event. Polling first matters to
// TranslateKey, which looks for a key's characters behind it in `pending`. True means that an
// event was used up, not that a message was queued.
bool TranslateNextEvent() {
  InputState& s = State();
  Display& d = Host();
  while (auto e = d.PollEvent()) s.pending.push_back(*e);
  if (s.pending.empty()) return false;
  const InputEvent e = s.pending.front();
  // Removed before it is handled, since the messages sent below may run a message loop that comes
  // back here.
  s.pending.pop_front();
  switch (e.kind) {
    case InputKind::MouseMove:
    case InputKind::MouseDown:
    case InputKind::MouseUp: TranslateMouse(e); break;
    case InputKind::Wheel: TranslateWheel(e); break;
    case InputKind::KeyDown:
    case InputKind::KeyUp: TranslateKey(e); break;
    case InputKind::Char: TranslateChar(e); break;
    case InputKind::Quit: RequestClose(); break;
    case InputKind::Resize: OnScreenResized(); break;
    case InputKind::FocusGained: SetAppActive(true); break;
    case InputKind::FocusLost: SetAppActive(false); break;
  }
  return true;
}

// Finds the oldest queued message that fits the filter. The key state moves on only when the
// message is removed, so a peek leaves GetKeyState unchanged.
bool TakeInputMessage(HWND filter, UINT first, UINT last, bool remove, MSG* msg) {
  InputState& s = State();
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!Find(it->msg.hwnd)) continue;
    if (!InRange(it->msg.message, first, last) || !FilterMatches(filter, it->msg.hwnd)) continue;
    *msg = it->msg;
    if (remove) {
      const QueuedInput q = *it;
      s.queue.erase(it);
      // Same rule as SetAsync, applied to the table that follows the messages.
      auto set = [&](UINT vk, bool down) {
        BYTE& b = s.keys[vk & 0xFF];
        if (down && !(b & 0x80)) b ^= 0x01;
        b = static_cast<BYTE>(down ? (b | 0x80) : (b & ~0x80));
      };
      set(VK_LBUTTON, q.held & kHeldLeft);
      set(VK_RBUTTON, q.held & kHeldRight);
      set(VK_MBUTTON, q.held & kHeldMiddle);
      set(VK_SHIFT, q.held & kHeldShift);
      set(VK_CONTROL, q.held & kHeldControl);
      set(VK_MENU, q.held & kHeldAlt);
      // Comes last, so the key's own press or release overrides what the held mask said about it.
      if (q.vk >= 0) set(static_cast<UINT>(q.vk), q.down);
    }
    return true;
  }
  // Messages for windows that went away are dropped.
  std::erase_if(s.queue, [](const QueuedInput& q) { return !Find(q.msg.hwnd); });
  return false;
}

bool HasInput() {
  InputState& s = State();
  // Pending events count too, though translating one may yield no message.
  return !s.queue.empty() || !s.pending.empty();
}

POINT MousePosition() { return Held().mouse; }

std::string TypedCharsFor(const MSG* msg) {
  const uint8_t slot = static_cast<uint8_t>((static_cast<DWORD>(msg->lParam) >> 16) & 0xFF);
  const TypedChars& t = Held().typed[slot];
  // Falls back to a computed character when the slot now belongs to another key or the display
  // sent none.
  if (t.vk == msg->wParam && t.time == msg->time && !t.chars.empty()) return t.chars;
  return FallbackChars(msg->wParam);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const std::string chars = TypedCharsFor(msg);
  if (chars.empty()) return FALSE;
  const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // The mask clears bits 16 to 23, so the slot number does not reach the character message. The
  // BYTE cast keeps characters above 127 positive: 0xE9 is posted as 233.
  for (char c : chars) PostMessage(msg->hwnd, charMessage, static_cast<BYTE>(c), msg->lParam & 0xFF00FFFF);
  return TRUE;
}

int WINAPI GetKeyState(int vk) {
  const BYTE b = State().keys[static_cast<size_t>(vk & 0xFF)];
  // A key that is down gives a negative value, and bit 0 is the toggle: down and toggled is
  // 0xFF81.
  return static_cast<int16_t>(((b & 0x80) ? 0xFF80 : 0) | (b & 0x01));
}

int WINAPI GetAsyncKeyState(int vk) {
  // State as of the last translated event, which may be ahead of the messages the program has
  // handled; the toggle bit is left out.
  const BYTE b = State().async[static_cast<size_t>(vk & 0xFF)];
  return static_cast<int16_t>((b & 0x80) ? 0x8000 : 0);
}

void WINAPI GetKeyboardState(BYTE* state) {
  // The caller's buffer must have room for the whole table, 256 bytes.
  if (state) std::copy(State().keys.begin(), State().keys.end(), state);
}

void WINAPI SetKeyboardState(const BYTE* state) {
  // Replaces only the table behind GetKeyState; GetAsyncKeyState is not affected.
  if (state) std::copy(state, state + 256, State().keys.begin());
}

void WINAPI GetCursorPos(POINT* point) {
  if (point) *point = Held().mouse;
}

void WINAPI SetCursorPos(int x, int y) { Held().mouse = POINT{x, y}; }

void WINAPI ClipCursor(const RECT*) {}
void WINAPI FlashWindow(HWND window, BOOL invert) {
  if (Window* w = Find(window)) {
    // With invert the caption flips at each call; without it the caption returns to the window's
    // true activation state.
    w->ncActive = invert ? !w->ncActive : (ActiveWindow() == window);
    PaintNonClient(w);
  }
}
