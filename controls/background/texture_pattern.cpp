/*
 * Computes the background as plain data: a pixel list for the texture, and tiles that cover a
 * rectangle with pieces of it. Both draw from the shared generator, so its state on entry fixes
 * the result. Pixels must be set in list order, since glints come last and overwrite dots.
 */
#include "texture_pattern.h"

#include <algorithm>

#include "random.h"

namespace velkat10 {
namespace {

COLORREF Grey(int v) { return RGB(v, v, v); }

// Glint colour pairs by bits 12-14 of the draw: first and second pixel.
void GlintPair(int kind, int light, int dark, COLORREF& first, COLORREF& second) {
  // Bit 0 swaps light and dark, the upper bits pick the hue: kind 5 reaches case 2 with dark
  // first.
  const int a = (kind & 1) ? dark : light;
  const int b = (kind & 1) ? light : dark;
  switch (kind >> 1) {
    case 0: first = RGB(a, a, 0), second = RGB(b, b, 0); break;
    case 1: first = RGB(a, 0, a), second = RGB(b, 0, b); break;
    case 2: first = RGB(0, a, a), second = RGB(0, b, b); break;
    default: first = RGB(a, 0, 0), second = RGB(b, 0, 0); break;
  }
}

}  // namespace

std::vector<TexturePixel> GenerateTexturePixels() {
  std::vector<TexturePixel> pixels;
  constexpr int kDots = kTextureSize * kTextureSize / 8;
  constexpr int kGlints = kTextureSize * kTextureSize / 512;
  pixels.reserve(2 * (kDots + kGlints));
  for (int i = 0; i < kDots; ++i) {
    const int r = RandomNext();
    const int k = r % 32;
    const COLORREF light = Grey(255 - k), dark = Grey(127 - k);
    // Modulo 127 keeps x + 1 and y + 1 within a 128-pixel bitmap.
    const int x = i % 127, y = r % 127;
    const bool raised = (r & 0x4000) != 0;
    pixels.push_back({x, y, raised ? light : dark});
    pixels.push_back({x + 1, y + 1, raised ? dark : light});
  }
  for (int i = 0; i < kGlints; ++i) {
    const int r = RandomNext();
    const int k = r % 32;
    COLORREF first, second;
    GlintPair((r >> 12) & 7, 255 - k, 127 - k, first, second);
    const int x = RandomNext() % 127, y = r % 127;
    pixels.push_back({x, y, first});
    pixels.push_back({x + 1, y + 1, second});
  }
  return pixels;
}

std::vector<Tile> LayTiles(const RECT& rect) {
  std::vector<Tile> tiles;
  int y = rect.top;
  do {
    int x = rect.left;
    do {
      // Drawn before the size check, so even an empty rectangle moves the generator on.
      const int sx = RandomNext() % kTileJitter;
      const int sy = RandomNext() % kTileJitter;
      // The last tile is cut at the edge: with a step of 96, a width of 200 gives 96, 96 and 8.
      const int width = std::min(rect.right, x + kTileStep) - x;
      const int height = std::min(rect.bottom, y + kTileStep) - y;
      if (width > 0 && height > 0) tiles.push_back({x, y, sx, sy, width, height});
      x += kTileStep;
    } while (x < rect.right);
    y += kTileStep;
  } while (y < rect.bottom);
  return tiles;
}

}  // namespace velkat10
