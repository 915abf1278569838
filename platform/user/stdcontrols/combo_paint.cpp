// The combo box's field and arrow button. Classic look: a black-outlined
// white field with the button joined to it (a drop-down list), or an
// outlined edit, a gap and a separate button (a drop-down). 3D look: one
// sunken border around the field and a raised button inside it.
#include <algorithm>
#include <string>

#include "stdcontrols/combo_state.h"

namespace platform::user {
namespace {

constexpr int kGap = 3;  // between a classic drop-down's edit and its button

// The frame gets a black outline only in the classic look; in the 3D look the sunken border around
// the whole control already encloses the button. The arrow and bar are placed relative to the face
// rectangle that DrawButtonFrame returns.
void DrawDropButton(HDC dc, const RECT& r, bool pressed, bool threeD, bool enabled) {
  const RECT face = DrawButtonFrame(dc, r, pressed, threeD ? 0 : 1, false);
  RECT glyph = face;
  // A pressed face reaches two pixels further right and down than a raised one, so its centre lies
  // one pixel off. Moving it back keeps the arrow's column: on a 16-pixel button at 0 the raised
  // face 2..14 centres on 8, the pressed one 2..16 on 9, and after the shift on 8 again.
  if (pressed) OffsetRect(&glyph, -1, -1);
  const COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // The arrow with a bar under it.
  const int h = glyph.bottom - glyph.top;
  RECT arrow{glyph.left, glyph.top, glyph.right, glyph.bottom - h / 5};
  DrawArrow(dc, arrow, Arrow::Down, c);
  const int w = glyph.right - glyph.left;
  // Repeats DrawArrow's centre and size formula to put the bar just below the arrow. For a 12 by
  // 12 glyph at 0 the arrow box is 10 high, the arrow fills rows 4 to 6 and the bar lies on row 8,
  // as wide as the arrow's base. A change to DrawArrow's proportions has to be made here too.
  const int barY = arrow.top + (arrow.bottom - arrow.top) / 2 + std::max(2, (std::min(w, h) + 2) / 4) / 2 + 2;
  const int half = std::max(2, (std::min(w, h) + 2) / 4);
  HLine(dc, glyph.left + w / 2 - half + 1, glyph.left + w / 2 + half, barY, c);
}

}  // namespace

// Worked out afresh from the client area and the current look on each call, so painting, mouse
// hits and the edit's position agree. The gap stays empty except in the classic look with an edit.
ComboLayout LayoutCombo(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  ComboLayout l;
  l.threeD = HasThreeDLook(window);
  const int bw = GetSystemMetrics(SM_CXVSCROLL);
  if (l.threeD) {
    l.frame = r;
    const RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    // In a narrow window the button stops at the inner left edge and the field shrinks to nothing.
    l.button = RECT{std::max(inner.left, inner.right - bw + 1), inner.top, inner.right, inner.bottom};
    l.field = RECT{inner.left, inner.top, l.button.left, inner.bottom};
    return l;
  }
  l.button = RECT{std::max(r.left, r.right - bw), r.top, r.right, r.bottom};
  if (HasEdit(window)) {
    // With a client width of 100 and a 16-pixel scroll bar, the button spans 84..100, the gap
    // 81..84 and the frame 0..81.
    l.gap = RECT{std::max(r.left, l.button.left - kGap), r.top, l.button.left, r.bottom};
    l.frame = RECT{r.left, r.top, l.gap.left, r.bottom};
  } else {
    // The button's left outline is the field's right edge.
    l.frame = RECT{r.left, r.top, l.button.left + 1, r.bottom};
  }
  l.field = RECT{l.frame.left + 1, l.frame.top + 1, l.frame.right - 1, l.frame.bottom - 1};
  return l;
}

void PlaceEdit(HWND window, const ComboState& s) {
  if (!s.edit || !IsWindow(s.edit)) return;
  const ComboLayout l = LayoutCombo(window);
  RECT now;
  GetWindowRect(s.edit, &now);
  POINT at{now.left, now.top};
  // GetWindowRect answers in screen coordinates, while the layout and MoveWindow use the combo
  // box's client coordinates.
  ScreenToClient(window, &at);
  const int w = l.field.right - l.field.left, h = l.field.bottom - l.field.top;
  // An edit already in place is left alone, which spares it a repaint.
  if (at.x != l.field.left || at.y != l.field.top || now.right - now.left != w || now.bottom - now.top != h)
    MoveWindow(s.edit, l.field.left, l.field.top, w, h, TRUE);
}

void PaintCombo(HWND window, HDC dc, const ComboState& s) {
  const ComboLayout l = LayoutCombo(window);
  const bool enabled = IsWindowEnabled(window) != 0;
  if (l.threeD) {
    DrawSunkenBorder(dc, l.frame);
  } else {
    const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    Edge(dc, l.frame, black, black);
    if (!IsRectEmpty(&l.gap)) FillRect(dc, &l.gap, ControlColors(window, dc, CTLCOLOR_BTN));
  }
  DrawDropButton(dc, l.button, s.buttonDown, l.threeD, enabled);
  if (s.edit) return;  // the edit paints its field
  // Asked for after the gap's brush, because each request lets the parent set the DC's colours;
  // the text colour read below must be the field's.
  const HBRUSH brush = ControlColors(window, dc, CTLCOLOR_EDIT);
  FillRect(dc, &l.field, brush);
  const int sel = ComboSelection(s);
  const bool focused = GetFocus() == window && !s.dropped;
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  RECT inner = l.field;
  InflateRect(&inner, -1, -1);
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_COMBOBOX;
    d.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    // With nothing selected, -1 becomes the largest UINT, and the item data is left 0.
    d.itemID = static_cast<UINT>(sel);
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    d.hwndItem = window;
    d.hDC = dc;
    d.rcItem = inner;
    d.itemData = sel >= 0 ? static_cast<DWORD>(SendMessage(s.list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
    SendMessage(GetParent(window), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
    return;
  }
  const COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  if (focused) FillSolid(dc, inner, GetSysColor(COLOR_HIGHLIGHT));
  if (sel >= 0) {
    const LRESULT len = SendMessage(s.list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    // One byte more for the terminating null; an error length of -1 counts as 0.
    std::string item(static_cast<size_t>(std::max<LRESULT>(0, len)) + 1, '\0');
    SendMessage(s.list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item.data()));
    const HGDIOBJ oldFont = SelectControlFont(dc, s.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT t{inner.left + 1, inner.top, inner.right, inner.bottom};
    DrawText(dc, item.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
  }
  // Drawn last because it inverts pixels of the finished highlight and text.
  if (focused) DrawFocusRect(dc, &inner);
}

}  // namespace platform::user
