// Accelerator tables: entries matched in table order, virtual keys against
// key-downs with exactly their Shift, Ctrl and Alt, characters against
// WM_CHAR (WM_SYSCHAR with Alt). A command that is a menu item is refused
// while the item is grayed or disabled, after the menu was given
// WM_INITMENU to set it, as the original did.
#include <map>

#include "core/wm_state.h"
#include "menus/menu_model.h"
#include "platform/resources.h"

namespace platform::user {
namespace {

using Tables = AcceleratorTable;
Tables& TheTables() { return Wm().accelerators; }

HACCEL Add(std::vector<ACCEL> entries) {
  Tables& t = TheTables();
  for (int guard = 0; guard < 0xFE00; ++guard) {
    const HACCEL h = t.next;
    t.next = t.next >= 0xFEFF ? 0x0100 : static_cast<HACCEL>(t.next + 1);
    if (!t.tables.count(h)) {
      t.tables.emplace(h, std::move(entries));
      return h;
    }
  }
  return 0;
}

bool Down(int vk) { return GetKeyState(vk) < 0; }

bool Matches(const ACCEL& a, const MSG& msg) {
  if (a.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (a.key != msg.wParam) return false;
    return ((a.fVirt & FSHIFT) != 0) == Down(VK_SHIFT) && ((a.fVirt & FCONTROL) != 0) == Down(VK_CONTROL) &&
           ((a.fVirt & FALT) != 0) == Down(VK_MENU);
  }
  if (msg.message == WM_CHAR) return !(a.fVirt & FALT) && a.key == msg.wParam;
  if (msg.message == WM_SYSCHAR) return (a.fVirt & FALT) && a.key == msg.wParam;
  return false;
}

// The drop-down of `bar` that holds `command`, and its position on the bar.
HMENU PopupHolding(HMENU bar, UINT command, int* position) {
  Menu* m = FindMenu(bar);
  for (size_t i = 0; m && i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if ((it.flags & MF_POPUP) && FindMenuItem(it.popup, command, MF_BYCOMMAND)) {
      *position = static_cast<int>(i);
      return it.popup;
    }
  }
  return 0;
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HACCEL WINAPI CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return 0;
  return Add(std::vector<ACCEL>(entries, entries + count));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table) { return TheTables().tables.erase(table) ? TRUE : FALSE; }

HACCEL WINAPI LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  const auto data = platform::rc::FindResourceData(instance, name, RT_ACCELERATOR);
  if (data.empty()) return 0;
  const auto parsed = platform::rc::ParseAcceleratorTable(data);
  if (!parsed || parsed->empty()) return 0;
  std::vector<ACCEL> entries;
  for (const auto& a : *parsed) entries.push_back(ACCEL{a.flags, a.key, a.command});
  return Add(std::move(entries));
}

int WINAPI TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  if (!msg || !Find(window)) return 0;
  auto it = TheTables().tables.find(table);
  if (it == TheTables().tables.end()) return 0;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR &&
      msg->message != WM_SYSCHAR)
    return 0;
  for (const ACCEL& a : it->second) {
    if (!Matches(a, *msg)) continue;
    Window* w = Find(window);
    const HMENU bar = (w->style & WS_CHILD) ? 0 : w->menu;
    bool send = IsWindowEnabled(window) && GetCapture() == 0;
    if (send && bar && FindMenuItem(bar, a.cmd, MF_BYCOMMAND)) {
      SendMessage(window, WM_INITMENU, bar, 0);
      int position = 0;
      if (const HMENU popup = PopupHolding(bar, a.cmd, &position))
        SendMessage(window, WM_INITMENUPOPUP, popup, MAKELPARAM(position, 0));
      const UINT state = GetMenuState(bar, a.cmd, MF_BYCOMMAND);
      if (state != 0xFFFF && (state & (MF_GRAYED | MF_DISABLED))) send = false;
    }
    if (send && Find(window)) SendMessage(window, WM_COMMAND, a.cmd, MAKELPARAM(0, 1));
    return 1;
  }
  return 0;
}
