// Icons: a monochrome AND mask and a colour picture, drawn by masking the
// screen and then XOR-ing the picture in, as the original did. The system
// icons (application, hand, question, exclamation, asterisk) are drawn here
// at 32 x 32.
#include <cmath>
#include <map>

#include "core/wm.h"
#include "core/wm_state.h"
#include "platform/gdi.h"
#include "platform/gdi_surface.h"

namespace platform::user {
namespace {

using Icons = IconTable;
Icons& TheIcons() { return Wm().icons; }

// Pixel colours as the painter stores them (0x00RRGGBB).
constexpr uint32_t Px(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Moves the pixels of both surfaces into new GDI bitmaps that the icon table then owns. The size
// comes from `colour`, so `mask` must have the same one. Each failure path deletes both bitmaps
// and returns 0.
HICON Store(Surface mask, Surface colour) {
  Icon icon;
  icon.width = colour.width;
  icon.height = colour.height;
  icon.mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
  icon.colour = CreateBitmap(icon.width, icon.height, 1, 32, nullptr);
  Surface* m = BitmapSurface(icon.mask);
  Surface* c = BitmapSurface(icon.colour);
  if (!m || !c || m->width != icon.width || c->width != icon.width) {
    DeleteObject(icon.mask);
    DeleteObject(icon.colour);
    return 0;
  }
  m->pixels = std::move(mask.pixels);
  c->pixels = std::move(colour.pixels);
  Icons& all = TheIcons();
  // Handles run upwards and wrap from 0x7FFF to 0x0100, passing over those still in use. That
  // range holds 0x7F00 values, so 0x8000 tries are enough to see every one before giving up.
  for (int guard = 0; guard < 0x8000; ++guard) {
    const HICON h = all.next;
    all.next = all.next >= 0x7FFF ? 0x0100 : static_cast<HICON>(all.next + 1);
    if (!all.icons.count(h)) {
      all.icons.emplace(h, icon);
      return h;
    }
  }
  DeleteObject(icon.mask);
  DeleteObject(icon.colour);
  return 0;
}

// Paints a 32 x 32 system picture: `shape(x, y)` gives a colour, or
// nothing where the screen shows through.
template <typename Shape>
HICON MakeSystemIcon(Shape shape) {
  // A white mask over a black picture leaves the screen unchanged under AND followed by XOR, so
  // pixels the shape skips are transparent. Where the shape gives a colour, the mask goes to 0 and
  // the XOR yields exactly that colour.
  Surface mask(32, 32, 0xFFFFFF), colour(32, 32, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (auto c = shape(x, y)) {
        mask.At(x, y) = 0;
        colour.At(x, y) = *c;
      }
    }
  }
  return Store(std::move(mask), std::move(colour));
}

std::optional<uint32_t> ApplicationShape(int x, int y) {
  // The picture spans x 2 to 29 and y 4 to 27, with a black border, a dark blue band above the
  // black line at y 10 and white below it.
  if (x < 2 || x > 29 || y < 4 || y > 27) return std::nullopt;
  if (x == 2 || x == 29 || y == 4 || y == 27 || y == 10) return Px(0, 0, 0);
  if (y < 10) return Px(0, 0, 128);
  return Px(255, 255, 255);
}

std::optional<uint32_t> DiscShape(int x, int y, uint32_t fill, const char* glyph) {
  // The centre of 32 pixels lies between pixels 15 and 16, hence 15.5. Distances over 15 are
  // transparent, and those between 14 and 15 form the black rim.
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d > 15) return std::nullopt;
  if (d > 14) return Px(0, 0, 0);
  // A 5 x 7 glyph scaled by 2, centred.
  const int gx = (x - 11) / 2, gy = (y - 9) / 2;
  // Pixel (15,15) gives gx 2 and gy 3, so index 17 of the glyph decides between white and the fill
  // colour.
  if (gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && glyph[gy * 5 + gx] == '#') return Px(255, 255, 255);
  return fill;
}

std::optional<uint32_t> TriangleShape(int x, int y) {
  if (y < 2 || y > 29) return std::nullopt;
  // The half width grows by one every two rows: at y 2 it is 1, covering x 15 and 16, and at y 29
  // it is 14, covering x 2 to 29.
  const int half = (y - 2) / 2 + 1;
  if (x < 16 - half || x >= 16 + half) return std::nullopt;
  if (x == 16 - half || x == 15 + half || y == 29) return Px(0, 0, 0);
  // The black bar and the dot below it, both four pixels wide, make up the exclamation mark.
  if (x >= 14 && x <= 17 && ((y >= 10 && y <= 22) || (y >= 25 && y <= 27))) return Px(0, 0, 0);
  return Px(255, 255, 0);
}

// Each glyph is seven rows of five characters written end to end. DiscShape indexes them without a
// length check, so all 35 characters must be there.
constexpr const char* kCross = "#...##...#.#.#...#...#.#.#...##...#";
constexpr const char* kQuestion = ".###.#...#....#...#...#.........#..";
constexpr const char* kInfo = "..#........##....#....#....#...###.";

HICON SystemIcon(uintptr_t id) {
  Icons& all = TheIcons();
  // System icons are built on first request and then shared. A remembered handle is used only
  // while the icon table still holds it; otherwise the picture is made again.
  if (auto it = all.system.find(id); it != all.system.end() && all.icons.count(it->second)) return it->second;
  HICON h = 0;
  switch (id) {
    case 32512: h = MakeSystemIcon(ApplicationShape); break;
    case 32513: h = MakeSystemIcon([](int x, int y) { return DiscShape(x, y, Px(255, 0, 0), kCross); }); break;
    case 32514: h = MakeSystemIcon([](int x, int y) { return DiscShape(x, y, Px(0, 128, 0), kQuestion); }); break;
    case 32515: h = MakeSystemIcon(TriangleShape); break;
    case 32516: h = MakeSystemIcon([](int x, int y) { return DiscShape(x, y, Px(0, 0, 255), kInfo); }); break;
    default: return 0;
  }
  if (h) all.system[id] = h;
  return h;
}

}  // namespace

