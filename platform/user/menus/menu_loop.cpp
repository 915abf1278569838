// The menu loop: while a menu is open the layer reads the mouse and the
// keyboard itself (the owner keeps its capture), opens and closes the
// drop-downs as their own top-most windows, and posts WM_COMMAND (or
// WM_SYSCOMMAND for the system menu) for the chosen item when it closes.
#include <cctype>

#include "core/wm_state.h"
#include "input/input.h"
#include "menus/menu_draw.h"
#include "menus/menu_model.h"
#include "menus/menus.h"
#include "nonclient/nonclient.h"
#include "platform/gdi.h"

namespace platform::user {

// Runs one menu from its first highlight to the posted command. The entry points at the end fill a
// MenuTracker on their own stack, make it current in Wm().menuLoop, open a bar item or drop-down
// and call RunLoop, which returns when the menu is finished. Mouse events go to Hover, Press and
// Release, keys through Key to the kMenuKeys table or Mnemonic; these change the tracker's levels
// and bar item, or set done. Painting finds what to highlight through the current tracker, so
// handlers update it first and repaint afterwards.
struct MenuLevel {
  HMENU menu = 0;
  HWND window = 0;
  int hot = -1;
};

// State of one menu session. A bar of 0 means there is no menu bar to fall back to, as for the
// system menu and TrackPopupMenu, so closing the last drop-down with Escape then ends the session.
struct MenuTracker {
  HWND owner = 0;
  HMENU bar = 0;
  bool system = false;
  int barItem = -1;
  // Open drop-downs from the outermost to the deepest. OpenPopup creates each window and CloseFrom
  // destroys it; adding a level can move the others in memory, so references into this vector do
  // not outlive an OpenPopup.
  std::vector<MenuLevel> levels;
  bool done = false;
  bool haveCommand = false;
  UINT command = 0;
  // Set by a press on the bar item whose drop-down is already open; the release on that same item
  // then closes the menu.
  bool closeOnRelease = false;
  RECT sysBox{};       // screen; a second click on it soon after opening closes the window
  DWORD openedAt = 0;
  MenuTracker* outer = nullptr;
};

namespace {

constexpr char kMenuClass[] = "#32768";

enum class Start { Highlight, Open, OpenFirst };

// The item at an index, or null: a program may change a menu while it is
// open (in WM_INITMENUPOPUP or a timer), so remembered indices are checked.
const MenuItem* ItemAt(HMENU menu, int index) {
  Menu* m = FindMenu(menu);
  if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size()) return nullptr;
  return &m->items[static_cast<size_t>(index)];
}

// Finds nothing for a window that is still being created or already being destroyed, because
// OpenPopup adds the level after creation and CloseFrom removes it before destruction.
MenuLevel* LevelOf(HWND window) {
  if (!Wm().menuLoop) return nullptr;
  for (MenuLevel& l : Wm().menuLoop->levels)
    if (l.window == window) return &l;
  return nullptr;
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      if (Window* w = Find(hwnd)) w->system = true;
      return TRUE;
    case WM_NCHITTEST: return HTCLIENT;
    // A click in a drop-down must not activate it, or the owner would lose its activation while
    // its menu is open.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Nothing is erased, since DrawPopupItems fills the whole panel itself; erasing first would
    // only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      // BeginPaint and EndPaint run even when no level is found, so the update region is validated
      // and WM_PAINT does not keep coming back.
      if (MenuLevel* l = LevelOf(hwnd)) DrawPopupItems(l->menu, dc, l->hot);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void EnsureMenuClass() {
  if (FindClass(kMenuClass, 0)) return;
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = MenuWindowProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = kMenuClass;
  RegisterClass(&wc);
}

RECT BarOnScreen(Window* w) {
  const NcLayout l = LayoutNonClient(w);
  const RECT r = ScreenRect(w);
  return Offset(l.menuBar, r.left, r.top);
}

std::vector<RECT> BarRectsOnScreen(MenuTracker& t) {
  Window* w = Find(t.owner);
  if (!w || !t.bar) return {};
  return BarItemRects(t.bar, BarOnScreen(w));
}

void RepaintBar(MenuTracker& t) {
  if (Window* w = Find(t.owner)) PaintNonClient(w);
}

void RepaintLevel(const MenuLevel& l) {
  InvalidateRect(l.window, nullptr, FALSE);
  UpdateWindow(l.window);
}

// Moves the highlight within one drop-down, repaints it at once and tells the owner with
// WM_MENUSELECT. Selecting the item that is already hot does nothing, so the owner gets no
// repeated messages as the mouse moves within one item. An item of -1 clears the highlight without
// a message.
void Select(MenuLevel& l, int item) {
  if (l.hot == item) return;
  l.hot = item;
  RepaintLevel(l);
  Menu* m = FindMenu(l.menu);
  if (Wm().menuLoop && m && item >= 0 && static_cast<size_t>(item) < m->items.size()) {
    const MenuItem& it = m->items[static_cast<size_t>(item)];
    SendMessage(Wm().menuLoop->owner, WM_MENUSELECT, (it.flags & MF_POPUP) ? it.popup : it.id,
                MAKELPARAM(it.flags | (Wm().menuLoop->system ? MF_SYSMENU : 0), l.menu));
  }
}

// Here depth is the number of levels to keep: 0 closes everything, 1 leaves just the outermost
// drop-down. The deepest goes first, and each is taken off the list before its window is
// destroyed, so messages sent during destruction no longer find it.
void CloseFrom(MenuTracker& t, size_t depth) {
  while (t.levels.size() > depth) {
    const HWND h = t.levels.back().window;
    t.levels.pop_back();
    DestroyWindow(h);
  }
}

// Searches from an index in the direction of step, wrapping at both ends, and gives -1 when the
// menu is empty or holds nothing but separators. With 5 items, from -1 becomes 4 and from 5
// becomes 0. Grayed items count as selectable here; Choose is what refuses them.
int FirstSelectable(HMENU menu, int from, int step) {
  Menu* m = FindMenu(menu);
  if (!m || m->items.empty()) return -1;
  const int n = static_cast<int>(m->items.size());
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = ((i % n) + n) % n;
    if (!(m->items[static_cast<size_t>(i)].flags & MF_SEPARATOR)) return i;
    i += step;
  }
  return -1;
}

void OpenPopup(MenuTracker& t, HMENU menu, POINT at, int index, bool selectFirst) {
  // The owner may fill or change the menu in this message, so it is sent before the menu is
  // checked and measured.
  SendMessage(t.owner, WM_INITMENUPOPUP, menu, MAKELPARAM(index, t.system ? 1 : 0));
  if (!FindMenu(menu) || GetMenuItemCount(menu) <= 0) return;
  EnsureMenuClass();
  const PopupLayout l = LayoutPopup(menu);
  const RECT screen = ScreenBounds();
  // Shifts the panel left to fit the screen but never past its left edge: with a 640 pixel wide
  // screen and a panel of 150, a wish for x 600 becomes 490.
  int x = std::max(0, std::min(at.x, static_cast<int>(screen.right) - l.width));
  int y = at.y;
  if (y + l.height > screen.bottom) y = std::max(0, static_cast<int>(screen.bottom) - l.height);
  const HWND h = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, "", WS_POPUP, x, y, l.width, l.height, 0, 0, 0, nullptr);
  if (!h) return;
  // The level has to be listed before the window is shown, as painting looks it up there.
  t.levels.push_back(MenuLevel{menu, h, -1});
  ShowWindow(h, SW_SHOWNOACTIVATE);
  if (selectFirst) Select(t.levels.back(), FirstSelectable(menu, 0, 1));
  UpdateWindow(h);
}

