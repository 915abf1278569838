// Painting of the edit control: the text scrolled by its offset, the
// selection in the highlight colours while the control has the focus, the
// caret, and the border (sunken in the 3D look).
#include <algorithm>

#include "stdcontrols/edit_state.h"

namespace platform::user {
namespace {

constexpr int kMargin = 2;  // between the border and the first character

std::string Shown(const EditState& s) {
  return s.password ? std::string(s.text.size(), s.password) : s.text;
}

bool ThreeDBorder(HWND window) { return (EditStyle(window) & WS_BORDER) && HasThreeDLook(window); }

}  // namespace

EditMetrics::EditMetrics(HWND window, const EditState& state) : shown_(Shown(state)), offset_(state.offset) {
  dc_ = CreateCompatibleDC(0);
  oldFont_ = SelectControlFont(dc_, state.font);
  TEXTMETRIC tm;
  GetTextMetrics(dc_, &tm);
  height_ = tm.tmHeight;
  RECT r;
  GetClientRect(window, &r);
  clientWidth_ = r.right;
  clientHeight_ = r.bottom;
  // The 3D look takes a pixel of the client area for its inner ring.
  if (ThreeDBorder(window)) inset_ = 1;
}

EditMetrics::~EditMetrics() {
  SelectObject(dc_, oldFont_);
  DeleteDC(dc_);
}

int EditMetrics::Width(int count) const {
  count = std::clamp(count, 0, static_cast<int>(shown_.size()));
  if (count == 0) return 0;
  SIZE size{};
  GetTextExtentPoint(dc_, shown_.data(), count, &size);
  return size.cx;
}

int EditMetrics::TextLeft() const { return inset_ + kMargin; }

int EditMetrics::TextTop() const { return inset_ + std::max(0, (clientHeight_ - 2 * inset_ - height_) / 2); }

int EditMetrics::PositionAt(int x) const {
  const int target = x - TextLeft() + offset_;
  int previous = 0;
  for (int i = 1; i <= static_cast<int>(shown_.size()); ++i) {
    const int w = Width(i);
    if (w >= target) return (target - previous < w - target) ? i - 1 : i;
    previous = w;
  }
  return static_cast<int>(shown_.size());
}

void ScrollCaretIntoView(HWND window, EditState& s) {
  if (!(EditStyle(window) & ES_AUTOHSCROLL)) {
    s.offset = 0;
    return;
  }
  const EditMetrics m(window, s);
  const int visible = std::max(1, m.ClientWidth() - 2 * m.TextLeft());
  const int caretX = m.Width(s.caret);
  const int textWidth = m.Width(static_cast<int>(s.text.size()));
  if (caretX - s.offset > visible) {
    // Past the right edge: a third of the width opens up for typing on.
    s.offset = caretX - visible * 2 / 3;
  } else if (caretX < s.offset) {
    s.offset = std::max(0, caretX - visible / 3);
  }
  // No blank beyond the end while the text could fill the width.
  s.offset = std::clamp(s.offset, 0, std::max(0, std::max(textWidth - visible, caretX - visible)));
}

void PaintEdit(HWND window, HDC dc, const EditState& s) {
  RECT r;
  GetClientRect(window, &r);
  const bool threeD = ThreeDBorder(window);
  const HBRUSH brush = ControlColors(window, dc, CTLCOLOR_EDIT);
  FillRect(dc, &r, brush);
  if (threeD) {
    Edge(dc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
    IntersectClipRect(dc, 1, 1, r.right - 1, r.bottom - 1);
  }
  const COLORREF textColor = IsWindowEnabled(window) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  const EditMetrics m(window, s);
  const HGDIOBJ oldFont = SelectControlFont(dc, s.font);
  const std::string shown = Shown(s);
  const int x0 = m.TextLeft() - s.offset, y = m.TextTop();
  const bool focused = GetFocus() == window;
  const bool showSelection = (focused || (EditStyle(window) & ES_NOHIDESEL)) && s.SelStart() != s.SelEnd();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor);
  TextOut(dc, x0, y, shown.data(), static_cast<int>(shown.size()));
  if (showSelection) {
    const int a = s.SelStart(), b = s.SelEnd();
    const RECT sel{x0 + m.Width(a), y, x0 + m.Width(b), y + m.Height()};
    FillSolid(dc, sel, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOut(dc, sel.left, y, shown.data() + a, b - a);
  }
  if (focused) {
    const int cx = x0 + m.Width(s.caret);
    PatBlt(dc, cx, y, 1, m.Height(), DSTINVERT);
  }
  SelectObject(dc, oldFont);
}

}  // namespace platform::user
