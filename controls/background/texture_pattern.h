// What the background texture is made of, apart from any device: the
// relief dots and glints drawn from the generator, and the tiles that lay
// the texture over a rectangle. The GDI side (texture.cpp) only paints
// these.
#pragma once

#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace velkat10 {

constexpr int kTextureSize = 128;
constexpr int kTileJitter = 32;
constexpr int kTileStep = kTextureSize - 32;  // tiles overlap by 32
constexpr COLORREF kTextureFace = RGB(192, 192, 192);

struct TexturePixel {
  int x, y;
  COLORREF colour;
};

// The 2,048 relief pairs and 32 glint pairs in drawing order (a later pixel
// wins), drawn from the library's generator.
std::vector<TexturePixel> GenerateTexturePixels();

struct Tile {
  int x, y;    // destination
  int sx, sy;  // source offset in the texture
  int width, height;
};

// The tiles covering `rect`, with offsets drawn from the generator; tiles
// of no area draw their offsets but are left out.
std::vector<Tile> LayTiles(const RECT& rect);

}  // namespace velkat10

#pragma GCC visibility pop