// Makes a bar item current after closing all drop-downs, and opens its own if asked. The bar is
// repainted after barItem is set because the painting reads it through TrackedBarItem. An item
// without a drop-down is just highlighted and reported.
void SelectBar(MenuTracker& t, int item, bool open, bool selectFirst) {
  CloseFrom(t, 0);
  t.barItem = item;
  RepaintBar(t);
  Menu* m = FindMenu(t.bar);
  if (!m || item < 0 || static_cast<size_t>(item) >= m->items.size()) return;
  const MenuItem& it = m->items[static_cast<size_t>(item)];
  SendMessage(t.owner, WM_MENUSELECT, (it.flags & MF_POPUP) ? it.popup : it.id, MAKELPARAM(it.flags, t.bar));
  if (!open || !(it.flags & MF_POPUP)) return;
  const std::vector<RECT> rects = BarRectsOnScreen(t);
  if (static_cast<size_t>(item) >= rects.size()) return;
  OpenPopup(t, it.popup, POINT{rects[item].left, rects[item].bottom + 1}, item, selectFirst);
}

void OpenSubmenu(MenuTracker& t, size_t depth, bool selectFirst) {
  MenuLevel& l = t.levels[depth];
  const MenuItem* it = ItemAt(l.menu, l.hot);
  if (!it || !(it->flags & MF_POPUP) || (it->flags & (MF_GRAYED | MF_DISABLED))) return;
  // The popup handle and index are copied because opening the submenu can move the levels and lets
  // the owner change the menu.
  const HMENU popup = it->popup;
  const int hot = l.hot;
  CloseFrom(t, depth + 1);
  const PopupLayout layout = LayoutPopup(t.levels[depth].menu);
  RECT wr;
  GetWindowRect(t.levels[depth].window, &wr);
  const RECT item = layout.items[static_cast<size_t>(hot)];
  // The submenu overlaps its parent by two pixels, the width of the panel's border, and starts
  // level with the item that opens it.
  OpenPopup(t, popup, POINT{wr.right - 2, wr.top + item.top}, hot, selectFirst);
}

