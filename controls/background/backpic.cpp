// The one off-screen picture every control draws into before copying to
// the screen: always 512 x 256, whatever size a caller asks for.
#include "offscreen.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "velkat10/velkat10.h"

namespace velkat10 {
namespace {

constexpr int kPictureWidth = 512;
constexpr int kPictureHeight = 256;

Offscreen picture;
// The display DC handed out when the picture could not be made; released
// on the next call, by which time its user has finished drawing.
HDC fallbackDisplay = 0;

void ReleaseFallback() {
  if (fallbackDisplay) DeleteDC(fallbackDisplay);
  fallbackDisplay = 0;
}

}  // namespace

void FreePicture() {
  ReleaseFallback();
  picture.Free();
}

}  // namespace velkat10

extern "C" {

HDC WINAPI BUILDBACKPIC(int, int) {
  using namespace velkat10;
  if (picture.Exists()) return picture.dc;
  ReleaseFallback();
  HDC display = 0;
  if (picture.Create(kPictureWidth, kPictureHeight, &display)) return picture.dc;
  MessageBox(GetFocus(), "No memory for backcalc", "Graphics Error", MB_SYSTEMMODAL | MB_ICONHAND);
  fallbackDisplay = display;
  return display;
}

void WINAPI FREEBACKPIC(void) { velkat10::FreePicture(); }

}  // extern "C"
