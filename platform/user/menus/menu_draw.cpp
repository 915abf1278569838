// Laying out and drawing menus: the bar across the top of a window and the
// drop-down panels. Items show their mnemonic underlined, key texts after
// a tab right-aligned, separators as etched lines, grayed items in grey.
#include "core/edges.h"
#include "menus/menu_draw.h"
#include "menus/menu_model.h"
#include "platform/gdi.h"

namespace platform::user {
namespace {

constexpr int kBarPad = 7;        // space either side of a bar item's text
constexpr int kCheckWidth = 16;   // left column of drop-downs: the check mark
constexpr int kArrowWidth = 16;   // right column: the arrow of a cascading item
constexpr int kKeyGap = 24;       // between the longest label and the key texts
constexpr int kSeparatorHeight = 8;
constexpr int kBorder = 2;        // outline and raised edge of a drop-down

// Measures on a memory DC, so measuring leaves the screen alone.
struct Measure {
  HDC dc;
  HGDIOBJ old;
  Measure() : dc(CreateCompatibleDC(0)), old(SelectObject(dc, GetStockObject(SYSTEM_FONT))) {}
  ~Measure() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  int Width(const std::string& s) const {
    SIZE size{0, 0};
    GetTextExtentPoint(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
  }
  int Height() const {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
  }
};

// The label without its '&' marks, and where the underlined letter is.
std::string Strip(const std::string& label, int* mnemonicAt) {
  std::string out;
  if (mnemonicAt) *mnemonicAt = -1;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) {
      if (label[i + 1] != '&' && mnemonicAt && *mnemonicAt < 0) *mnemonicAt = static_cast<int>(out.size());
      ++i;
    }
    out += label[i];
  }
  return out;
}

void DrawLabel(HDC dc, int x, int y, const std::string& label, COLORREF colour) {
  int at = -1;
  const std::string text = Strip(label, &at);
  SetTextColor(dc, colour);
  TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  if (at < 0) return;
  SIZE before{0, 0}, letter{0, 0};
  GetTextExtentPoint(dc, text.c_str(), at, &before);
  GetTextExtentPoint(dc, text.c_str() + at, 1, &letter);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int uy = y + tm.tmAscent + 1;
  FillSolid(dc, RECT{x + before.cx, uy, x + before.cx + letter.cx, uy + 1}, colour);
}

void DrawCheck(HDC dc, int x, int y, COLORREF c) {
  // A small tick: down-right two steps, then up-right.
  for (int i = 0; i < 3; ++i) FillSolid(dc, RECT{x + i, y + i, x + i + 1, y + i + 3}, c);
  for (int i = 0; i < 5; ++i) FillSolid(dc, RECT{x + 3 + i, y + 1 - i, x + 4 + i, y + 4 - i}, c);
}

// The menus' text is the system font, drawn transparent; the DC gets its
// font back when the drawing is done.
struct MenuText {
  explicit MenuText(HDC target) : dc(target), old(SelectObject(target, GetStockObject(SYSTEM_FONT))) {
    SetBkMode(dc, TRANSPARENT);
    GetTextMetrics(dc, &tm);
  }
  ~MenuText() { SelectObject(dc, old); }
  MenuText(const MenuText&) = delete;
  MenuText& operator=(const MenuText&) = delete;