// Only records the choice; RunLoop posts it after the menu is taken down. A grayed, disabled or
// separator item leaves the menu open.
void Choose(MenuTracker& t, const MenuItem& it) {
  if (it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) return;
  t.command = it.id;
  t.haveCommand = true;
  t.done = true;
}

// Which open drop-down and item is under a screen point.
bool PopupAt(MenuTracker& t, POINT pt, size_t* depth, int* item) {
  // The deepest level is tried first because a submenu overlaps its parent. A hit on a border or
  // separator still returns true, with an item of -1, so callers don't take it for a click
  // outside.
  for (size_t d = t.levels.size(); d-- > 0;) {
    RECT wr;
    GetWindowRect(t.levels[d].window, &wr);
    if (!Inside(wr, pt)) continue;
    *depth = d;
    *item = -1;
    const PopupLayout l = LayoutPopup(t.levels[d].menu);
    const POINT local{pt.x - wr.left, pt.y - wr.top};
    Menu* m = FindMenu(t.levels[d].menu);
    for (size_t i = 0; i < l.items.size(); ++i)
      if (Inside(l.items[i], local) && m && !(m->items[i].flags & MF_SEPARATOR)) *item = static_cast<int>(i);
    return true;
  }
  return false;
}

int BarAt(MenuTracker& t, POINT pt) {
  const std::vector<RECT> rects = BarRectsOnScreen(t);
  for (size_t i = 0; i < rects.size(); ++i)
    if (Inside(rects[i], pt)) return static_cast<int>(i);
  return -1;
}

// Submenus follow the mouse without a delay: a new item closes the levels below it and opens its
// own. The bar item changes only while a drop-down is open or a button is held, so merely passing
// over a highlighted bar opens nothing. Off the panels and the bar, the deepest highlight is
// cleared.
void Hover(MenuTracker& t, POINT pt, bool buttonDown) {
  size_t depth = 0;
  int item = -1;
  if (PopupAt(t, pt, &depth, &item)) {
    MenuLevel& l = t.levels[depth];
    if (item != l.hot) {
      CloseFrom(t, depth + 1);
      Select(t.levels[depth], item);
      OpenSubmenu(t, depth, false);
    }
    return;
  }
  const int b = BarAt(t, pt);
  if (b >= 0 && b != t.barItem && (!t.levels.empty() || buttonDown)) {
    SelectBar(t, b, true, false);
    return;
  }
  if (!t.levels.empty()) {
    MenuLevel& last = t.levels.back();
    if (last.hot >= 0 && b < 0) Select(last, -1);
  }
}

