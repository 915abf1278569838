// Test helpers: a memory DC over a small bitmap, and ASCII pictures of
// surfaces (one character per colour) to compare pixels at a glance.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"

namespace morvelo::test {

// Colours in pictures; anything else shows as '?'.
using Legend = std::map<COLORREF, char>;
inline const Legend kLegend = {
    {RGB(0, 0, 0), '#'},       {RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'},   {RGB(0, 255, 0), 'g'},
    {RGB(0, 0, 255), 'b'},     {RGB(255, 255, 0), 'y'},   {RGB(0, 255, 255), 'c'}, {RGB(255, 0, 255), 'm'},
    {RGB(192, 192, 192), '-'}, {RGB(127, 127, 127), '='}, {RGB(128, 128, 128), '+'},
};

// Rows of the surface region, joined by newlines (no newline after the last).
std::string Picture(const platform::Surface& s, RECT r, const Legend& legend = kLegend);
std::string Picture(const platform::Surface& s, const Legend& legend = kLegend);
// Builds the expected picture from rows written one per argument.
std::string Rows(std::initializer_list<const char*> rows);

class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255), bool mono = false);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  platform::Surface& surface() const { return *platform::BitmapSurface(bitmap_); }
  std::string Picture(const Legend& legend = kLegend) const { return test::Picture(surface(), legend); }
  COLORREF At(int x, int y) const;
  // Every pixel, row by row.
  std::vector<COLORREF> Pixels() const;
  void Fill(COLORREF c);

 private:
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ old_ = 0;
};

// Selects an object for a scope and deletes it afterwards.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object, bool own = true) : dc_(dc), object_(object), own_(own) {
    old_ = SelectObject(dc, object);
  }
  ~Selected() {
    SelectObject(dc_, old_);
    if (own_) DeleteObject(object_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_, old_;
  bool own_;
};

}  // namespace morvelo::test