  HDC dc;
  HGDIOBJ old;
  TEXTMETRIC tm{};
};

// The highlight behind the item under the mouse or the keys; the colour
// of its text.
COLORREF DrawItemBackground(HDC dc, const RECT& r, const MenuItem& it, bool lit) {
  if (lit) FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
  if (it.flags & MF_GRAYED) return GetSysColor(COLOR_GRAYTEXT);
  return GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

}  // namespace

std::vector<RECT> BarItemRects(HMENU menu, const RECT& bar) {
  std::vector<RECT> rects;
  Menu* m = FindMenu(menu);
  if (!m) return rects;
  Measure measure;
  int x = bar.left;
  for (const MenuItem& it : m->items) {
    const int width = (it.flags & MF_SEPARATOR) ? kBarPad : measure.Width(Strip(MenuLabel(it.text), nullptr)) + 2 * kBarPad;
    rects.push_back(RECT{x, bar.top, x + width, bar.bottom});
    x += width;
  }
  return rects;
}

PopupLayout LayoutPopup(HMENU menu) {
  PopupLayout l;
  Menu* m = FindMenu(menu);
  if (!m) return l;
  Measure measure;
  const int itemHeight = measure.Height() + 4;
  int labelWidth = 0, keyWidth = 0;
  for (const MenuItem& it : m->items) {
    if (it.flags & MF_SEPARATOR) continue;
    labelWidth = std::max(labelWidth, measure.Width(Strip(MenuLabel(it.text), nullptr)));
    keyWidth = std::max(keyWidth, measure.Width(MenuKeyText(it.text)));
  }
  const int inner = kCheckWidth + labelWidth + (keyWidth ? kKeyGap + keyWidth : 0) + kArrowWidth;
  int y = kBorder;
  for (const MenuItem& it : m->items) {
    const int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : itemHeight;
    l.items.push_back(RECT{kBorder, y, kBorder + inner, y + h});
    y += h;
  }
  l.width = inner + 2 * kBorder;
  l.height = y + kBorder;
  l.keyRight = kBorder + inner - kArrowWidth;
  return l;
}

void DrawMenuBarItems(HMENU menu, HDC dc, const RECT& bar, int hot) {
  FillSolid(dc, bar, GetSysColor(COLOR_MENU));
  Menu* m = FindMenu(menu);
  if (!m) return;
  const std::vector<RECT> rects = BarItemRects(menu, bar);
  const MenuText text(dc);
  const TEXTMETRIC& tm = text.tm;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.flags & MF_SEPARATOR) continue;
    const RECT r = rects[i];
    const COLORREF colour = DrawItemBackground(dc, r, it, static_cast<int>(i) == hot);
    DrawLabel(dc, r.left + kBarPad, r.top + (r.bottom - r.top - tm.tmHeight) / 2, MenuLabel(it.text), colour);
  }
}

void DrawPopupItems(HMENU menu, HDC dc, int hot) {
  Menu* m = FindMenu(menu);
  if (!m) return;
  const PopupLayout l = LayoutPopup(menu);
  const RECT whole{0, 0, l.width, l.height};
  FillSolid(dc, whole, GetSysColor(COLOR_MENU));
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  Outline(dc, whole, black);
  Edge(dc, RECT{1, 1, l.width - 1, l.height - 1}, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  const MenuText text(dc);
  const TEXTMETRIC& tm = text.tm;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    const RECT r = l.items[i];
    if (it.flags & MF_SEPARATOR) {
      const int y = (r.top + r.bottom) / 2 - 1;
      HLine(dc, r.left + 1, r.right - 1, y, GetSysColor(COLOR_BTNSHADOW));
      HLine(dc, r.left + 1, r.right - 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      continue;
    }
    const COLORREF colour = DrawItemBackground(dc, r, it, static_cast<int>(i) == hot);
    const int ty = r.top + (r.bottom - r.top - tm.tmHeight) / 2;
    if (it.flags & MF_CHECKED) DrawCheck(dc, r.left + 4, r.top + (r.bottom - r.top) / 2 - 1, colour);
    DrawLabel(dc, r.left + kCheckWidth, ty, MenuLabel(it.text), colour);
    const std::string key = MenuKeyText(it.text);
    if (!key.empty()) {
      SIZE size{0, 0};
      GetTextExtentPoint(dc, key.c_str(), static_cast<int>(key.size()), &size);
      SetTextColor(dc, colour);
      TextOut(dc, l.keyRight - size.cx, ty, key.c_str(), static_cast<int>(key.size()));
    }
    if (it.flags & MF_POPUP) {
      const int cx = r.right - kArrowWidth / 2, cy = (r.top + r.bottom) / 2;
      for (int k = 0; k < 4; ++k) FillSolid(dc, RECT{cx - 2 + k, cy - 3 + k, cx - 1 + k, cy + 4 - k}, colour);
    }
  }
}

}  // namespace platform::user
