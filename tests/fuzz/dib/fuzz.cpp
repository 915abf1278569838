// Bitmap files: loaded by the control library and shown (plain, masked,
// embossed) on a small bitmap, and decoded by the resource reader. Whatever
// the file, nothing is read outside what was loaded.
#include <cstdint>
#include <span>

#include "dib_decode.h"
#include "fuzz_support.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "velkat10/velkat10.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = morvelo::fuzz::WriteInput("IN.BMP", data, size);
  if (size > 14) platform::rc::DecodeDib(std::span<const uint8_t>(data + 14, size - 14));

  void* dib = LOADDIB(path.c_str());
  if (!dib) return 0;
  static const HDC dc = [] {
    const HDC memory = CreateCompatibleDC(0);
    SelectObject(memory, CreateBitmap(24, 16, 1, 32, nullptr));
    return memory;
  }();
  RECT extent;
  GETDIBSIZE(dib, &extent);
  const RECT area = {0, 0, 24, 16};
  SHOWDIB(dc, dib, &area, SRCCOPY);
  SHOWMASKEDDIB(dc, dib, &area, DIB_KEEPASPECT);
  SHOWIMPRESSEDDIB(dc, dib, &area, 0);
  const HGLOBAL block = GlobalHandle(dib);
  GlobalUnlock(block);
  GlobalFree(block);
  return 0;
}