void Press(MenuTracker& t, POINT pt, DWORD time) {
  // The difference is unsigned, so it survives the wrap of the millisecond clock: opened at
  // 0xFFFFFFF0 and pressed at 0x10 gives 32.
  if (t.system && Inside(t.sysBox, pt) && time - t.openedAt <= GetDoubleClickTime()) {
    t.command = SC_CLOSE;
    t.haveCommand = true;
    t.done = true;
    return;
  }
  size_t depth = 0;
  int item = -1;
  // A press inside a drop-down does nothing yet; the item is picked in Release, which allows
  // pressing on the bar, dragging and letting go on an item.
  if (PopupAt(t, pt, &depth, &item)) return;
  const int b = BarAt(t, pt);
  if (b >= 0) {
    if (b == t.barItem && !t.levels.empty()) {
      t.closeOnRelease = true;
    } else {
      SelectBar(t, b, true, false);
    }
    return;
  }
  t.done = true;  // a click anywhere else closes the menu
}

// Over a drop-down item, opens its submenu or chooses it. On the bar it closes the menu after a
// second press on the open item, or chooses an item that has no drop-down. Letting go elsewhere
// leaves the menu open.
void Release(MenuTracker& t, POINT pt) {
  size_t depth = 0;
  int item = -1;
  if (PopupAt(t, pt, &depth, &item)) {
    if (item < 0) return;
    Menu* m = FindMenu(t.levels[depth].menu);
    const MenuItem& it = m->items[static_cast<size_t>(item)];
    if (it.flags & MF_POPUP) OpenSubmenu(t, depth, false);
    else Choose(t, it);
    return;
  }
  const int b = BarAt(t, pt);
  if (b >= 0) {
    if (t.closeOnRelease && b == t.barItem) {
      t.done = true;
      return;
    }
    Menu* m = FindMenu(t.bar);
    if (m && !(m->items[static_cast<size_t>(b)].flags & MF_POPUP)) Choose(t, m->items[static_cast<size_t>(b)]);
  }
  t.closeOnRelease = false;
}

// Searches only the deepest drop-down, or the bar when none is open, and takes the first match in
// item order. A grayed match counts as found, so it neither beeps nor chooses; the bell is for a
// letter that matches nothing.
void Mnemonic(MenuTracker& t, char c) {
  const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!t.levels.empty()) {
    MenuLevel& l = t.levels.back();
    Menu* m = FindMenu(l.menu);
    for (size_t i = 0; m && i < m->items.size(); ++i) {
      const MenuItem& it = m->items[i];
      if ((it.flags & MF_SEPARATOR) || MenuMnemonic(it.text) != key) continue;
      const size_t depth = t.levels.size() - 1;
      Select(t.levels[depth], static_cast<int>(i));
      if (it.flags & MF_POPUP) OpenSubmenu(t, depth, true);
      else Choose(t, it);
      return;
    }
  } else if (Menu* m = FindMenu(t.bar)) {
    for (size_t i = 0; i < m->items.size(); ++i) {
      if (MenuMnemonic(m->items[i].text) != key) continue;
      if (m->items[i].flags & MF_POPUP) SelectBar(t, static_cast<int>(i), true, true);
      else Choose(t, m->items[i]);
      return;
    }
  }
  platform::Bell();
}

// The keys of an open menu, one function a group. Left and Right walk the
// bar (keeping a drop-down open when one is), Up and Down the drop-down,
// Return chooses, Escape closes a level, Alt and F10 close the menu.
int BarCount(const MenuTracker& t) {
  const Menu* bar = FindMenu(t.bar);
  return bar ? static_cast<int>(bar->items.size()) : 0;
}

// On a menu bar, Escape in the last drop-down leaves the bar item highlighted, and the next Escape
// ends the menu.
void CloseLevel(MenuTracker& t) {
  if (!t.levels.empty()) {
    CloseFrom(t, t.levels.size() - 1);
    if (t.levels.empty() && !t.bar) t.done = true;
  } else {
    t.done = true;
  }
}

