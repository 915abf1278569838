// The gallery's row of the library's drawing routines, painted by the main
// window: bevels, plates, rules, a grid and an embossed picture.
#include <cstring>
#include <vector>

#include "gallery_layout.h"
#include "platform/gdi.h"
#include "velkat10/velkat10.h"

namespace gallery {
namespace {

constexpr COLORREF kFace = RGB(192, 192, 192), kLight = RGB(255, 255, 255), kShadow = RGB(127, 127, 127);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A 32 x 32 black-on-white packed DIB of a quaver.
std::vector<uint8_t> NoteDib() {
  // A DIB row must fill whole groups of four bytes. 32 pixels of 3 bytes make 96, which already
  // does, so no padding is needed; another width might need some.
  constexpr int kSize = 32, kStride = kSize * 3;
  // The size is 40 bytes of header and 96 * 32 = 3072 of pixels, 3112 in all. Filling with 0xFF
  // makes the paper white before anything is drawn.
  std::vector<uint8_t> dib(40 + kStride * kSize, 0xFF);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = kSize;
  h.biHeight = kSize;
  h.biPlanes = 1;
  h.biBitCount = 24;
  memcpy(dib.data(), &h, sizeof h);
  // A positive height means the rows are stored from the bottom up, so y is turned over: the top
  // row, y = 0, starts at byte 40 + 31 * 96 = 3016.
  auto black = [&](int x, int y) { memset(dib.data() + 40 + (kSize - 1 - y) * kStride + x * 3, 0, 3); };
  for (int y = 4; y < 26; ++y)
    for (int x = 17; x < 20; ++x) black(x, y);  // stem
  for (int y = 20; y < 30; ++y)
    for (int x = 6; x < 20; ++x) {
      // An ellipse centred on (12.5, 24.5) with half axes 7 and 4, doubled throughout to stay in
      // whole numbers. For (6, 24), dx is -13 and dy is -1, giving 2704 + 49 = 2753, below 3136
      // and so inside.
      const int dx = 2 * x - 25, dy = 2 * y - 49;
      if (dx * dx * 16 + dy * dy * 49 < 49 * 16 * 4) black(x, y);  // head
    }
  // The flag moves one column right every two rows, from (20, 4) to (24, 15), and stays inside the
  // 32 pixels.
  for (int i = 0; i < 10; ++i)
    for (int t = 0; t < 3; ++t) black(20 + i / 2, 4 + i + t);  // flag
  return dib;
}

void Label(HDC dc, const char* text, int x, int y, int w) { CENTERTEXTOUT(dc, x, y, w, 14, text, 1); }

}  // namespace

// Everything is placed relative to top and ends at top + 144, where the last label stops. The
// transparent background mode is left set in the caller's device context.
void PaintDrawingSamples(HDC dc, int top) {
  SetBkMode(dc, TRANSPARENT);
  CENTERTEXTOUT(dc, 8, top, 200, 20, "Drawing routines", 3);
  // Samples start below the heading and are 40 pixels high, with their labels 42 below y.
  const int y = top + 24;
  RECT r = {8, y, 68, y + 40};
  FILLSIMPLE3DRECT(dc, &r, 1, kFace, kBlack, kLight);  // the programs' sunken groove
  Label(dc, "groove", 8, y + 42, 60);
  r = {76, y, 136, y + 40};
  FILLSIMPLE3DRECT(dc, &r, 3, kFace, kLight, kShadow);
  Label(dc, "simple 3", 76, y + 42, 60);
  r = {144, y, 204, y + 40};
  FILL3DRECT(dc, &r, 2, kFace, kLight, kShadow);
  Label(dc, "3D rect", 144, y + 42, 60);
  r = {212, y, 272, y + 40};
  FRAMESIMPLE3DRECT(dc, &r, 1, kBlack, kLight);
  Label(dc, "frame", 212, y + 42, 60);
  // The rhombus and the round plate are 24 pixels high, so starting 8 lower centres them in the
  // row.
  r = {280, y + 8, 360, y + 32};
  FILL3DRHOMBO(dc, &r, 2, kFace, kLight, kShadow);
  Label(dc, "rhombus", 280, y + 42, 80);
  r = {368, y + 8, 448, y + 32};
  FILL3DROUND(dc, &r, 2, kFace, kLight, kShadow);
  Label(dc, "round", 368, y + 42, 80);
  r = {456, y, 556, y + 40};
  const INT16 columns[] = {0, 30, 60, 98};
  FULLCOLRECT(dc, &r, kFace);
  DRAWHORVARGRID(dc, &r, 4, columns, 8);
  Label(dc, "grid", 456, y + 42, 100);
  DRAWENGRAVEDLINE(dc, 564, y + 20, 600, y + 20, 0, kLight, kShadow);
  // The second line swaps light and shadow, so the pair shows both directions of relief.
  DRAWENGRAVEDLINE(dc, 564, y + 22, 600, y + 22, 0, kShadow, kLight);
  Label(dc, "lines", 564, y + 42, 72);

  // One picture serves all four calls and must stay alive until the last of them. It is built
  // again at each paint.
  const std::vector<uint8_t> note = NoteDib();
  r = {8, y + 64, 48, y + 104};
  SHOWDIB(dc, note.data(), &r, SRCCOPY);
  r = {56, y + 64, 96, y + 104};
  SHOWMASKEDDIB(dc, note.data(), &r, DIB_KEEPASPECT);
  r = {104, y + 64, 144, y + 104};
  SHOWIMPRESSEDDIB(dc, note.data(), &r, 0);
  r = {152, y + 64, 192, y + 104};
  // The same call as before except for the flag, so the two can be compared side by side.
  SHOWIMPRESSEDDIB(dc, note.data(), &r, DIB_REVERSERELIEF);
  Label(dc, "DIB: shown, masked, impressed, reversed", 8, y + 106, 300);
}

}  // namespace gallery
