// Moving through a dialog's controls: the dialog order (the template's,
// then controls made later), tab stops, groups (from a WS_GROUP control to
// the next one), focus as the dialog keyboard gives it, and the thick
// border of the push button that Return presses.
#include <algorithm>

#include "dialogs/dialog_state.h"

namespace platform::user {
namespace {

DWORD StyleOf(HWND w) { return static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)); }

// The control's own bits: a dialog not shown yet still has its tab order.
bool Usable(HWND w) { return (StyleOf(w) & WS_VISIBLE) && !(StyleOf(w) & WS_DISABLED); }

// The control of `parent` that holds `window` (a combo box for its edit).
HWND ItemHolding(HWND parent, HWND window) {
  // The climb ends at the first window that is no child, so a window outside parent, or parent
  // itself, gives 0.
  HWND w = window;
  while (w && (StyleOf(w) & WS_CHILD) && GetParent(w) != parent) w = GetParent(w);
  return w && GetParent(w) == parent ? w : 0;
}

int IndexOf(const std::vector<HWND>& items, HWND w) {
  const auto it = std::find(items.begin(), items.end(), w);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

bool IsPushButton(HWND w) {
  return w && (SendMessage(w, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

}  // namespace

// Controls from the template come first, less those destroyed or moved to another parent, then the
// remaining children in Z order. For a window without dialog state that is plain Z order. The
// result is a copy, so callers can send messages that create or destroy controls while they go
// through it.
std::vector<HWND> DialogItems(HWND parent) {
  std::vector<HWND> items;
  if (auto s = DialogStateOf(parent)) {
    for (HWND c : s->items)
      if (IsWindow(c) && GetParent(c) == parent) items.push_back(c);
  }
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (std::find(items.begin(), items.end(), c) == items.end()) items.push_back(c);
  return items;
}

// With WS_GROUP on items 0 and 3 of five, a control at index 2 gives items 0 to 2. If no item
// before it has WS_GROUP, the group starts at index 0. A control outside parent gives an empty
// list.
std::vector<HWND> GroupOf(HWND parent, HWND control) {
  const std::vector<HWND> items = DialogItems(parent);
  const int at = IndexOf(items, ItemHolding(parent, control));
  if (at < 0) return {};
  int first = at;
  while (first > 0 && !(StyleOf(items[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  // Starts one past the control, since its own WS_GROUP opens the group and must not end it.
  int end = at + 1;
  while (end < static_cast<int>(items.size()) && !(StyleOf(items[static_cast<size_t>(end)]) & WS_GROUP)) ++end;
  return std::vector<HWND>(items.begin() + first, items.begin() + end);
}

void DialogSetFocus(HWND dialog, HWND control) {
  (void)dialog;
  if (!control || !IsWindow(control)) return;
  // Selects an edit control's text before it gets the focus, so that typing replaces the old
  // content.
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  SetFocus(control);
}

// Gives the thick border to one button: the newly focused push button, or else the default one
// named by DM_GETDEFID. If neither exists, target is 0 and the buttons that have the border lose
// it.
void CheckDefPushButton(HWND dialog, HWND oldFocus, HWND newFocus) {
  (void)oldFocus;
  if (!dialog || !IsDialog(dialog)) return;
  const bool newIsPush = newFocus && IsChild(dialog, newFocus) && IsPushButton(newFocus);
  HWND target = newFocus;
  if (!newIsPush) {
    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    target = HIWORD(static_cast<uintptr_t>(def)) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(static_cast<uintptr_t>(def))) : 0;
  }
  for (HWND c : DialogItems(dialog)) {
    if (!IsClass(c, "button")) continue;
    const LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    // Only buttons whose state differs from the wanted one get a message, which spares the others
    // a redraw.
    if ((code & DLGC_DEFPUSHBUTTON) && c != target) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    else if ((code & DLGC_UNDEFPUSHBUTTON) && c == target) SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

}  // namespace platform::user

using namespace platform::user;

// If no control can take the focus, the argument comes back unchanged, which is 0 when there was
// no starting point.
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> items = DialogItems(dialog);
  const int n = static_cast<int>(items.size());
  if (n == 0) return 0;
  const int at = control ? IndexOf(items, ItemHolding(dialog, control)) : -1;
  // Runs up to n, so the starting control is tried last and is found again when it is the sole tab
  // stop. The second + n keeps the index positive: going back from 0 among 5 gives -1, then 4.
  for (int k = 1; k <= n; ++k) {
    int i;
    if (at < 0) i = previous ? n - k : k - 1;
    else i = ((at + (previous ? -k : k)) % n + n) % n;
    const HWND c = items[static_cast<size_t>(i)];
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  return control;
}

// Wraps inside the group and does not look at WS_TABSTOP. A control outside the dialog is returned
// as it came.
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> group = GroupOf(dialog, control);
  const int n = static_cast<int>(group.size());
  const int at = IndexOf(group, ItemHolding(dialog, control));
  if (at < 0) return control;
  for (int k = 1; k < n; ++k) {
    const int i = ((at + (previous ? -k : k)) % n + n) % n;
    if (Usable(group[static_cast<size_t>(i)])) return group[static_cast<size_t>(i)];
  }
  // Nothing else in the group is usable, so the answer is the starting control, or the one that
  // contains it.
  return ItemHolding(dialog, control);
}