void CloseMenu(MenuTracker& t) { t.done = true; }

void KeyLeft(MenuTracker& t) {
  const int barCount = BarCount(t);
  if (t.levels.size() > 1) {
    CloseFrom(t, t.levels.size() - 1);
  } else if (barCount > 0) {
    const bool open = !t.levels.empty();
    // Adding barCount keeps the index from going negative: from item 0 of 3, -1 % 3 is -1, plus 3
    // is 2, the last item.
    SelectBar(t, ((t.barItem - 1) % barCount + barCount) % barCount, open, open);
  }
}

void KeyRight(MenuTracker& t) {
  const int barCount = BarCount(t);
  if (!t.levels.empty()) {
    const MenuLevel& l = t.levels.back();
    const MenuItem* it = ItemAt(l.menu, l.hot);
    if (it && (it->flags & MF_POPUP)) {
      OpenSubmenu(t, t.levels.size() - 1, true);
      return;
    }
  }
  if (barCount > 0) {
    const bool open = !t.levels.empty();
    SelectBar(t, (t.barItem + 1) % barCount, open, open);
  }
}

void Step(MenuTracker& t, int step) {
  if (!t.levels.empty()) {
    MenuLevel& l = t.levels.back();
    // Without a highlight, Down starts at the first item and Up at -1, which FirstSelectable wraps
    // to the last one.
    const int from = l.hot < 0 ? (step > 0 ? 0 : -1) : l.hot + step;
    CloseFrom(t, t.levels.size());
    Select(l, FirstSelectable(l.menu, from, step));
  } else if (t.barItem >= 0) {
    SelectBar(t, t.barItem, true, true);
  }
}

void KeyUp(MenuTracker& t) { Step(t, -1); }
void KeyDown(MenuTracker& t) { Step(t, 1); }

void KeyReturn(MenuTracker& t) {
  if (!t.levels.empty()) {
    const MenuLevel& l = t.levels.back();
    const MenuItem* it = ItemAt(l.menu, l.hot);
    if (!it) return;
    if (it->flags & MF_POPUP) OpenSubmenu(t, t.levels.size() - 1, true);
    else Choose(t, *it);
  } else if (const MenuItem* it = ItemAt(t.bar, t.barItem)) {
    if (it->flags & MF_POPUP) SelectBar(t, t.barItem, true, true);
    else Choose(t, *it);
  }
}

struct MenuKey {
  UINT vk;
  void (*act)(MenuTracker&);
};

constexpr MenuKey kMenuKeys[] = {
    {VK_ESCAPE, CloseLevel}, {VK_MENU, CloseMenu}, {VK_F10, CloseMenu}, {VK_LEFT, KeyLeft},
    {VK_RIGHT, KeyRight},    {VK_UP, KeyUp},       {VK_DOWN, KeyDown},  {VK_RETURN, KeyReturn},
};

// Any other key picks the item of the mnemonic it types.
void Key(MenuTracker& t, const MSG& m) {
  for (const MenuKey& key : kMenuKeys) {
    if (key.vk != m.wParam) continue;
    key.act(t);
    return;
  }
  const std::string typed = TypedCharsFor(&m);
  // Control characters are left out. The unsigned cast keeps characters from 0x80 up from counting
  // as negative and being dropped with them.
  if (!typed.empty() && static_cast<unsigned char>(typed[0]) >= ' ') Mnemonic(t, typed[0]);
}

// The tracker is current from before its first drop-down paints (the bar
// and the drop-downs draw what it says) until the loop ends.
void Enter(MenuTracker& t) {
  t.outer = Wm().menuLoop;
  Wm().menuLoop = &t;
}

// A loop on a window's menu bar begins: the owner hears WM_INITMENU, then
// the tracker is current. False when the owner went away meanwhile.
bool BeginBarLoop(MenuTracker& t, HWND owner, HMENU bar) {
  t.owner = owner;
  t.bar = bar;
  SendMessage(owner, WM_INITMENU, t.bar, 0);
  if (!Find(owner)) return false;
  Enter(t);
  return true;
}

