// Menu objects and their API: items, states, the window's menu bar and
// system menu, and menus from templates.
#include <cctype>
#include <map>

#include "core/wm_state.h"
#include "menus/menu_model.h"
#include "menus/menus.h"
#include "nonclient/nonclient.h"
#include "platform/kernel.h"

namespace platform::user {
namespace {

// Keeps menus in a table keyed by handle inside the window manager's state and carries out the
// menu calls on it. Items name their drop-downs by handle, not by pointer, so each step down a
// menu looks the handle up again and a destroyed one simply isn't found. Calls that change one
// existing item find it through FindMenuItem, by position or by command, then edit the menu that
// holds it. Templates are read by the same CreatePopupMenu and AppendMenu calls a program uses.
MenuTable& Table() { return Wm().menus; }

// Handles run from 0x0100 to 0xFEFF, which is 0xFE00 values, so the guard lets the search try each
// once before it gives up and returns 0.
HMENU NewMenu(bool popup) {
  MenuTable& t = Table();
  for (int guard = 0; guard < 0xFE00; ++guard) {
    const HMENU h = t.next;
    // The counter moves on even when the handle is taken, so a freed handle isn't given out again
    // until the count has come round.
    t.next = t.next >= 0xFEFF ? 0x0100 : static_cast<HMENU>(t.next + 1);
    if (!t.menus.count(h)) {
      auto m = std::make_unique<Menu>();
      m->handle = h;
      m->popup = popup;
      t.menus.emplace(h, std::move(m));
      return h;
    }
  }
  return 0;
}

MenuItem MakeItem(UINT flags, UINT item, LPCSTR text) {
  MenuItem it;
  // These bits say what the call does, not what the item is, so they must not stay in its stored
  // state.
  it.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
  // The same argument is a drop-down's handle with MF_POPUP and a command without it. A drop-down
  // therefore keeps id 0.
  if (flags & MF_POPUP) it.popup = static_cast<HMENU>(item);
  else it.id = item;
  // For bitmap and owner-drawn items the pointer may carry a handle or private data, so it is not
  // read as a string.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) it.text = text;
  return it;
}

// Reads one level of a menu template; returns the byte after it.
const BYTE* ReadTemplateLevel(HMENU menu, const BYTE* p, const BYTE* end, int depth) {
  while (p + 2 <= end && depth < 16) {
    // Words are put together from bytes, low byte first, so the template needs no alignment: 0x90
    // 0x00 gives 0x0090, a drop-down that is also the last of its level.
    const WORD option = static_cast<WORD>(p[0] | (p[1] << 8));
    p += 2;
    WORD id = 0;
    // A drop-down entry has no id word; its text follows the option word directly.
    if (!(option & MF_POPUP)) {
      if (p + 2 > end) return end;
      id = static_cast<WORD>(p[0] | (p[1] << 8));
      p += 2;
    }
    const char* text = reinterpret_cast<const char*>(p);
    while (p < end && *p) ++p;
    // Text that runs into the end without its zero byte drops the item and ends the reading.
    if (p >= end) return end;
    ++p;
    // MF_END marks a place in the template, not a state of the item. The test at the bottom of the
    // loop reads `option`, which still has it.
    const UINT flags = option & ~MF_END;
    if (option & MF_POPUP) {
      const HMENU sub = CreatePopupMenu();
      // The drop-down's own items follow its text, so they are read first, and `p` comes back at
      // the next entry of this level.
      p = ReadTemplateLevel(sub, p, end, depth + 1);
      AppendMenu(menu, flags, sub, text);
    } else if (id == 0 && *text == 0 && !(flags & MF_POPUP)) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(menu, flags, id, text);
    }
    if (option & MF_END) return p;
  }
  return p;
}

// Whether `inner` is `outer` or reachable from it: a menu may not hold
// itself, or finding an item would never end.
bool Reaches(HMENU outer, HMENU inner, int depth = 0) {
  if (outer == inner) return true;
  Menu* m = FindMenu(outer);
  if (!m || depth > 32) return false;
  for (const MenuItem& it : m->items)
    if ((it.flags & MF_POPUP) && Reaches(it.popup, inner, depth + 1)) return true;
  return false;
}

// The test runs from the new drop-down towards the menu. If File holds Recent, appending File to
// Recent is refused, because Recent is reachable from File. A handle that names no menu is refused
// too.
bool AcceptablePopup(HMENU menu, UINT flags, UINT item) {
  if (!(flags & MF_POPUP)) return true;
  const HMENU popup = static_cast<HMENU>(item);
  return FindMenu(popup) && !Reaches(popup, menu);
}

}  // namespace

