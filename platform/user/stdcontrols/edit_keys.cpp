// Editing in the edit control: typing over the selection, Backspace and
// Delete, caret moves by character, word and line end (with Shift they
// stretch the selection), and selecting with the mouse.
#include <algorithm>
#include <cctype>

#include "stdcontrols/edit_state.h"

namespace platform::user {
namespace {

// Turns keys, characters and mouse messages into changes of the caret, the anchor and the text;
// equal anchor and caret mean no selection. Pure caret moves end in MoveCaret and notify nobody,
// while edits go through DeleteRange or ReplaceSelection to EditChanged, which tells the parent.
// The read-only style is checked by the key and character handlers, not by ReplaceSelection.
// Callers must keep the EditState alive, since a notification can destroy the window.
bool Shift() { return GetKeyState(VK_SHIFT) < 0; }
bool Control() { return GetKeyState(VK_CONTROL) < 0; }

// The cast matters: isalnum is undefined for the negative values a signed char gives above 0x7F.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Skips separators first, then the word before them. In "one two", position 7 goes to 4, and 4
// goes to 0.
int WordLeft(const std::string& t, int from) {
  int i = from;
  while (i > 0 && !IsWordChar(t[static_cast<size_t>(i - 1)])) --i;
  while (i > 0 && IsWordChar(t[static_cast<size_t>(i - 1)])) --i;
  return i;
}

// Skips the rest of the word, then the separators, to land on the next word's start: in "one
// two", 0 goes to 5.
int WordRight(const std::string& t, int from) {
  const int n = static_cast<int>(t.size());
  int i = from;
  while (i < n && IsWordChar(t[static_cast<size_t>(i)])) ++i;
  while (i < n && !IsWordChar(t[static_cast<size_t>(i)])) ++i;
  return i;
}

// Callers may pass one step too far, such as -1 for Left at the start, because the target is
// clamped here. Without extend the anchor follows and the selection ends.
void MoveCaret(HWND window, EditState& s, int to, bool extend) {
  to = std::clamp(to, 0, static_cast<int>(s.text.size()));
  s.caret = to;
  if (!extend) s.anchor = to;
  ScrollCaretIntoView(window, s);
  InvalidateRect(window, nullptr, FALSE);
}

// Beeps when it answers true, so call it only when an edit is about to be refused.
bool ReadOnly(HWND window) {
  if (EditStyle(window) & ES_READONLY) {
    MessageBeep(0);
    return true;
  }
  return false;
}

// Needs from <= to, both inside the text. An empty range returns early and so sends no EN_CHANGE.
void DeleteRange(HWND window, EditState& s, int from, int to) {
  if (from == to) return;
  s.text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  s.anchor = s.caret = from;
  EditChanged(window, s);
}

}  // namespace

bool IsComboEdit(HWND window) { return IsClass(GetParent(window), "combobox"); }

void EditChanged(HWND window, EditState& s) {
  s.modified = true;
  ScrollCaretIntoView(window, s);
  InvalidateRect(window, nullptr, FALSE);
  NotifyParent(window, EN_UPDATE);
  // The EN_UPDATE handler may have destroyed the window.
  if (IsWindow(window)) NotifyParent(window, EN_CHANGE);
}

bool ReplaceSelection(HWND window, EditState& s, std::string insert, bool typed) {
  const DWORD style = EditStyle(window);
  if (style & ES_UPPERCASE)
    for (char& c : insert) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (style & ES_LOWERCASE)
    for (char& c : insert) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int a = s.SelStart(), b = s.SelEnd();
  // Characters about to be replaced make room: limit 10, 9 characters and 3 selected leave 10 - 6
  // = 4. It turns negative when SetText stored more than the limit, hence the max with 0 below.
  const int room = s.limit - (static_cast<int>(s.text.size()) - (b - a));
  bool cut = false;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(static_cast<size_t>(std::max(0, room)));
    cut = true;
  }
  std::string next = s.text;
  next.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), insert);
  if (typed && !(style & ES_AUTOHSCROLL) && !insert.empty()) {
    // Without automatic scrolling the text may not outgrow the box.
    EditState probe = s;
    // The result is measured on a copy, so a refused character leaves the text, selection and
    // offset untouched.
    probe.text = next;
    probe.offset = 0;
    const EditMetrics m(window, probe);
    if (m.Width(static_cast<int>(next.size())) > m.ClientWidth() - 2 * m.TextLeft()) {
      NotifyParent(window, EN_MAXTEXT);
      return false;
    }
  }
  // Text cut to the limit still goes in after this notice, unlike text that is too wide, which is
  // refused whole.
  if (cut) NotifyParent(window, EN_MAXTEXT);
  if (!IsWindow(window)) return false;
  // An empty insert over a selection is still a change, because it deletes the selected text.
  if (insert.empty() && a == b) return false;
  s.text = std::move(next);
  s.anchor = s.caret = a + static_cast<int>(insert.size());
  EditChanged(window, s);
  return true;
}

