// The single-line edit control's state and the pieces its procedure,
// keyboard, mouse and painting share.
#pragma once

#include <string>

#include "stdcontrols/controls.h"

namespace platform::user {

struct EditState {
  std::string text;
  int anchor = 0;  // where the selection started
  int caret = 0;   // where it ends: the caret
  int offset = 0;  // pixels scrolled off to the left
  int limit = 30000;  // the original's default for a single-line edit
  bool modified = false;
  bool tracking = false;  // selecting with the mouse
  HFONT font = 0;
  char password = 0;  // shown instead of each character (ES_PASSWORD)
  int SelStart() const { return std::min(anchor, caret); }
  int SelEnd() const { return std::max(anchor, caret); }
};

inline DWORD EditStyle(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

// Text measured in the control's font, masked for passwords.
class EditMetrics {
 public:
  EditMetrics(HWND window, const EditState& state);
  ~EditMetrics();
  EditMetrics(const EditMetrics&) = delete;
  EditMetrics& operator=(const EditMetrics&) = delete;
  // Width of the first `count` characters.
  int Width(int count) const;
  int Height() const { return height_; }
  // The character boundary nearest to client x.
  int PositionAt(int x) const;
  int TextLeft() const;  // client x of the first character when not scrolled
  int TextTop() const;
  int ClientWidth() const { return clientWidth_; }

 private:
  HDC dc_ = 0;
  HGDIOBJ oldFont_ = 0;
  std::string shown_;
  int height_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int offset_ = 0;
  int inset_ = 0;
};

// Scrolls so the caret shows (only with ES_AUTOHSCROLL; without it the
// text never moves).
void ScrollCaretIntoView(HWND window, EditState& s);
void PaintEdit(HWND window, HDC dc, const EditState& s);
// Replaces the selection with `insert` as typing does: case conversion,
// the length limit, and without ES_AUTOHSCROLL the control's width.
// Sends EN_UPDATE and EN_CHANGE when the text changed. False when
// nothing could go in.
bool ReplaceSelection(HWND window, EditState& s, std::string insert, bool typed);
// After a text change: repaint, EN_UPDATE, EN_CHANGE.
void EditChanged(HWND window, EditState& s);
LRESULT EditKeyDown(HWND window, EditState& s, WPARAM key);
LRESULT EditChar(HWND window, EditState& s, WPARAM character);
LRESULT EditMouse(HWND window, EditState& s, UINT message, WPARAM keys, POINT at);
bool IsComboEdit(HWND window);

}  // namespace platform::user
