// A small off-screen bitmap to draw on, read back as an ASCII picture
// through a legend of colours.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace velkat10::test {

// Keeps a bitmap selected into a memory DC for its whole life, so drawing calls can paint on it
// through dc() and a test can compare the result pixel by pixel or as text.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(0, 0, 255)) : width_(width), height_(height) {
    // A new memory DC holds a one-pixel monochrome bitmap, so the colour format has to come from
    // the display DC, which is not needed once both objects are made.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    dc_ = CreateCompatibleDC(screen);
    DeleteDC(screen);
    previous_ = SelectObject(dc_, bitmap_);
    Fill(background);
  }
  ~Canvas() {
    // The bitmap must be out of the DC before it is deleted, so the DC first gets back the object
    // it was created with.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  // A copy would delete the same DC and bitmap a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  void Fill(COLORREF colour) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) SetPixel(dc_, x, y, colour);
  }

  // One line a row; a colour missing from the legend shows as '?'.
  std::string Picture(const std::map<COLORREF, char>& legend) const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        auto it = legend.find(At(x, y));
        out += it == legend.end() ? '?' : it->second;
      }
      out += '\n';
    }
    return out;
  }

  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> all;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) all.push_back(At(x, y));
    return all;
  }

 private:
  int width_, height_;
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ previous_ = 0;
};

inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  // The last row ends with a line break too, as in Picture, so the two strings can compare equal.
  for (const char* r : rows) (out += r) += '\n';
  return out;
}

constexpr COLORREF kBack = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(127, 127, 127);

inline const std::map<COLORREF, char>& Legend() {
  static const std::map<COLORREF, char> legend = {
      {kBack, '.'}, {kBlack, 'K'}, {kWhite, 'W'}, {kFace, 'F'}, {kShadow, 'S'}};
  return legend;
}

}  // namespace velkat10::test