// Takes every mouse and key message, whichever window it was meant for, until done is set, the
// owner is gone or the message source ends. The clean-up below runs in all three cases, so callers
// need none of their own.
void RunLoop(MenuTracker& t) {
  const HWND previousCapture = SetCapture(t.owner);
  SetCursor(LoadCursor(0, IDC_ARROW));
  bool altDown = false;
  while (!t.done) {
    if (!Find(t.owner)) break;
    MSG m;
    const LoopTurn turn = NextLoopMessage(&m);
    if (turn == LoopTurn::End) break;
    // Going round again rechecks done and the owner, which may have changed during the wait.
    if (turn == LoopTurn::Waited) continue;
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
      switch (m.message) {
        case WM_MOUSEMOVE: Hover(t, m.pt, (m.wParam & (MK_LBUTTON | MK_RBUTTON)) != 0); break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: Press(t, m.pt, m.time); break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: Release(t, m.pt); break;
        default: break;
      }
      continue;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      // Alt closes the menu on its release, and only when no other key came in between; releasing
      // Alt after Alt and a letter therefore leaves the menu open.
      if (m.wParam == VK_MENU) {
        altDown = true;
        continue;
      }
      altDown = false;
      Key(t, m);
      continue;
    }
    if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
      if ((m.wParam == VK_MENU && altDown) || m.wParam == VK_F10) t.done = true;
      continue;
    }
    // Key already took the typed characters from the key-down, so handling these too would apply a
    // mnemonic twice.
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) continue;
    // Everything else is delivered as usual, so windows repaint and timers run while the menu is
    // open.
    DispatchMessage(&m);
  }
  // The drop-downs close and the bar is redrawn without a highlight while this tracker is still
  // current; after it is replaced, the bar painting could not read its barItem.
  CloseFrom(t, 0);
  t.barItem = -1;
  RepaintBar(t);
  // The capture goes back only if the owner still holds it; if another window took it meanwhile,
  // that one keeps it.
  if (GetCapture() == t.owner) SetCapture(Find(previousCapture) ? previousCapture : 0);
  Wm().menuLoop = t.outer;
  if (Find(t.owner)) {
    // Flags of 0xFFFF with no menu are the standard sign that the menu has closed.
    SendMessage(t.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    // Posted rather than sent, and after the previous tracker is back, so the command's handler
    // can open a menu of its own.
    if (t.haveCommand) PostMessage(t.owner, t.system ? WM_SYSCOMMAND : WM_COMMAND, t.command, 0);
  }
}

// Restore needs a minimized or maximized window; the other two need their box in the window style
// and a window not already in that state. A maximized window with both boxes gets Restore and
// Minimize enabled and Maximize grayed.
void UpdateSystemMenu(Window* w, HMENU menu) {
  const bool minimized = IsMinimized(w), maximized = IsMaximized(w);
  auto state = [](bool on) { return on ? MF_ENABLED : MF_GRAYED; };
  EnableMenuItem(menu, SC_RESTORE, state(minimized || maximized));
  EnableMenuItem(menu, SC_MINIMIZE, state(!minimized && (w->style & WS_MINIMIZEBOX)));
  EnableMenuItem(menu, SC_MAXIMIZE, state(!maximized && (w->style & WS_MAXIMIZEBOX)));
}

}  // namespace

// The highlighted bar item if the current tracker belongs to this window's menu bar, otherwise -1,
// as for system and free-standing menus.
int TrackedBarItem(HWND hwnd) {
  for (MenuTracker* t = Wm().menuLoop; t; t = nullptr)
    if (t->owner == hwnd && t->bar) return t->barItem;
  return -1;
}

void DrawMenuBarInto(Window* w, HDC windowDC, const RECT& bar, int hot) {
  if (hot < 0) hot = TrackedBarItem(w->hwnd);
  DrawMenuBarItems(w->menu, windowDC, bar, hot);
}

