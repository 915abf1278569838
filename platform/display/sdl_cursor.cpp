// Cursor shapes on the host window: the host's own cursors where it has
// them, monochrome ones built from masks otherwise.
#include "cursor_masks.h"
#include "sdl_display.h"

namespace platform::display {
namespace {

// The up-arrow cursor has no host counterpart: 16 x 16, hot spot at the tip.
MonoCursor UpArrow() {
  // X is black, W white and a dot transparent.
  static constexpr const char* kPicture[16] = {
      ".......X........", "......XWX.......", ".....XWWWX......", "....XWWWWWX.....",
      "...XWWWWWWWX....", "..XXXXWWWXXXX...", ".....XWWWX......", ".....XWWWX......",
      ".....XWWWX......", ".....XWWWX......", ".....XWWWX......", ".....XWWWX......",
      ".....XWWWX......", ".....XXXXX......", "................", "................",
  };
  MonoCursor c;
  c.width = 16;
  c.height = 16;
  // Column 7 holds the single X of the top row, the tip.
  c.hotX = 7;
  c.stride = 2;
  // AND 1 with XOR 0 is transparent, so the loop only has to touch the drawn pixels. 16 rows of 2
  // bytes make 32.
  c.andMask.assign(32, 0xFF);
  c.xorMask.assign(32, 0x00);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const char p = kPicture[y][x];
      if (p == '.') continue;
      const int bit = 0x80 >> (x % 8);
      // A cleared AND bit makes the pixel opaque: black while XOR stays 0, white once it is set.
      // The tip at x 7 has bit 0x01, so its byte goes from 0xFF to 0xFE.
      c.andMask[y * 2 + x / 8] &= static_cast<uint8_t>(~bit);
      if (p == 'W') c.xorMask[y * 2 + x / 8] |= static_cast<uint8_t>(bit);
    }
  }
  return c;
}

SDL_Cursor* CreateFromMasks(const MonoCursor& cursor) {
  const SdlCursorBits bits = ToSdlCursorBits(cursor);
  // SDL copies the bits, so the local vectors may go when this returns. Widening adds columns on
  // the right only, so the hot spot needs no shift.
  return SDL_CreateCursor(bits.data.data(), bits.mask.data(), bits.width, bits.height, cursor.hotX, cursor.hotY);
}

// Returns null for Hidden and when SDL cannot make the cursor; the caller then tries the arrow.
SDL_Cursor* CreateShape(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    case CursorShape::IBeam: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    case CursorShape::Wait: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    case CursorShape::Cross: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    case CursorShape::UpArrow: return CreateFromMasks(UpArrow());
    case CursorShape::SizeAll: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
    case CursorShape::SizeNWSE: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENWSE);
    case CursorShape::SizeNESW: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENESW);
    case CursorShape::SizeWE: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
    case CursorShape::SizeNS: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENS);
    case CursorShape::No: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NO);
    case CursorShape::Hand: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    case CursorShape::Hidden: break;
  }
  return nullptr;
}

}  // namespace

void SdlDisplay::SetCursor(CursorShape shape) {
  if (Lost()) return;
  // Hiding keeps the cached cursors and any custom one; the next shape set turns the cursor on
  // again.
  if (shape == CursorShape::Hidden) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  // Each shape is made on first use and kept in its own slot, so switching back and forth creates
  // nothing new.
  auto& slot = shapes_[static_cast<size_t>(shape)];
  if (!slot) slot.reset(CreateShape(shape));
  // The arrow goes into the slot of the shape that failed, so that shape is not tried again next
  // time.
  if (!slot) slot.reset(CreateShape(CursorShape::Arrow));
  if (slot) SDL_SetCursor(slot.get());
  SDL_ShowCursor(SDL_ENABLE);
  // Comes after the switch to the slot's cursor, so the custom one is not freed while on show.
  custom_.reset();
}

bool SdlDisplay::SetCursor(const MonoCursor& cursor) {
  // Checked before the masks are converted, because the conversion trusts the sizes. Both early
  // returns leave the shown cursor and custom_ untouched.
  if (!IsValidCursor(cursor)) return false;
  SdlPtr<SDL_Cursor> made(CreateFromMasks(cursor));
  if (!made) return false;
  SDL_SetCursor(made.get());
  SDL_ShowCursor(SDL_ENABLE);
  custom_ = std::move(made);  // the one shown before is freed only now that it is no longer shown
  return true;
}

}  // namespace platform::display