// The pointer is borrowed from the table and is good until that menu is destroyed; adding other
// menus doesn't move it.
Menu* FindMenu(HMENU menu) {
  auto it = Table().menus.find(menu);
  return it == Table().menus.end() ? nullptr : it->second.get();
}

// The result points into the item vector, so an insert or erase in that menu makes it stale. On
// failure `holder` and `position` are left as they were.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* holder, int* position) {
  Menu* m = FindMenu(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (holder) *holder = menu;
    if (position) *position = static_cast<int>(item);
    return &m->items[item];
  }
  // By command the search goes depth first in item order, so the first of several equal ids wins.
  // Separators are passed over, or command 0 could match one.
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
      if (holder) *holder = menu;
      if (position) *position = static_cast<int>(i);
      return &it;
    }
    if (it.flags & MF_POPUP)
      if (MenuItem* found = FindMenuItem(it.popup, item, flags, holder, position)) return found;
  }
  return nullptr;
}

// Without a tab, find gives npos and substr returns the whole text.
std::string MenuLabel(const std::string& text) { return text.substr(0, text.find('\t')); }

std::string MenuKeyText(const std::string& text) {
  const auto tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Only the label is searched, so an '&' in the key text doesn't count. The cast to unsigned char
// keeps toupper defined for characters above 0x7F.
char MenuMnemonic(const std::string& text) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(MnemonicOf(MenuLabel(text)))));
}

// A window without minimize and maximize boxes (a dialog) offers only Close.
HMENU MakeSystemMenu(Window* w) {
  const HMENU m = CreatePopupMenu();
  // Either box is enough to bring in all three commands; a null window gets Close alone.
  if (w && (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  }
  AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return m;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HMENU WINAPI CreateMenu() { return NewMenu(false); }
HMENU WINAPI CreatePopupMenu() { return NewMenu(true); }

BOOL WINAPI DestroyMenu(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  // The items are copied because the erase frees the menu. Erasing before going down also means a
  // menu met twice is no longer found the second time.
  const std::vector<MenuItem> items = m->items;
  Table().menus.erase(menu);
  for (const MenuItem& it : items)
    if (it.flags & MF_POPUP) DestroyMenu(it.popup);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

BOOL WINAPI AppendMenu(HMENU menu, UINT flags, UINT item, LPCSTR text) {
  Menu* m = FindMenu(menu);
  if (!m || !AcceptablePopup(menu, flags, item)) return FALSE;
  m->items.push_back(MakeItem(flags, item, text));
  return TRUE;
}

BOOL WINAPI InsertMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text) {
  Menu* m = FindMenu(menu);
  if (!m || !AcceptablePopup(menu, flags, item)) return FALSE;
  if (flags & MF_BYPOSITION) {
    // 0xFFFF or a position past the end appends: with three items, position 5 becomes 3.
    const size_t at = position == 0xFFFF || position >= m->items.size() ? m->items.size() : position;
    m->items.insert(m->items.begin() + static_cast<long>(at), MakeItem(flags, item, text));
    return TRUE;
  }
  HMENU holder = 0;
  int pos = 0;
  // The command may sit in a drop-down, and the new item then goes in front of it there. An
  // unknown command appends to `menu` itself.
  if (!FindMenuItem(menu, position, MF_BYCOMMAND, &holder, &pos)) {
    m->items.push_back(MakeItem(flags, item, text));
    return TRUE;
  }
  Menu* h = FindMenu(holder);
  h->items.insert(h->items.begin() + pos, MakeItem(flags, item, text));
  return TRUE;
}

// The new item replaces the old one whole, so a check or grey state not given again in `flags` is
// lost.
BOOL WINAPI ModifyMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text) {
  MenuItem* it = FindMenuItem(menu, position, flags);
  if (!it || !AcceptablePopup(menu, flags, item)) return FALSE;
  *it = MakeItem(flags, item, text);
  return TRUE;
}

// Only the item goes. A drop-down it held stays in the table, and its handle can be attached
// elsewhere or destroyed by the caller.
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) {
  HMENU holder = 0;
  int pos = 0;
  if (!FindMenuItem(menu, position, flags, &holder, &pos)) return FALSE;
  Menu* h = FindMenu(holder);
  h->items.erase(h->items.begin() + pos);
  return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU holder = 0;
  int pos = 0;
  MenuItem* it = FindMenuItem(menu, position, flags, &holder, &pos);
  if (!it) return FALSE;
  // The handle is read before the erase, which leaves `it` dangling.
  const HMENU popup = (it->flags & MF_POPUP) ? it->popup : 0;
  Menu* h = FindMenu(holder);
  h->items.erase(h->items.begin() + pos);
  if (popup) DestroyMenu(popup);
  return TRUE;
}

