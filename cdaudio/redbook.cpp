// Red Book addresses and HSG sectors: 75 frames a second, sector 0 two
// seconds into the disc. Plain 32-bit arithmetic with no range checks, so
// callers get exactly the sums they ask for.
#include "platform/kernel.h"
#include "trakdisc/trakdisc.h"

namespace {

using platform::mscdex::kFramesPerMinute;
using platform::mscdex::kFramesPerSecond;
constexpr int32_t kHsgOffset = platform::mscdex::kPregapFrames;

char redbookText[20];

}  // namespace

extern "C" {

RedbookAddress WINAPI SECTOR2REDBOOK(LONG sector) {
  int32_t t = sector + kHsgOffset;
  const int32_t minute = t / kFramesPerMinute;
  t -= minute * kFramesPerMinute;
  const int32_t second = t / kFramesPerSecond;
  const int32_t frame = t - second * kFramesPerSecond;
  // One 32-bit sum: minutes above 255 run on into the top byte.
  return static_cast<RedbookAddress>(minute * 65536 + second * 256 + frame);
}

LONG WINAPI REDBOOK2SECTOR(RedbookAddress address) {
  const int32_t minute = static_cast<int16_t>(HIWORD(address));
  const int32_t second = HIBYTE(LOWORD(address));
  const int32_t frame = LOBYTE(address);
  return second * kFramesPerSecond + frame + minute * kFramesPerMinute - kHsgOffset;
}

LPSTR WINAPI REDBOOK2STR(RedbookAddress address) {
  const int16_t minute = static_cast<int16_t>(HIWORD(address));
  wsprintf(redbookText, "%2d:%02d.%02d", minute, HIBYTE(LOWORD(address)), LOBYTE(address));
  return redbookText;
}

}  // extern "C"
