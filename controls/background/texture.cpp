// The stucco background: generated once into a 128 x 128 bitmap, then laid
// in jittered 96-pixel tiles.
#include "offscreen.h"
#include "platform/gdi.h"
#include "platform/mmsystem.h"
#include "random.h"
#include "texture_pattern.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

Offscreen texture;

void GenerateTexture() {
  if (!texture.Create(kTextureSize, kTextureSize)) return;
  HPEN pen = CreatePen(PS_SOLID, 1, kTextureFace);
  HBRUSH brush = CreateSolidBrush(kTextureFace);
  HGDIOBJ oldPen = SelectObject(texture.dc, pen), oldBrush = SelectObject(texture.dc, brush);
  // One pixel larger on every side, so the outline falls outside.
  Rectangle(texture.dc, -1, -1, kTextureSize + 1, kTextureSize + 1);
  SelectObject(texture.dc, oldPen);
  SelectObject(texture.dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  for (const TexturePixel& p : GenerateTexturePixels()) SetPixel(texture.dc, p.x, p.y, p.colour);
}

void LayTexture(HDC dc, const RECT* rect, DWORD rop) {
  if (!texture.Exists()) GenerateTexture();
  if (rect == nullptr) return;
  for (const Tile& t : LayTiles(*rect))
    if (texture.Exists()) BitBlt(dc, t.x, t.y, t.width, t.height, texture.dc, t.sx, t.sy, rop);
}

}  // namespace

void FreeTexture() { texture.Free(); }

}  // namespace velkat10

extern "C" {

void WINAPI SETBKGND(HDC dc, LPCRECT rect) { velkat10::LayTexture(dc, rect, SRCCOPY); }

void WINAPI SETINVBKGND(HDC dc, LPCRECT rect) {
  velkat10::RandomSeed(static_cast<uint16_t>(timeGetTime() & 0xFFFF));
  velkat10::LayTexture(dc, rect, NOTSRCCOPY);
}

void WINAPI FREEBACKGND(void) { velkat10::FreeTexture(); }

}  // extern "C"
