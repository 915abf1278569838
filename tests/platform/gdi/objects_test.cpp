// GDI objects and DCs: handle checks, the selection rule of DeleteObject,
// saved states, compatible bitmaps and the surface DCs of the window layer.
#include <gtest/gtest.h>

#include <tuple>

#include "morvelo/canvas.h"

using namespace morvelo::test;

namespace {

TEST(GdiObjects, StaleAndForeignHandlesFailSafely) {
  const int live = platform::LiveGdiObjectCount();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
  // A pen is no DC, a brush no region.
  EXPECT_EQ(SetROP2(pen, R2_XORPEN), 0);
  EXPECT_EQ(SelectObject(pen, brush), 0);
  EXPECT_EQ(OffsetRgn(brush, 1, 1), ERROR);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(pen));  // already gone
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
  EXPECT_FALSE(DeleteObject(0));
  // Brush kinds the painter does not draw are refused, not faked.
  LOGBRUSH hatched{BS_HATCHED, RGB(0, 0, 0), 1};
  EXPECT_EQ(CreateBrushIndirect(&hatched), 0);
  EXPECT_EQ(CreatePen(9, 1, 0), 0);
  EXPECT_EQ(platform::LiveGdiObjectCount(), live);
  // New handles do not reuse the ones just freed.
  HPEN next = CreatePen(PS_SOLID, 1, 0);
  EXPECT_NE(next, pen);
  DeleteObject(next);
}

TEST(GdiObjects, SelectedObjectsAreNotFreed) {
  Canvas canvas(2, 2);
  HDC dc = canvas.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));  // a new DC starts with the black pen
  EXPECT_FALSE(DeleteObject(pen));
  MoveTo(dc, 0, 0);
  LineTo(dc, 2, 0);
  EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));  // still usable
  EXPECT_EQ(SelectObject(dc, old), pen);
  EXPECT_TRUE(DeleteObject(pen));
  // Stock objects survive deletion.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(GetStockObject(WHITE_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  struct Stock {
    int index;
    COLORREF colour;
  } brushes[] = {{WHITE_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, RGB(192, 192, 192)},
                 {GRAY_BRUSH, RGB(128, 128, 128)},  {DKGRAY_BRUSH, RGB(64, 64, 64)},
                 {BLACK_BRUSH, RGB(0, 0, 0)}};
  for (const Stock& s : brushes) {
    GetObject(GetStockObject(s.index), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, s.colour) << s.index;
  }
  GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_NULL);
  EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
  for (int i : {NULL_PEN, BLACK_PEN, WHITE_PEN, SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, DEFAULT_PALETTE})
    EXPECT_NE(GetStockObject(i), 0) << i;
  EXPECT_EQ(GetStockObject(99), 0);
}

TEST(GdiObjects, BitmapsLiveInOneMemoryDcAtATime) {
  HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
  // A fresh memory DC holds a 1 x 1 monochrome bitmap, so bitmaps
  // compatible with it are monochrome.
  HBITMAP mono = CreateCompatibleBitmap(a, 8, 4);
  BITMAP info{};
  GetObject(mono, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidthBytes, 2);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, 0);
  HBITMAP colour = CreateCompatibleBitmap(screen, 512, 256);
  GetObject(colour, sizeof info, &info);
  EXPECT_EQ((std::tuple{info.bmWidth, info.bmHeight, info.bmBitsPixel}), (std::tuple{512, 256, BYTE{32}}));
  HGDIOBJ oldA = SelectObject(a, colour);
  EXPECT_NE(oldA, 0);
  EXPECT_EQ(SelectObject(b, colour), 0);  // already in a
  EXPECT_FALSE(DeleteObject(colour));
  EXPECT_EQ(SelectObject(screen, mono), 0);  // only memory DCs take bitmaps
  SelectObject(a, oldA);
  EXPECT_TRUE(DeleteObject(colour));
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), 0);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), 0);  // refused, not attempted
  EXPECT_EQ(CreateDC("PRINTER", nullptr, nullptr, nullptr), 0);
  platform::FailNextBitmaps(1);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 512, 256), 0);
  HBITMAP again = CreateCompatibleBitmap(screen, 512, 256);  // only the next one failed
  EXPECT_NE(again, 0);
  DeleteObject(again);
  DeleteObject(mono);
  DeleteDC(a);
  DeleteDC(b);
  DeleteDC(screen);
  EXPECT_FALSE(DeleteDC(a));
}

