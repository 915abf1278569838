/*
 * Pairs a bitmap with a memory DC and sets the fields only once both exist, so a failed Create
 * leaves them as they were.
 */
#include "offscreen.h"

#include "platform/gdi.h"

namespace velkat10 {

bool Offscreen::Create(int width, int height, HDC* display) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP made = CreateCompatibleBitmap(screen, width, height);
  HDC memory = made ? CreateCompatibleDC(screen) : 0;
  if (made == 0 || memory == 0) {
    if (made) DeleteObject(made);
    // The screen DC passes to the caller here, who must delete it; on success `display` stays
    // untouched.
    if (display) *display = screen;
    else DeleteDC(screen);
    return false;
  }
  previous = static_cast<HBITMAP>(SelectObject(memory, made));
  DeleteDC(screen);
  dc = memory;
  bitmap = made;
  return true;
}

void Offscreen::Free() {
  if (!Exists()) return;
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  *this = Offscreen{};
}

}  // namespace velkat10
