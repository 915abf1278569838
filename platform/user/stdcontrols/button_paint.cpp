// Painting of the button class in the classic look (black outlines, white
// boxes, an X in a checked box) and the 3D look (sunken boxes and rings,
// a check mark, etched group frames, embossed disabled text).
#include <algorithm>
#include <string_view>

#include "stdcontrols/button_state.h"

namespace platform::user {
namespace {

// Draws a button from its ButtonState without changing that state. PaintButton selects the
// control's font, picks a painter by type and puts the old font back afterwards. The push, check
// and radio painters fill the background, draw the frame or box, then call DrawLabel and, with the
// focus, FocusAround. The focus rectangle comes from LabelExtent, which has to get the same
// rectangle and format as DrawLabel or the dots will not fit the text. Owner-drawn buttons are
// handed to the parent instead.
constexpr int kBoxSize = 13;    // check boxes and radio buttons, as on a VGA screen
constexpr int kTextGap = 4;     // between the box and its text

// Where text goes once the control's background and box are drawn.
void DrawLabel(HWND window, HDC dc, RECT r, UINT format, bool threeD) {
  // Holds 255 characters and the terminator; a longer text is cut. LabelExtent uses the same size,
  // so what is measured matches what is drawn.
  char text[256];
  GetWindowText(window, text, sizeof text);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(window)) {
    if (threeD) {
      // Embossed: a light copy one pixel down and right under the grey.
      const COLORREF before = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
      DrawText(dc, text, -1, &shifted, format);
      SetTextColor(dc, before);
    }
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  DrawText(dc, text, -1, &r, format);
}

// The rectangle text takes when drawn with `format` in `r`.
RECT LabelExtent(HWND window, HDC dc, const RECT& r, UINT format) {
  char text[256];
  GetWindowText(window, text, sizeof text);
  RECT calc = r;
  // DT_CALCRECT only measures, so the alignment flags are taken out here and applied by hand
  // below. A text 40 wide in a rectangle of 100 is moved right by 30 when centred and by 60 when
  // right aligned.
  DrawText(dc, text, -1, &calc, (format & ~(DT_CENTER | DT_VCENTER | DT_RIGHT)) | DT_CALCRECT);
  const int w = calc.right - calc.left, h = calc.bottom - calc.top;
  RECT out{r.left, r.top, r.left + w, r.top + h};
  if (format & DT_CENTER) OffsetRect(&out, (r.right - r.left - w) / 2, 0);
  if (format & DT_RIGHT) OffsetRect(&out, r.right - r.left - w, 0);
  if (format & DT_VCENTER) OffsetRect(&out, 0, (r.bottom - r.top - h) / 2);
  return out;
}

void FocusAround(HDC dc, RECT text, const RECT& limit) {
  // One pixel of air around the text, then cut to the limit so that the dotted frame of a long
  // label stays within it.
  InflateRect(&text, 1, 1);
  IntersectRect(&text, &text, &limit);
  DrawFocusRect(dc, &text);
}

void PaintPush(HWND window, HDC dc, const ButtonState& s, DWORD type, bool threeD) {
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, ControlColors(window, dc, CTLCOLOR_BTN));
  const bool isDefault = type == BS_DEFPUSHBUTTON;
  // A default button gets a frame of 2 instead of 1. The rectangle that comes back is used for
  // both the label and the focus frame, so they follow the face when the frame changes.
  RECT face = DrawButtonFrame(dc, r, s.pushed, isDefault ? 2 : 1);
  // Set after ControlColors, so that a text colour chosen during that call does not replace the
  // button's own.
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  DrawLabel(window, dc, face, format, threeD);
  if (GetFocus() == window) FocusAround(dc, LabelExtent(window, dc, face, format), face);
}

// Describes the button in a DRAWITEMSTRUCT and lets the parent draw it. SendMessage returns only
// when the parent is done, so the local structure lives long enough. PaintButton has already
// selected the control's font into this DC.
void PaintOwnerDrawn(HWND window, HDC dc, const ButtonState& s) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = (s.pushed ? ODS_SELECTED : 0) | (GetFocus() == window ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
  item.hwndItem = window;
  item.hDC = dc;
  GetClientRect(window, &item.rcItem);
  SendMessage(GetParent(window), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
}

void DrawCheckBox(HDC dc, const RECT& box, WORD check, bool pushed, bool threeD) {
  const COLORREF inside = pushed ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
  const COLORREF mark = GetSysColor(COLOR_WINDOWTEXT);
  if (threeD) {
    DrawSunkenBorder(dc, box);
    // Inside the two pixel border a box of 13 leaves 9 x 9, so the 7 x 7 mark drawn one pixel in
    // has an even margin all round.
    const RECT in{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    FillSolid(dc, in, check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNFACE) : inside);
    if (check == BST_UNCHECKED) return;
    // A 7 x 7 check mark, grey when indeterminate.
    static const char* kTick[] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
    const COLORREF c = check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNSHADOW) : mark;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x)
        if (kTick[y][x] == '#') SetPixel(dc, in.left + 1 + x, in.top + 1 + y, c);
    return;
  }
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  // Edge with the same colour for both sides gives a plain outline.
  Edge(dc, box, frame, frame);
  if (pushed) Edge(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, frame, frame);
  // pushed counts as 0 or 1 here and makes room for the second outline: a box of 13 has an inside
  // of 11, or 9 while pressed.
  const RECT in{box.left + 1 + pushed, box.top + 1 + pushed, box.right - 1 - pushed, box.bottom - 1 - pushed};
  FillSolid(dc, in, check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
  // An indeterminate box shows only its grey filling in this look, with no X.
  if (check != BST_CHECKED) return;
  // The classic X from corner to corner.
  const int n = in.right - in.left;
  // Draws both diagonals in one pass. With n = 11 they start in opposite corners and meet at i =
  // 5, where both calls set the same pixel.
  for (int i = 0; i < n; ++i) {
    SetPixel(dc, in.left + i, in.top + i, mark);
    SetPixel(dc, in.right - 1 - i, in.top + i, mark);
  }
}

// A 12 x 12 radio button: its outer and inner rings, and the dot.
constexpr int kRadioSize = 12;
constexpr const char* kRadioOuter[kRadioSize] = {
    "....####....", "..##....##..", ".#........#.", ".#........#.", "#..........#", "#..........#",
    "#..........#", "#..........#", ".#........#.", ".#........#.", "..##....##..", "....####....",
};
constexpr const char* kRadioInner[kRadioSize] = {
    "............", "....####....", "..##....##..", "..#......#..", ".#........#.", ".#........#.",
    ".#........#.", ".#........#.", "..#......#..", "..##....##..", "....####....", "............",
};
constexpr const char* kRadioDot[kRadioSize] = {
    "............", "............", "............", "............", ".....##.....", "....####....",
    "....####....", ".....##.....", "............", "............", "............", "............",
};
constexpr const char* kRadioBigDot[kRadioSize] = {
    "............", "............", "............", ".....##.....", "....####....", "...######...",
    "...######...", "....####....", ".....##.....", "............", "............", "............",
};

// Builds the button pixel by pixel. The outer ring is tested first, then the inner ring, and what
// is left is dot or inside.
void DrawRadio(HDC dc, const RECT& box, bool checked, bool pushed, bool threeD) {
  const int top = box.top + (box.bottom - box.top - kRadioSize) / 2;
  const int left = box.left;
  const COLORREF inside = GetSysColor(pushed ? COLOR_BTNFACE : COLOR_WINDOW);
  // The classic look has no inner ring unless pressed, so it uses the larger dot.
  const char* const* dot = threeD ? kRadioDot : kRadioBigDot;
  for (int y = 0; y < kRadioSize; ++y) {
    const std::string_view outer = kRadioOuter[y];
    // Limits the row to the span between the ring's outermost pixels, so the corners outside the
    // circle keep the background. Row 0 runs from 4 to 7. Each row of the table has a '#', so the
    // search does not fail.
    const int first = static_cast<int>(outer.find('#')), last = static_cast<int>(outer.rfind('#'));
    for (int x = first; x <= last; ++x) {
      // Light from the upper left: the rings are dark above the diagonal.
      const bool upperLeft = x + y < kRadioSize - 1;
      COLORREF c;
      // When neither pressed nor 3D, an inner ring pixel matches none of the ring cases and gets
      // the inside colour, so only one ring shows.
      if (outer[static_cast<size_t>(x)] == '#')
        c = threeD ? GetSysColor(upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_WINDOWFRAME);
      else if (kRadioInner[y][x] == '#' && threeD)
        c = GetSysColor(upperLeft ? COLOR_WINDOWFRAME : COLOR_BTNFACE);
      else if (kRadioInner[y][x] == '#' && pushed)
        c = GetSysColor(COLOR_WINDOWFRAME);
      else
        c = (checked && dot[y][x] == '#') ? GetSysColor(COLOR_WINDOWTEXT) : inside;
      SetPixel(dc, left + x, top + y, c);
    }
  }
}

void PaintCheckOrRadio(HWND window, HDC dc, const ButtonState& s, DWORD type, bool threeD) {
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, ControlColors(window, dc, CTLCOLOR_BTN));
  const bool leftText = (GetWindowLong(window, GWL_STYLE) & BS_LEFTTEXT) != 0;
  // The box shrinks with a control lower than 13 pixels. In one 20 high it keeps 13 and starts at
  // row 3.
  const int size = std::min<int>(kBoxSize, r.bottom - r.top);
  const int top = r.top + (r.bottom - r.top - size) / 2;
  // BS_LEFTTEXT puts the box at the right edge, and the text then takes the space to its left,
  // with the same gap.
  const RECT box = leftText ? RECT{r.right - size, top, r.right, top + size} : RECT{r.left, top, r.left + size, top + size};
  if (IsRadioType(type)) DrawRadio(dc, box, s.check != BST_UNCHECKED, s.pushed, threeD);
  else DrawCheckBox(dc, box, s.check, s.pushed, threeD);
  RECT text = leftText ? RECT{r.left, r.top, box.left - kTextGap, r.bottom} : RECT{box.right + kTextGap, r.top, r.right, r.bottom};
  const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  DrawLabel(window, dc, text, format, threeD);
  // Limited to the whole client area and not to the text rectangle, so the frame can reach a pixel
  // into the gap beside the box.
  if (GetFocus() == window) FocusAround(dc, LabelExtent(window, dc, text, format), r);
}

