/*
 * Draws on a bitmap in memory and turns surfaces into text, so that a test can compare pixels as
 * rows of characters. A canvas owns its device context and its bitmap and keeps the bitmap
 * selected for as long as it lives. Drawing goes through the context, while pictures read the same
 * bitmap's surface.
 */
#include "morvelo/canvas.h"

namespace morvelo::test {

std::string Picture(const platform::Surface& s, RECT r, const Legend& legend) {
  std::string out;
  for (int y = r.top; y < r.bottom; ++y) {
    if (y > r.top) out += '\n';
    for (int x = r.left; x < r.right; ++x) {
      // Surface pixels hold red in bits 16 to 23, a COLORREF holds it in the low byte: 0xFF0000
      // becomes RGB(255, 0, 0), which the default legend shows as 'r'.
      uint32_t p = s.At(x, y);
      COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      auto it = legend.find(c);
      out += it == legend.end() ? '?' : it->second;
    }
  }
  return out;
}

std::string Picture(const platform::Surface& s, const Legend& legend) {
  return Picture(s, RECT{0, 0, s.width, s.height}, legend);
}

std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) {
    if (!out.empty()) out += '\n';
    out += r;
  }
  return out;
}

Canvas::Canvas(int width, int height, COLORREF fill, bool mono) {
  dc_ = CreateCompatibleDC(0);
  bitmap_ = CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
  old_ = SelectObject(dc_, bitmap_);
  Fill(fill);
}

Canvas::~Canvas() {
  // A bitmap must not be deleted while a context has it selected, so the old one goes back first.
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

COLORREF Canvas::At(int x, int y) const { return GetPixel(dc_, x, y); }

std::vector<COLORREF> Canvas::Pixels() const {
  std::vector<COLORREF> all;
  for (int y = 0; y < surface().height; ++y)
    for (int x = 0; x < surface().width; ++x) all.push_back(At(x, y));
  return all;
}

void Canvas::Fill(COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  RECT r{0, 0, surface().width, surface().height};
  FillRect(dc_, &r, b);
  DeleteObject(b);
}

}  // namespace morvelo::test