TEST(GdiObjects, SaveAndRestoreDcState) {
  Canvas canvas(4, 1);
  HDC dc = canvas.dc();
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  int first = SaveDC(dc);
  EXPECT_EQ(first, 1);
  SelectObject(dc, red);
  SetROP2(dc, R2_XORPEN);
  SetTextColor(dc, RGB(0, 255, 0));
  SetBkMode(dc, TRANSPARENT);
  MoveTo(dc, 3, 0);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(0, 0, 255));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 255, 0));
  EXPECT_FALSE(DeleteObject(red));  // held by the current state
  EXPECT_TRUE(RestoreDC(dc, first));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentPosition(dc), 0u);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  EXPECT_TRUE(DeleteObject(red));
}

TEST(GdiSurfaceDc, OriginAndVisibleRegionClipTheWindow) {
  platform::Surface screen(10, 6, 0xFFFFFF);
  // A window at (2, 1), 6 x 4, partly covered on its right by another.
  platform::Region visible = platform::Region(2, 1, 8, 5).Subtract(platform::Region(6, 0, 10, 3));
  HDC dc = platform::CreateSurfaceDC(screen, POINT{2, 1}, visible);
  ASSERT_NE(dc, 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{-5, -5, 50, 50};
  FillRect(dc, &all, red);
  EXPECT_EQ(Picture(screen), Rows({"..........", "..rrrr....", "..rrrr....", "..rrrrrr..", "..rrrrrr..",
                                   ".........."}));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 0), CLR_INVALID);  // covered
  // The window moves one pixel left and becomes fully visible.
  ASSERT_TRUE(platform::SetDCOrigin(dc, POINT{1, 1}));
  ASSERT_TRUE(platform::SetDCVisibleRegion(dc, platform::Region(1, 1, 7, 5)));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT one{0, 0, 1, 1};
  FillRect(dc, &one, blue);
  EXPECT_EQ(screen.At(1, 1), 0x0000FFu);
  // The program's clip region is in window coordinates and stays within
  // the visible region.
  HRGN clip = CreateRectRgn(4, 2, 20, 20);
  SelectClipRgn(dc, clip);
  FillRect(dc, &all, blue);
  // x 7 keeps the red of the first fill: it is outside the window now.
  EXPECT_EQ(Picture(screen, RECT{0, 3, 10, 5}), Rows({"..rrrbbr..", "..rrrbbr.."}));
  EXPECT_FALSE(DeleteDC(dc));  // the window layer releases it
  EXPECT_TRUE(platform::ReleaseSurfaceDC(dc));
  EXPECT_FALSE(platform::ReleaseSurfaceDC(dc));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(blue), static_cast<HGDIOBJ>(clip)})
    EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiSurfaceDc, ProgramClipOutlivesVisibleRegionChanges) {
  platform::Surface screen(8, 1, 0xFFFFFF);
  HDC dc = platform::CreateSurfaceDC(screen, POINT{0, 0}, platform::Region(0, 0, 2, 1));
  IntersectClipRect(dc, 1, 0, 6, 1);  // set while the window was mostly covered
  ASSERT_TRUE(platform::SetDCVisibleRegion(dc, platform::Region(0, 0, 8, 1)));
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT all{0, 0, 8, 1};
  FillRect(dc, &all, black);
  EXPECT_EQ(Picture(screen), ".#####..");
  platform::ReleaseSurfaceDC(dc);
}

TEST(GdiSurfaceDc, DisplayDcsDrawOnTheRegisteredScreen) {
  platform::Surface screen(4, 2, 0);
  platform::SetScreenSurface(&screen);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  SetPixel(dc, 3, 1, RGB(255, 255, 255));
  EXPECT_EQ(screen.At(3, 1), 0xFFFFFFu);
  DeleteDC(dc);
  platform::SetScreenSurface(nullptr);
}

}  // namespace