HMENU WINAPI GetMenu(HWND window) {
  Window* w = Find(window);
  return w && !(w->style & WS_CHILD) ? w->menu : 0;
}

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
  Window* w = Find(window);
  if (!w || (w->style & WS_CHILD) || (menu && !FindMenu(menu))) return FALSE;
  w->menu = menu;
  // Nothing moves, but SWP_FRAMECHANGED has the frame worked out again, since a menu bar coming or
  // going changes the client area.
  SetWindowPos(window, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) ? it.popup : 0;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// 0xFFFF stands both for a drop-down, which has no command, and for a bad menu or position.
UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0xFFFF;
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) ? 0xFFFF : it.id;
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* it = FindMenuItem(menu, item, flags);
  if (!it) return 0xFFFF;
  if (it->flags & MF_POPUP) {
    Menu* sub = FindMenu(it->popup);
    const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    // The item count goes in the high byte: a plain drop-down of three items gives 0x0310.
    return static_cast<UINT>((count << 8) | (it->flags & 0xFF));
  }
  return it->flags;
}

int WINAPI GetMenuString(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
  MenuItem* it = FindMenuItem(menu, item, flags);
  if (!it) return 0;
  // Without a buffer the full length is returned, so a caller can size one.
  if (!text || size <= 0) return static_cast<int>(it->text.size());
  lstrcpyn(text, it->text.c_str(), size);
  // This is the length after cutting: "&Open" into 4 bytes leaves "&Op" and returns 3.
  return lstrlen(text);
}

// `enable` carries both the way to find the item and its new state. MF_ENABLED is zero, so passing
// it clears both bits.
UINT WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  MenuItem* it = FindMenuItem(menu, item, enable);
  if (!it) return 0xFFFF;
  const UINT previous = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
  MenuItem* it = FindMenuItem(menu, item, check);
  if (!it) return 0xFFFF;
  const UINT previous = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

BOOL WINAPI HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT hilite) {
  MenuItem* it = FindMenuItem(menu, item, hilite);
  if (!it) return FALSE;
  it->flags = (it->flags & ~MF_HILITE) | (hilite & MF_HILITE);
  DrawMenuBar(window);
  return TRUE;
}

void WINAPI DrawMenuBar(HWND window) {
  Window* w = Find(window);
  if (w && w->menu && !(w->style & WS_CHILD)) PaintNonClient(w);
}

HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
  Window* w = Find(window);
  if (!w || !(w->style & WS_SYSMENU)) return 0;
  // Reverting only drops the changed menu and returns 0; the next call builds a fresh one.
  if (revert) {
    if (w->sysMenu) DestroyMenu(w->sysMenu);
    w->sysMenu = 0;
    return 0;
  }
  // A program may have destroyed the menu through its handle, so a stored handle is checked before
  // it is given out again.
  if (!w->sysMenu || !FindMenu(w->sysMenu)) w->sysMenu = MakeSystemMenu(w);
  return w->sysMenu;
}

HMENU WINAPI LoadMenuIndirect(const void* menuTemplate) {
  if (!menuTemplate) return 0;
  const auto* p = static_cast<const BYTE*>(menuTemplate);
  // A header of version and offset words, then the items; the template
  // carries no length, so reading stops at the last item of the top level.
  const WORD offset = static_cast<WORD>(p[2] | (p[3] << 8));
  const HMENU menu = CreateMenu();
  // Items begin after the four header bytes plus `offset`. The end passed here is only an upper
  // bound; MF_END is what normally stops the reading.
  ReadTemplateLevel(menu, p + 4 + offset, p + 4 + offset + 0x10000, 0);
  return menu;
}