HICON AddIcon(Surface mask, Surface colour) { return Store(std::move(mask), std::move(colour)); }

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name) {
  // With no instance, the name is not text but a number carried in the pointer, so it is converted
  // and not read.
  if (instance == 0) return SystemIcon(reinterpret_cast<uintptr_t>(name));
  return LoadResourceIcon(instance, name);
}

HICON WINAPI CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel, const void* andMask,
                        const void* xorBits) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andMask || !xorBits) return 0;
  // Rows of one-bit pixels are padded to 16-bit words: a width of 16 takes 2 bytes, a width of 17
  // takes 4.
  const int stride = (width + 15) / 16 * 2;
  Surface mask(width, height), colour(width, height);
  const auto* a = static_cast<const uint8_t*>(andMask);
  const auto* x = static_cast<const uint8_t*>(xorBits);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // The leftmost pixel is the highest bit: column 10 is in byte 1 under the mask 0x20. A set
      // bit keeps the screen.
      const bool keep = a[row * stride + col / 8] & (0x80 >> (col % 8));
      mask.At(col, row) = keep ? 0xFFFFFF : 0;
      if (planes == 1 && bitsPixel == 1) {
        colour.At(col, row) = (x[row * stride + col / 8] & (0x80 >> (col % 8))) ? 0xFFFFFF : 0;
      } else {
        // 24 or 32 bits a pixel, blue first as in device bitmaps.
        const int bpp = bitsPixel >= 32 ? 4 : 3;
        // Colour rows are padded to four bytes, unlike the mask rows: 17 pixels of 3 bytes make
        // 51, rounded up to 52.
        const int rowBytes = (width * bpp + 3) & ~3;
        const uint8_t* p = x + row * rowBytes + col * bpp;
        colour.At(col, row) = Px(p[2], p[1], p[0]);
      }
    }
  }
  return AddIcon(std::move(mask), std::move(colour));
}

BOOL WINAPI DestroyIcon(HICON icon) {
  Icons& all = TheIcons();
  auto it = all.icons.find(icon);
  if (it == all.icons.end()) return FALSE;
  // System icons are shared through the cache, so destroying one reports success but frees
  // nothing.
  for (auto& [id, h] : all.system)
    if (h == icon) return TRUE;  // system icons stay
  DeleteObject(it->second.mask);
  DeleteObject(it->second.colour);
  all.icons.erase(it);
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
  auto it = TheIcons().icons.find(icon);
  if (it == TheIcons().icons.end()) return FALSE;
  const Icon& i = it->second;
  const HDC mem = CreateCompatibleDC(dc);
  if (!mem) return FALSE;
  // A one-bit source takes the target's text colour for its 0 bits and the background colour for
  // its 1 bits. Black and white make the AND clear the 0 pixels and keep the others; the caller's
  // colours are put back at the end.
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  const HGDIOBJ old = SelectObject(mem, i.mask);
  BitBlt(dc, x, y, i.width, i.height, mem, 0, 0, SRCAND);
  SelectObject(mem, i.colour);
  BitBlt(dc, x, y, i.width, i.height, mem, 0, 0, SRCINVERT);
  // The previous bitmap goes back in before the DC is deleted, so the icon's own bitmap is no
  // longer selected anywhere here.
  SelectObject(mem, old);
  DeleteDC(mem);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  return TRUE;
}