int MenuBarItemAt(Window* w, POINT screen) {
  if (!w || !w->menu) return -1;
  const std::vector<RECT> rects = BarItemRects(w->menu, BarOnScreen(w));
  for (size_t i = 0; i < rects.size(); ++i)
    if (Inside(rects[i], screen)) return static_cast<int>(i);
  return -1;
}

// Does nothing while another menu is open. From the keyboard the item is only highlighted; with
// the mouse its drop-down opens at once.
void TrackMenuBar(HWND hwnd, int startItem, bool byKeyboard) {
  Window* w = Find(hwnd);
  if (!w || !w->menu || Wm().menuLoop) return;
  MenuTracker t;
  if (!BeginBarLoop(t, hwnd, w->menu)) return;
  SelectBar(t, startItem, !byKeyboard, false);
  RunLoop(t);
}

// Alt and a letter: the bar item with that mnemonic drops down with its
// first item selected.
void OnMenuChar(HWND hwnd, BYTE character) {
  Window* w = Find(hwnd);
  Menu* m = w ? FindMenu(w->menu) : nullptr;
  const char key = static_cast<char>(std::toupper(character));
  for (size_t i = 0; m && i < m->items.size(); ++i) {
    if (MenuMnemonic(m->items[i].text) != key) continue;
    if (Wm().menuLoop) return;
    MenuTracker t;
    if (!BeginBarLoop(t, hwnd, w->menu)) return;
    if (m->items[i].flags & MF_POPUP) {
      SelectBar(t, static_cast<int>(i), true, true);
    } else {
      t.barItem = static_cast<int>(i);
      // Choose sets done before the loop starts, so RunLoop takes no messages and goes straight to
      // its clean-up and the posting of the command. A grayed item does not set it, and the menu
      // stays open on the bar.
      Choose(t, m->items[i]);
    }
    RunLoop(t);
    return;
  }
  platform::Bell();
}

void TrackSystemMenu(HWND hwnd, bool byKeyboard) {
  Window* w = Find(hwnd);
  if (!w || Wm().menuLoop) return;
  const HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  // Done before WM_INITMENU, so the program has the last word on the states.
  UpdateSystemMenu(w, menu);
  MenuTracker t;
  t.owner = hwnd;
  t.system = true;
  SendMessage(hwnd, WM_INITMENU, menu, 0);
  // The handler of WM_INITMENU may have destroyed the window, so it is looked up again before its
  // layout is read.
  if (!(w = Find(hwnd))) return;
  const RECT r = ScreenRect(w);
  const NcLayout l = LayoutNonClient(w);
  POINT at{r.left + l.sysBox.left, r.top + l.sysBox.bottom + 1};
  // A minimized window has its menu above it, the panel's bottom edge meeting the window's top.
  if (IsMinimized(w)) at = POINT{r.left, r.top - LayoutPopup(menu).height};
  // Opened by keyboard, sysBox stays empty, so the quick second click that closes the window
  // applies to mouse openings only. The opening time is that of the message, the same clock Press
  // compares with.
  if (!byKeyboard) {
    t.sysBox = IsMinimized(w) ? r : Offset(l.sysBox, r.left, r.top);
    t.openedAt = static_cast<DWORD>(GetMessageTime());
  }
  Enter(t);
  OpenPopup(t, menu, at, 0, byKeyboard);
  RunLoop(t);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Returns when the menu has closed. TRUE means it was run, not that something was chosen; a choice
// reaches the owner as a posted WM_COMMAND.
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!FindMenu(menu) || !Find(owner) || Wm().menuLoop) return FALSE;
  MenuTracker t;
  t.owner = owner;
  SendMessage(owner, WM_INITMENU, menu, 0);
  const int width = LayoutPopup(menu).width;
  // Turns x into the panel's left edge: for x 300 and a width of 120, centring gives 240 and right
  // alignment 180.
  if (flags & TPM_CENTERALIGN) x -= width / 2;
  else if (flags & TPM_RIGHTALIGN) x -= width;
  Enter(t);
  OpenPopup(t, menu, POINT{x, y}, 0, false);
  RunLoop(t);
  return TRUE;
}
