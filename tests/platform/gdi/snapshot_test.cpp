// A sheet of every primitive and font mapping, written to PNG for a person
// to look at (MORVELO_SNAPSHOT_DIR, else the test temp folder). The test
// itself checks that the sheet is drawn the same every time and that the
// PNG holds exactly its pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "morvelo/canvas.h"

using namespace morvelo::test;

namespace {

// Surface pixels go out as 8-bit RGB rows, the value 0xRRGGBB becoming the bytes RR GG BB. False
// means the file could not be opened, libpng reported an error, or closing failed.
bool WritePng(const platform::Surface& s, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a nonzero value, so this branch is the
  // shared exit for each png_ call below it. It releases both structs and the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(s.width) * 3);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      uint32_t p = s.At(x, y);
      // Red sits in bits 16 to 23, so 0xFF8000 is written as FF 80 00.
      row[x * 3] = (p >> 16) & 0xFF;
      row[x * 3 + 1] = (p >> 8) & 0xFF;
      row[x * 3 + 2] = p & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so its result decides whether the file
  // counts as written.
  return std::fclose(f) == 0;
}

// Reads a PNG back into the surface's own 0x00RRGGBB form so that the two pixel vectors can be
// compared directly.
bool ReadPng(const std::string& path, platform::Surface& s) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // In memory the bytes B, G, R, A make the little-endian word 0xAARRGGBB, which needs no swapping
  // to match the surface.
  image.format = PNG_FORMAT_BGRA;
  // The size is known once the header has been read, and the pixel buffer must have it before
  // libpng writes the rows there. The stride of 0 below means rows without padding.
  s = platform::Surface(image.width, image.height);
  if (!png_image_finish_read(&image, nullptr, s.pixels.data(), 0, nullptr)) return false;
  // An RGB file reads back with alpha 0xFF in each pixel. Clearing it turns 0xFFC0C0C0 into
  // 0xC0C0C0, the form WritePng was given.
  for (uint32_t& p : s.pixels) p &= 0xFFFFFF;
  return true;
}

void Text(HDC dc, int x, int y, const char* s) { TextOut(dc, x, y, s, static_cast<int>(std::strlen(s))); }

// Draws a caption and puts the old font back, but leaves the DC with a transparent background mode
// and black text. Later drawing in DrawSheet inherits both.
void Label(HDC dc, int x, int y, const char* s) {
  HFONT f = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  HGDIOBJ old = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  Text(dc, x, y, s);
  // The font must be out of the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(f);
}

// The library's bevel: rings of upper-left and lower-right strokes.
void Bevel(HDC dc, RECT r, int rings, COLORREF ul, COLORREF lr) {
  // RECT excludes its right and bottom edges, so the last column and row drawn are one less: {10,
  // 130, 90, 160} gives an outer ring from 10,130 to 89,159, and the next one runs from 11,131 to
  // 88,158.
  int L = r.left, T = r.top, R = r.right - 1, B = r.bottom - 1;
  for (int i = 0; i < rings; ++i, ++L, ++T, --R, --B) {
    HPEN a = CreatePen(PS_SOLID, 1, ul), b = CreatePen(PS_SOLID, 1, lr);
    HGDIOBJ old = SelectObject(dc, a);
    MoveTo(dc, L, B);
    LineTo(dc, L, T);
    LineTo(dc, R, T);
    // The current position survives the change of pen. LineTo leaves out its end point, so the
    // upper-right corner belongs to the second pen and the lower-left corner to the first.
    SelectObject(dc, b);
    LineTo(dc, R, B);
    LineTo(dc, L, B);
    SelectObject(dc, old);
    DeleteObject(a);
    DeleteObject(b);
  }
}

