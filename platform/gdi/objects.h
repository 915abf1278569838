// The GDI object table: pens, brushes, fonts, bitmaps, regions, palettes and
// DCs share one table of 16-bit handles. Lookups check the kind, so a stale
// or foreign handle yields nullptr instead of another object.
#pragma once

#include <memory>
#include <new>
#include <variant>

#include "platform/gdi.h"
#include "platform/region.h"
#include "platform/surface.h"

namespace platform::gdi {

struct Dc;
class FontInstance;

struct PenObject {
  LOGPEN log{};
};

struct BrushObject {
  LOGBRUSH log{};
};

struct FontObject {
  LOGFONT log{};
  std::shared_ptr<FontInstance> instance;  // resolved on first use
};

struct BitmapObject {
  Surface surface;
  bool mono = false;
  HDC selectedInto = 0;
};

struct RegionObject {
  Region region;
};

struct PaletteObject {};

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, Dc };

struct Entry {
  std::variant<PenObject, BrushObject, FontObject, BitmapObject, RegionObject, PaletteObject, std::unique_ptr<Dc>> object;
  bool stock = false;
  int selections = 0;  // DCs this pen, brush or font is selected into
};

// Adds an object; 0 when every handle is taken.
HGDIOBJ AddObject(Entry entry);
Entry* Lookup(HGDIOBJ handle);
void RemoveObject(HGDIOBJ handle);
int LiveCount();

template <class T>
T* Get(HGDIOBJ handle) {
  Entry* e = Lookup(handle);
  return e ? std::get_if<T>(&e->object) : nullptr;
}
Dc* GetDc(HDC handle);

// Stock objects every new DC starts with.
HPEN DefaultPen();
HBRUSH DefaultBrush();
HFONT DefaultFont();
HBITMAP DefaultBitmap();  // the 1 x 1 monochrome bitmap of a fresh memory DC

// Runs `f`, turning an exhausted heap into the call's failure result, so
// no exception reaches the program.
template <class R, class F>
R NoThrow(R failure, F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return failure;
  }
}

// Colour conversions between COLORREF (red low) and pixels (blue low).
constexpr uint32_t ToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ToColorRef(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
// Nearest of black and white, as colours are drawn on monochrome bitmaps.
constexpr uint32_t ToMonoPixel(uint32_t p) {
  unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  return sum >= 384 ? 0xFFFFFF : 0;
}

}  // namespace platform::gdi
