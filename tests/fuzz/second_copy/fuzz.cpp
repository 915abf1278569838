// The second copy's requests as the first copy answers them: any line gives
// "ERR", "0", "1" or a window handle, with a window to find and move.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/user.h"
#include "core/wm.h"

namespace {

LRESULT CALLBACK Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const HWND main = [] {
    morvelo::fuzz::Root();
    WNDCLASS c{};
    c.lpfnWndProc = Plain;
    c.lpszClassName = "MorveloAppl";
    RegisterClass(&c);
    return CreateWindow("MorveloAppl", "Morvelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
  }();
  (void)main;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::string reply = platform::user::AnswerOtherCopy(line);
  if (reply != "ERR" && reply != "0" && reply != "1") {
    char* end = nullptr;
    const long handle = std::strtol(reply.c_str(), &end, 10);
    if (reply.empty() || *end || handle < 1 || handle > 0xFFFF) __builtin_trap();
  }
  return 0;
}
