// What the window layer loads from a module's resources: menus, bitmaps,
// icons and cursors, from the compiled tables the resource compiler writes.
#include "core/wm.h"
#include "input/input.h"
#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "platform/resources.h"

namespace platform::user {

namespace {

// Turns a module's resources into live menus, icons, cursors and bitmaps. Each loader has the data
// found and decoded, checks the result, copies it into a new object and returns its handle, or 0
// when the resource is missing or cannot be decoded. Menus are built recursively, a popup's items
// before the popup is attached to its parent.
void AppendItems(HMENU menu, const std::vector<rc::MenuItem>& items) {
  for (const rc::MenuItem& it : items) {
    if (it.IsSeparator()) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else if (it.IsPopup()) {
      const HMENU sub = CreatePopupMenu();
      AppendItems(sub, it.items);
      // The end marker belongs to the template and is stripped from the flags. A popup passes its
      // menu handle where a plain item passes its id.
      AppendMenu(menu, (it.flags & ~rc::kMenuEnd) | MF_POPUP, sub, it.text.c_str());
    } else {
      AppendMenu(menu, it.flags & ~rc::kMenuEnd, it.id, it.text.c_str());
    }
  }
}

}  // namespace

HICON LoadResourceIcon(HINSTANCE instance, LPCSTR name) {
  const auto image = rc::LoadIconImage(instance, name, false, GetSystemMetrics(SM_CXICON));
  if (!image || image->width <= 0 || image->height <= 0) return 0;
  Surface mask(image->width, image->height), colour(image->width, image->height);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // The mask packs eight pixels to a byte, leftmost in the highest bit, in rows of stride
      // bytes: x = 10 reads byte 1 with 0x20. The colours have one entry per pixel, in rows of
      // width.
      const bool keep = image->andMask[static_cast<size_t>(y * image->stride + x / 8)] & (0x80 >> (x % 8));
      mask.At(x, y) = keep ? 0xFFFFFF : 0;
      colour.At(x, y) = keep ? 0 : image->colors[static_cast<size_t>(y * image->width + x)];
    }
  }
  return AddIcon(std::move(mask), std::move(colour));
}

HCURSOR LoadResourceCursor(HINSTANCE instance, LPCSTR name) {
  const auto image = rc::LoadIconImage(instance, name, true, GetSystemMetrics(SM_CXCURSOR));
  if (!image || image->xorMask.empty()) return 0;
  MonoCursor c;
  c.width = image->width;
  c.height = image->height;
  c.hotX = image->hotX;
  c.hotY = image->hotY;
  c.stride = image->stride;
  // Unlike an icon, a cursor keeps its masks packed, so the stride must travel with them.
  c.andMask = image->andMask;
  c.xorMask = image->xorMask;
  return AddCustomCursor(std::move(c));
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HMENU WINAPI LoadMenu(HINSTANCE instance, LPCSTR name) {
  const auto data = platform::rc::FindResourceData(instance, name, RT_MENU);
  if (data.empty()) return 0;
  const auto items = platform::rc::ParseMenuTemplate(data);
  if (!items) return 0;
  const HMENU menu = CreateMenu();
  AppendItems(menu, *items);
  return menu;
}

HBITMAP WINAPI LoadBitmap(HINSTANCE instance, LPCSTR name) {
  const auto data = platform::rc::FindResourceData(instance, name, RT_BITMAP);
  if (data.empty()) return 0;
  const auto dib = platform::rc::DecodeDib(data);
  if (!dib || dib->width <= 0 || dib->height <= 0) return 0;
  // A two-colour bitmap stays monochrome, as the original made it: the
  // programs blit such bitmaps with the text and background colours.
  const bool mono = dib->bitCount == 1;
  const HBITMAP bitmap = CreateBitmap(dib->width, dib->height, 1, mono ? 1 : 32, nullptr);
  platform::Surface* s = platform::BitmapSurface(bitmap);
  if (!s || s->width != dib->width || s->height != dib->height) {
    // The bitmap may exist even though its surface does not fit, so it is freed before giving up.
    if (bitmap) DeleteObject(bitmap);
    return 0;
  }
  for (size_t i = 0; i < s->pixels.size() && i < dib->pixels.size(); ++i) {
    uint32_t p = dib->pixels[i];
    if (mono) {
      // The three channels are summed and compared with 384: 0x808080 gives 384 and turns white,
      // 0x7F7F7F gives 381 and turns black.
      const int lum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
      p = lum >= 3 * 128 ? 0xFFFFFF : 0;
    }
    s->pixels[i] = p;
  }
  return bitmap;
}
