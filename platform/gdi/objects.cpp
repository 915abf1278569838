// The shared handle table and the stock objects.
#include "objects.h"

#include <array>
#include <cstring>

#include "dc.h"
#include "platform/gdi_surface.h"

namespace platform::gdi {
namespace {

constexpr size_t kSlots = 0x10000;

struct Table {
  std::vector<std::unique_ptr<Entry>> slots = std::vector<std::unique_ptr<Entry>>(kSlots);
  size_t next = 1;  // handles are handed out round the table so a stale one stays invalid for long
  int live = 0;
};

// Never destroyed: other layers' static objects may still delete GDI
// objects while the process exits.
Table& TheTable() {
  static Table* const table = new Table();
  return *table;
}

struct Stock {
  std::array<HGDIOBJ, 17> objects{};
  HBITMAP defaultBitmap = 0;
};

HGDIOBJ AddStock(Entry entry) {
  entry.stock = true;
  return AddObject(std::move(entry));
}

Entry SolidBrush(COLORREF c) { return Entry{BrushObject{LOGBRUSH{BS_SOLID, c, 0}}}; }
Entry Pen(UINT style, COLORREF c) { return Entry{PenObject{LOGPEN{style, POINT{1, 0}, c}}}; }
Entry Font(int height, BYTE pitchAndFamily, const char* face, int weight) {
  FontObject f;
  f.log.lfHeight = height;
  f.log.lfWeight = weight;
  f.log.lfPitchAndFamily = pitchAndFamily;
  std::strncpy(f.log.lfFaceName, face, LF_FACESIZE - 1);
  return Entry{std::move(f)};
}

Stock& TheStock() {
  static Stock stock = [] {
    Stock s;
    s.objects[WHITE_BRUSH] = AddStock(SolidBrush(RGB(255, 255, 255)));
    s.objects[LTGRAY_BRUSH] = AddStock(SolidBrush(RGB(192, 192, 192)));
    s.objects[GRAY_BRUSH] = AddStock(SolidBrush(RGB(128, 128, 128)));
    s.objects[DKGRAY_BRUSH] = AddStock(SolidBrush(RGB(64, 64, 64)));
    s.objects[BLACK_BRUSH] = AddStock(SolidBrush(RGB(0, 0, 0)));
    s.objects[NULL_BRUSH] = AddStock(Entry{BrushObject{LOGBRUSH{BS_NULL, 0, 0}}});
    s.objects[WHITE_PEN] = AddStock(Pen(PS_SOLID, RGB(255, 255, 255)));
    s.objects[BLACK_PEN] = AddStock(Pen(PS_SOLID, RGB(0, 0, 0)));
    s.objects[NULL_PEN] = AddStock(Pen(PS_NULL, 0));
    // The system font of the original display was a 16-pixel bold sans;
    // the fixed fonts a 12-pixel mono, the variable font a 12-pixel sans.
    s.objects[OEM_FIXED_FONT] = AddStock(Font(12, FIXED_PITCH | FF_MODERN, "Courier", FW_NORMAL));
    s.objects[ANSI_FIXED_FONT] = AddStock(Font(12, FIXED_PITCH | FF_MODERN, "Courier", FW_NORMAL));
    s.objects[ANSI_VAR_FONT] = AddStock(Font(12, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif", FW_NORMAL));
    s.objects[SYSTEM_FONT] = AddStock(Font(16, VARIABLE_PITCH | FF_SWISS, "System", FW_BOLD));
    s.objects[DEVICE_DEFAULT_FONT] = s.objects[SYSTEM_FONT];
    s.objects[SYSTEM_FIXED_FONT] = AddStock(Font(16, FIXED_PITCH | FF_MODERN, "Fixedsys", FW_NORMAL));
    s.objects[DEFAULT_PALETTE] = AddStock(Entry{PaletteObject{}});
    BitmapObject one;
    one.surface = Surface(1, 1, 0xFFFFFF);
    one.mono = true;
    s.defaultBitmap = AddStock(Entry{std::move(one)});
    return s;
  }();
  return stock;
}

}  // namespace

HGDIOBJ AddObject(Entry entry) {
  Table& t = TheTable();
  for (size_t tries = 0; tries < kSlots - 1; ++tries) {
    size_t h = t.next;
    t.next = t.next + 1 >= kSlots ? 1 : t.next + 1;
    if (!t.slots[h]) {
      // Stock objects are made on first use and live for the process: they
      // are not counted, so a count taken before and after some work shows
      // only what that work left behind.
      if (!entry.stock) ++t.live;
      t.slots[h] = std::make_unique<Entry>(std::move(entry));
      return static_cast<HGDIOBJ>(h);
    }
  }
  return 0;
}

Entry* Lookup(HGDIOBJ handle) {
  if (handle == 0) return nullptr;
  return TheTable().slots[handle].get();
}

void RemoveObject(HGDIOBJ handle) {
  auto& slot = TheTable().slots[handle];
  if (slot) {
    if (!slot->stock) --TheTable().live;
    slot.reset();
  }
}

int LiveCount() { return TheTable().live; }

Dc* GetDc(HDC handle) {
  auto* p = Get<std::unique_ptr<Dc>>(handle);
  return p ? p->get() : nullptr;
}

HPEN DefaultPen() { return TheStock().objects[BLACK_PEN]; }
HBRUSH DefaultBrush() { return TheStock().objects[WHITE_BRUSH]; }
HFONT DefaultFont() { return TheStock().objects[SYSTEM_FONT]; }
HBITMAP DefaultBitmap() { return TheStock().defaultBitmap; }

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= static_cast<int>(TheStock().objects.size())) return 0;
  return TheStock().objects[index];
}

BOOL DeleteObject(HGDIOBJ object) {
  Entry* e = Lookup(object);
  if (!e) return FALSE;
  if (e->stock) return TRUE;  // stock objects outlive every program
  if (std::holds_alternative<std::unique_ptr<Dc>>(e->object)) return DeleteDC(object);
  if (e->selections > 0) return FALSE;  // still selected into a DC
  RemoveObject(object);
  return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
  Entry* e = Lookup(object);
  if (!e || size < 0) return 0;
  auto give = [&](const auto& value) {
    int n = std::min<int>(size, sizeof(value));
    if (buffer) std::memcpy(buffer, &value, n);
    return buffer ? n : static_cast<int>(sizeof(value));
  };
  if (auto* p = std::get_if<PenObject>(&e->object)) return give(p->log);
  if (auto* b = std::get_if<BrushObject>(&e->object)) return give(b->log);
  if (auto* f = std::get_if<FontObject>(&e->object)) return give(f->log);
  if (auto* bm = std::get_if<BitmapObject>(&e->object)) {
    BITMAP info{};
    info.bmType = 0;
    info.bmWidth = bm->surface.width;
    info.bmHeight = bm->surface.height;
    info.bmPlanes = 1;
    info.bmBitsPixel = bm->mono ? 1 : 32;
    info.bmWidthBytes = bm->mono ? (bm->surface.width + 15) / 16 * 2 : bm->surface.width * 4;
    info.bmBits = nullptr;
    return give(info);
  }
  if (std::holds_alternative<PaletteObject>(e->object)) {
    WORD entries = 20;
    return give(entries);
  }
  return 0;
}

BOOL UnrealizeObject(HGDIOBJ object) { return Lookup(object) ? TRUE : FALSE; }

HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN log{static_cast<UINT>(style), POINT{width, 0}, color};
  return CreatePenIndirect(&log);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen || pen->lopnStyle > PS_INSIDEFRAME) return 0;
  LOGPEN log = *pen;
  if (log.lopnWidth.x < 0) log.lopnWidth.x = -log.lopnWidth.x;
  return AddObject(Entry{PenObject{log}});
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH log{BS_SOLID, color, 0};
  return CreateBrushIndirect(&log);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return 0;
  LOGBRUSH log = *brush;
  // Hatched and pattern brushes are not drawn by this painter (nothing
  // above the layer uses them): refused rather than faked.
  if (log.lbStyle != BS_SOLID && log.lbStyle != BS_NULL) return 0;
  return AddObject(Entry{BrushObject{log}});
}

namespace platform {

int LiveGdiObjectCount() { return LiveCount(); }

}  // namespace platform
