// Disc times as the dialog shows and reads them, and the copy's size.
#include <cstdint>

#include "cdcopy/cdcopy.h"
#include "platform/kernel.h"

LONG EntrySector(int track) { return REDBOOK2SECTOR(cdTrackTable[track].start); }

void DiscTimeText(LONG sector, LPSTR out) { wsprintf(out, "%10s", REDBOOK2STR(SECTOR2REDBOOK(sector))); }

void DurationText(LONG sectors, LPSTR out) { lstrcpy(out, REDBOOK2STR(SECTOR2REDBOOK(sectors - 150))); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips to the next digits and reads them in 16-bit arithmetic, as the
// numbers were read on the old system; 0 when the text has none left.
INT16 NextNumber(LPCSTR& text) {
  while (*text && !IsDigit(*text)) ++text;
  INT16 value = 0;
  while (IsDigit(*text)) value = static_cast<INT16>(value * 10 + (*text++ - '0'));
  return value;
}

INT16 Clamp(INT16 value, INT16 highest, BOOL* clamped) {
  if (value < 0) {
    *clamped = TRUE;
    return 0;
  }
  if (highest >= 0 && value > highest) {
    *clamped = TRUE;
    return highest;
  }
  return value;
}

}  // namespace

LONG TypedDiscTime(LPCSTR text, BOOL* clamped) {
  *clamped = FALSE;
  const INT16 minutes = Clamp(NextNumber(text), -1, clamped);
  const INT16 seconds = Clamp(NextNumber(text), 59, clamped);
  const INT16 frames = Clamp(NextNumber(text), 74, clamped);
  using platform::mscdex::kFramesPerSecond, platform::mscdex::kPregapFrames;
  return (static_cast<LONG>(minutes) * 60 + seconds) * kFramesPerSecond + frames - kPregapFrames;
}

LONG CopySizeKb(LONG sectors, INT16 bits, DWORD rate, INT16 channelMode) {
  int64_t factor = bits == 8 ? 1 : 2;
  if (channelMode == Stereo) factor *= 2;
  // A sector holds a 75th of a second: kFrameBytes / 4 sample frames at
  // 44100 Hz, fewer at the lower rates. The factor is those frames times 4,
  // hence the division by 4 x 1000 for kilobytes.
  using platform::mscdex::kFrameBytes;
  switch (rate) {
    case 11025: factor *= kFrameBytes / 4; break;
    case 22050: factor *= kFrameBytes / 2; break;
    case 44100: factor *= kFrameBytes; break;
    default: break;
  }
  // 64-bit: a long range at 44100 Hz 16-bit stereo passes 2^31 bytes x 4.
  return static_cast<LONG>(sectors * factor / 4000);
}