// Draws the whole sheet into a 640 by 480 DC. The fans use whatever pen the DC comes with, so
// equal output needs a DC in the same starting state. Objects made here are deselected before they
// are deleted.
void DrawSheet(HDC dc) {
  RECT all{0, 0, 640, 480};
  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &all, face);
  DeleteObject(face);

  // Row 1: lines, fans and XOR.
  Label(dc, 8, 4, "lines, fan, XOR twice (left half)");
  // Two fans leave 40,60: one ends along y = 20 with x from 10 to 74, the other along x = 80 with
  // y from 24 to 88. Together they cover both shallow and steep slopes.
  for (int i = 0; i <= 8; ++i) {
    MoveTo(dc, 40, 60);
    LineTo(dc, 10 + i * 8, 20);
    MoveTo(dc, 40, 60);
    LineTo(dc, 80, 24 + i * 8);
  }
  HPEN magenta = CreatePen(PS_SOLID, 1, RGB(255, 0, 255));
  HGDIOBJ oldPen = SelectObject(dc, magenta);
  SetROP2(dc, R2_XORPEN);
  // The first pass draws 20 lines at x = 100 to 176, the second repeats the ten at 100 to 136. XOR
  // twice restores the background, so just the right half stays: magenta over 0xC0C0C0 shows as
  // 0x3FC03F.
  for (int pass = 0; pass < 2; ++pass)
    for (int x = 100; x < (pass == 0 ? 180 : 140); x += 4) {
      MoveTo(dc, x, 20);
      LineTo(dc, x, 100);
    }
  // The mode belongs to the DC, so without this the figures below would be XORed too.
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, oldPen);
  DeleteObject(magenta);
  HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
  oldPen = SelectObject(dc, thick);
  MoveTo(dc, 190, 20);
  LineTo(dc, 250, 90);
  SelectObject(dc, oldPen);
  DeleteObject(thick);

  // Row 1 right: figures.
  Label(dc, 270, 4, "rectangle ellipse chord pie roundrect polygon");
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, red);
  Rectangle(dc, 270, 20, 320, 70);
  Ellipse(dc, 330, 20, 390, 70);
  // Arcs run counter-clockwise from the first radial point to the second. Top to bottom here gives
  // the left half; in the pie, right to top gives the upper-right quarter.
  Chord(dc, 400, 20, 450, 70, 425, 20, 425, 70);
  Pie(dc, 460, 20, 510, 70, 510, 45, 485, 20);
  RoundRect(dc, 520, 20, 580, 70, 20, 20);
  POINT star[] = {{600, 20}, {612, 65}, {585, 38}, {620, 38}, {590, 65}};
  // The star's edges cross, and winding mode fills the pentagon in its middle, which alternate
  // mode would leave open.
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, star, 5);
  // Without a pen the rhombus is fill only, so its slanted edges show where the fill itself ends.
  SelectObject(dc, GetStockObject(NULL_PEN));
  POINT rhombus[] = {{282, 80}, {330, 80}, {318, 100}, {270, 100}};
  Polygon(dc, rhombus, 4);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, oldBrush);
  DeleteObject(red);

  // Row 2: bevels as the control library draws them.
  Label(dc, 8, 110, "bevels: raised, sunken groove, pressed");
  RECT raised{10, 130, 90, 160}, groove{100, 130, 180, 160}, pressed{190, 130, 270, 160};
  for (RECT r : {raised, groove, pressed}) {
    HBRUSH b = CreateSolidBrush(RGB(192, 192, 192));
    HGDIOBJ o = SelectObject(dc, b);
    // The black outline falls on the same pixels as the first ring of Bevel, which then paints
    // over it.
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, o);
    DeleteObject(b);
  }
  Bevel(dc, raised, 2, RGB(255, 255, 255), RGB(127, 127, 127));
  Bevel(dc, groove, 1, RGB(0, 0, 0), RGB(255, 255, 255));
  // The second ring lies one pixel further in with the colours swapped, which makes the edge read
  // as a groove.
  Bevel(dc, RECT{groove.left + 1, groove.top + 1, groove.right - 1, groove.bottom - 1}, 1, RGB(255, 255, 255),
        RGB(0, 0, 0));
  Bevel(dc, pressed, 2, RGB(127, 127, 127), RGB(255, 255, 255));

  // Row 2 right: a colour ramp DIB stretched, and a monochrome bitmap on colour.
  Label(dc, 290, 110, "8-bit DIB 4x2 stretched, mono bitmap on colour");
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[8];
  } info{};
  // The 8 before the last field is the number of colours used, so the table holds 8 entries
  // instead of the 256 that 8 bits would imply.
  info.h = BITMAPINFOHEADER{40, 4, 2, 1, 8, BI_RGB, 0, 0, 0, 8, 0};
  const COLORREF ramp[8] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255),
                            RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 0, 0),   RGB(255, 255, 255)};
  for (int i = 0; i < 8; ++i) info.c[i] = RGBQUAD{GetBValue(ramp[i]), GetGValue(ramp[i]), GetRValue(ramp[i]), 0};
  // A positive height means the bottom row comes first: indices 4 to 7 are the lower row, and red,
  // yellow, green and cyan appear on top. Each source pixel becomes a block of 30 by 20.
  const uint8_t bits[8] = {4, 5, 6, 7, 0, 1, 2, 3};
  StretchDIBits(dc, 290, 130, 120, 40, 0, 0, 4, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                SRCCOPY);
  // Rows of a bitmap are padded to 16 bits, hence the zero after each byte. The clear bits grow
  // from one in 0x7F to eight in 0x00, a staircase along the left and bottom.
  const uint8_t arrow[16] = {0x7F, 0, 0x3F, 0, 0x1F, 0, 0x0F, 0, 0x07, 0, 0x03, 0, 0x01, 0, 0x00, 0};
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, arrow);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBmp = SelectObject(mem, mono);
  // A monochrome source takes the destination's colours: clear bits become the text colour, here
  // blue, and set bits the background colour, yellow.
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkColor(dc, RGB(255, 255, 0));
  StretchBlt(dc, 420, 130, 40, 40, mem, 0, 0, 8, 8, SRCCOPY);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SelectObject(mem, oldBmp);
  DeleteDC(mem);
  DeleteObject(mono);

  // Rows 3 on: fonts by face, weight, slant, size and quality.
  struct Face {
    const char* name;
    BYTE family;
    BYTE charset;
  } faces[] = {{"Ariel", FF_SWISS, 0},    {"MS Sans Serif", FF_SWISS, 0}, {"Times New Roman", FF_ROMAN, 0},
               {"Roman", FF_ROMAN, 0},    {"Courier", 0, 0},              {"Fixedsys", FF_MODERN, 0},
               {"WingDings", 0, 2},        {"No Such Face", FF_ROMAN, 0}};
  int y = 180;
  for (const Face& f : faces) {
    int x = 8;
    Label(dc, x, y + 6, f.name);
    x = 110;
    struct Style {
      int height, weight;
      // Qualities 0 and 1 draw without smoothing and 4 asks for it, so the last style is the
      // smooth one. Height -11 counts the characters, the positive heights the whole cell.
      BYTE italic, underline, quality;
    } styles[] = {{-11, 400, 0, 0, 1}, {18, 700, 0, 0, 1}, {18, 400, 1, 0, 1}, {20, 700, 1, 1, 0},
                  {20, 400, 0, 0, 4}};
    for (const Style& s : styles) {
      HFONT font = CreateFont(s.height, 0, 0, 0, s.weight, s.italic, s.underline, 0, f.charset, 0, 0, s.quality,
                              f.family, f.name);
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      const char* sample = f.charset == 2 ? "!\"#()AJLNQ\xFC\xFB\xE8\xF0" : "Morvelo 1.1 Agx";
      Text(dc, x, y, sample);
      // The width is the low word of the extent, and it has to be taken while this font is still
      // selected.
      x += LOWORD(GetTextExtent(dc, sample, static_cast<int>(std::strlen(sample)))) + 10;
      SelectObject(dc, old);
      DeleteObject(font);
    }
    y += 30;
  }
  // Relief and shadow text, and text clipped to a box.
  HFONT title = CreateFont(30, 0, 0, 0, 700, 1, 0, 0, 0, 0, 0, 1, FF_ROMAN, "Times New Roman");
  HGDIOBJ old = SelectObject(dc, title);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(127, 127, 127));
  // The grey copy goes first, three pixels right and down, so that the black one covers it where
  // they overlap.
  Text(dc, 453, 423, "Morvelo");
  SetTextColor(dc, RGB(0, 0, 0));
  Text(dc, 450, 420, "Morvelo");
  SelectObject(dc, old);
  DeleteObject(title);
  RECT clip{280, 440, 400, 460};
  // The frame lies one pixel outside the clip box, so clipped text cannot touch it.
  Bevel(dc, RECT{clip.left - 1, clip.top - 1, clip.right + 1, clip.bottom + 1}, 1, RGB(0, 0, 0), RGB(255, 255, 255));
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  const char* range = "0-123456789-0123456789";
  // x = 340 is the middle of the box from 280 to 400, so an overhang is cut equally on both sides.
  ExtTextOut(dc, 340, 442, ETO_CLIPPED, &clip, range, static_cast<UINT>(std::strlen(range)), nullptr);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
}

TEST(GdiSnapshot, SheetOfPrimitivesAndFonts) {
  Canvas first(640, 480), second(640, 480);
  DrawSheet(first.dc());
  DrawSheet(second.dc());
  // Two fresh canvases must match pixel for pixel, so output that depends on leftover state or
  // uninitialised memory fails here.
  EXPECT_EQ(first.surface().pixels, second.surface().pixels);
  const char* dir = std::getenv("MORVELO_SNAPSHOT_DIR");
  // An empty variable counts as unset. TempDir already ends in a separator, so only the variable's
  // directory gets a slash.
  std::string path = (dir && *dir ? std::string(dir) + "/" : ::testing::TempDir()) + "gdi_sheet.png";
  ASSERT_TRUE(WritePng(first.surface(), path)) << path;
  platform::Surface back;
  ASSERT_TRUE(ReadPng(path, back));
  // The pixel vectors alone cannot tell 640 by 480 from another shape with as many pixels.
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.pixels, first.surface().pixels);
  std::printf("sheet: %s\n", path.c_str());
}

}  // namespace
