// Dialog units: a quarter of the dialog font's average character width
// across and an eighth of its height down. The average is taken over the
// 52 letters, as the original's dialog manager measured proportional
// fonts; a fixed-pitch font gives its one width.
#include <algorithm>

#include "dialogs/dialog_state.h"

namespace platform::user {

int MulDivRound(int value, int numerator, int denominator) {
  const long long p = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(p >= 0 ? (p + half) / denominator : -((-p + half) / denominator));
}

SIZE FontBaseUnits(HFONT font) {
  const HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ old = SelectControlFont(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int width = tm.tmAveCharWidth;
  // TMPF_FIXED_PITCH set means a variable pitch (the bit's old sense).
  if (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint(dc, kLetters, 52, &extent);
    width = (extent.cx / 26 + 1) / 2;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{std::max(1, width), std::max(1, tm.tmHeight)};
}

size_t TemplateSize(const uint8_t* bytes, size_t limit) {
  if (!bytes || limit < 13) return 0;
  size_t at = 0;
  auto skipString = [&] {
    while (at < limit && bytes[at]) ++at;
    at = std::min(limit, at + 1);
  };
  auto skipNameOrOrdinal = [&] {
    if (at < limit && bytes[at] == 0xFF) at = std::min(limit, at + 3);
    else skipString();
  };
  const DWORD style = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                      (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
  const int count = bytes[4];
  at = 5 + 8;
  skipNameOrOrdinal();  // menu
  skipString();         // class
  skipString();         // caption
  if (style & DS_SETFONT) {
    at = std::min(limit, at + 2);
    skipString();
  }
  for (int i = 0; i < count && at < limit; ++i) {
    at = std::min(limit, at + 8 + 2 + 4);
    if (at < limit && (bytes[at] & 0x80)) ++at;
    else skipString();
    skipNameOrOrdinal();
    if (at < limit) at = std::min(limit, at + 1 + bytes[at]);
  }
  return std::min(at, limit);
}

}  // namespace platform::user

using namespace platform::user;

LONG WINAPI GetDialogBaseUnits() {
  const SIZE units = FontBaseUnits(0);
  return MAKELONG(units.cx, units.cy);
}

BOOL WINAPI MapDialogRect(HWND dialog, RECT* rect) {
  auto s = DialogStateOf(dialog);
  if (!s || !rect) return FALSE;
  rect->left = MulDivRound(rect->left, s->baseX, 4);
  rect->right = MulDivRound(rect->right, s->baseX, 4);
  rect->top = MulDivRound(rect->top, s->baseY, 8);
  rect->bottom = MulDivRound(rect->bottom, s->baseY, 8);
  return TRUE;
}