void PaintGroupBox(HWND window, HDC dc, bool threeD) {
  RECT r;
  GetClientRect(window, &r);
  // Kept for the caption, which needs the same background further down.
  const HBRUSH brush = ControlColors(window, dc, CTLCOLOR_BTN);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // The frame's top line runs through the middle of the caption: a font 16 high puts it at row 8.
  const int lineY = r.top + tm.tmHeight / 2;
  const RECT frame{r.left, lineY, r.right, r.bottom};
  if (threeD) {
    // Etched: a shadow line with a light one beside it.
    Edge(dc, RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1}, GetSysColor(COLOR_BTNSHADOW),
         GetSysColor(COLOR_BTNSHADOW));
    Edge(dc, RECT{frame.left + 1, frame.top + 1, frame.right, frame.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT),
         GetSysColor(COLOR_BTNHIGHLIGHT));
  } else {
    const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    Edge(dc, frame, black, black);
  }
  char text[256];
  // Without a caption the top line stays unbroken.
  if (GetWindowText(window, text, sizeof text) == 0) return;
  // The caption interrupts the top line on the dialog's background.
  RECT area{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
  RECT label = LabelExtent(window, dc, area, DT_LEFT | DT_SINGLELINE);
  label.left -= 2;
  label.right += 2;
  // Has to come after the frame, to wipe out the line behind the caption plus two pixels on each
  // side, and before the label, which it would cover. The rest of the group box is not filled.
  FillRect(dc, &label, brush);
  DrawLabel(window, dc, area, DT_LEFT | DT_SINGLELINE, threeD);
}

}  // namespace

void PaintButton(HWND window, HDC dc, const ButtonState& s) {
  const DWORD type = ButtonType(window);
  const bool threeD = HasThreeDLook(window);
  // The font must be in the DC before a painter runs, because the label measurements and the group
  // box's line position depend on it.
  const HGDIOBJ oldFont = SelectControlFont(dc, s.font);
  switch (type) {
    case BS_OWNERDRAW: PaintOwnerDrawn(window, dc, s); break;
    case BS_GROUPBOX: PaintGroupBox(window, dc, threeD); break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: PaintCheckOrRadio(window, dc, s, type, threeD); break;
    // Push buttons, and any type not listed above, are drawn as push buttons.
    default: PaintPush(window, dc, s, type, threeD); break;
  }
  SelectObject(dc, oldFont);
}

}  // namespace platform::user