LRESULT EditKeyDown(HWND window, EditState& s, WPARAM key) {
  if (IsComboEdit(window) && (key == VK_UP || key == VK_DOWN || key == VK_F4 || key == VK_PRIOR ||
                              key == VK_NEXT || key == VK_RETURN || key == VK_ESCAPE)) {
    // The combo box works its list with these.
    return SendMessage(GetParent(window), WM_KEYDOWN, key, 0);
  }
  const int n = static_cast<int>(s.text.size());
  switch (key) {
    case VK_LEFT:
      // A plain arrow key first collapses the selection to its near end: with 2 to 5 selected,
      // Left goes to 2 and Right to 5.
      if (!Shift() && s.anchor != s.caret) MoveCaret(window, s, s.SelStart(), false);
      else MoveCaret(window, s, Control() ? WordLeft(s.text, s.caret) : s.caret - 1, Shift());
      return 0;
    case VK_RIGHT:
      if (!Shift() && s.anchor != s.caret) MoveCaret(window, s, s.SelEnd(), false);
      else MoveCaret(window, s, Control() ? WordRight(s.text, s.caret) : s.caret + 1, Shift());
      return 0;
    case VK_HOME: MoveCaret(window, s, 0, Shift()); return 0;
    case VK_END: MoveCaret(window, s, n, Shift()); return 0;
    case VK_DELETE:
      if (ReadOnly(window)) return 0;
      if (s.anchor != s.caret) DeleteRange(window, s, s.SelStart(), s.SelEnd());
      else if (s.caret < n) DeleteRange(window, s, s.caret, s.caret + 1);
      return 0;
    default: return 0;
  }
}

LRESULT EditChar(HWND window, EditState& s, WPARAM character) {
  const unsigned char c = static_cast<unsigned char>(character);
  if (c == '\b') {
    if (ReadOnly(window)) return 0;
    if (s.anchor != s.caret) DeleteRange(window, s, s.SelStart(), s.SelEnd());
    else if (s.caret > 0) DeleteRange(window, s, s.caret - 1, s.caret);
    return 0;
  }
  // Control characters (Return, Escape, Tab, Ctrl+letters) type nothing.
  if (c < 0x20 || c == 0x7F) return 0;
  if (ReadOnly(window)) return 0;
  ReplaceSelection(window, s, std::string(1, static_cast<char>(c)), true);
  return 0;
}

LRESULT EditMouse(HWND window, EditState& s, UINT message, WPARAM keys, POINT at) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      if (GetFocus() != window) SetFocus(window);
      // Handlers that run during the focus change may destroy the window or move the focus
      // elsewhere; capturing the mouse would then be wrong.
      if (!IsWindow(window) || GetFocus() != window) return 0;
      const EditMetrics m(window, s);
      MoveCaret(window, s, m.PositionAt(at.x), (keys & MK_SHIFT) != 0);
      SetCapture(window);
      s.tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.tracking) {
        // Measured anew for each move, because EditMetrics copies the offset and MoveCaret may
        // have scrolled the text.
        const EditMetrics m(window, s);
        MoveCaret(window, s, m.PositionAt(at.x), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.tracking) {
        s.tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // The word under the mouse.
      const EditMetrics m(window, s);
      const int at0 = m.PositionAt(at.x);
      // Both ends grow from the boundary under the mouse: in "foo bar", 5 gives 4 to 7. Between
      // two separators they stay equal and nothing is selected.
      int from = at0, to = at0;
      while (from > 0 && IsWordChar(s.text[static_cast<size_t>(from - 1)])) --from;
      while (to < static_cast<int>(s.text.size()) && IsWordChar(s.text[static_cast<size_t>(to)])) ++to;
      s.anchor = from;
      MoveCaret(window, s, to, true);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace platform::user
