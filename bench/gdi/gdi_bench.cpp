// Painter speed on screen-sized work. Targets: a 1024 x 768 SRCCOPY BitBlt
// within twice a memcpy of the same bytes; a 1024 x 768 screen covered
// with 96 x 96 tiles of a 128 x 128 texture (the control library's
// background, about 90 blits) in under 2 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

struct MemoryDc {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  MemoryDc(int w, int h) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    DeleteDC(screen);
    old = SelectObject(dc, bitmap);
    platform::Surface& s = *platform::BitmapSurface(bitmap);
    for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  }
  ~MemoryDc() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

void Memcpy1024x768(benchmark::State& state) {
  std::vector<uint32_t> from(kWidth * kHeight, 0x123456), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(Memcpy1024x768);

void BitBltSrcCopy1024x768(benchmark::State& state) {
  MemoryDc from(kWidth, kHeight), to(kWidth, kHeight);
  for (auto _ : state) {
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BitBltSrcCopy1024x768);

// As the background painter does it: tiles every 96 pixels, each copied
// from a random offset 0..31 of the texture.
void TextureTiles1024x768(benchmark::State& state) {
  MemoryDc texture(128, 128), screen(kWidth, kHeight);
  uint32_t seed = 1;
  int blits = 0;
  for (auto _ : state) {
    blits = 0;
    for (int y = 0; y < kHeight; y += 96)
      for (int x = 0; x < kWidth; x += 96) {
        seed = seed * 22695477 + 1;
        int sx = (seed >> 16) & 31;
        seed = seed * 22695477 + 1;
        int sy = (seed >> 16) & 31;
        BitBlt(screen.dc, x, y, std::min(kWidth, x + 96) - x, std::min(kHeight, y + 96) - y, texture.dc, sx, sy,
               SRCCOPY);
        ++blits;
      }
    benchmark::ClobberMemory();
  }
  state.counters["blits"] = blits;
}
BENCHMARK(TextureTiles1024x768)->Unit(benchmark::kMicrosecond);

// The same copies through a window DC clipped to a visible region with a
// hole (a window partly covered by another).
void BitBltThroughVisibleRegion(benchmark::State& state) {
  MemoryDc from(kWidth, kHeight);
  platform::Surface screen(kWidth, kHeight);
  platform::Region visible = platform::Region(0, 0, kWidth, kHeight).Subtract(platform::Region(300, 200, 700, 500));
  HDC dc = platform::CreateSurfaceDC(screen, POINT{0, 0}, visible);
  for (auto _ : state) {
    BitBlt(dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  platform::ReleaseSurfaceDC(dc);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BitBltThroughVisibleRegion);

// A waveform view's repaint: one vertical line per column of a 1000 x 400
// view in a window partly covered by another. Vertical strokes touch one
// screen row (a 4 KB page) per pixel, so memory, not the painter, sets the
// pace here.
void WaveformColumns(benchmark::State& state) {
  platform::Surface screen(kWidth, kHeight);
  platform::Region visible = platform::Region(10, 50, 1010, 450).Subtract(platform::Region(600, 300, 900, 500));
  HDC dc = platform::CreateSurfaceDC(screen, POINT{10, 50}, visible);
  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, white);
  for (auto _ : state) {
    for (int x = 0; x < 1000; ++x) {
      int half = (x * 37) % 190;
      MoveTo(dc, x, 200 - half);
      LineTo(dc, x, 200 + half + 1);
    }
    benchmark::ClobberMemory();
  }
  SelectObject(dc, old);
  DeleteObject(white);
  platform::ReleaseSurfaceDC(dc);
}
BENCHMARK(WaveformColumns)->Unit(benchmark::kMicrosecond);

void TextOutLine(benchmark::State& state) {
  MemoryDc screen(640, 40);
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  HGDIOBJ old = SelectObject(screen.dc, font);
  SetBkMode(screen.dc, TRANSPARENT);
  const char text[] = "The quick brown fox jumps over the lazy dog 0123456789";
  for (auto _ : state) {
    TextOut(screen.dc, 4, 4, text, sizeof text - 1);
    benchmark::ClobberMemory();
  }
  SelectObject(screen.dc, old);
  DeleteObject(font);
}
BENCHMARK(TextOutLine);

}  // namespace
