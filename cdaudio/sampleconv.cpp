/*
 * Turns raw stereo pairs into the samples of the output file. ConvertSamples picks a stride from
 * the rate and a small per-pair function from width and channel mode; EachPosition then sizes the
 * output once and runs that function over the chosen pairs. Samples are widened to int first, so
 * sums and differences of two channels cannot overflow before they are halved. Nothing is kept
 * between calls, so the stride starts again with each input.
 */
#include "trakdisc/sampleconv.h"

#include "trakdisc/trakdisc.h"

namespace trakdisc {
namespace {

int Sample(const BYTE* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }
int HighByte(const BYTE* at) { return static_cast<int8_t>(at[1]); }

void Put16(BYTE*& out, int value) {
  *out++ = static_cast<BYTE>(value & 0xFF);
  *out++ = static_cast<BYTE>((value >> 8) & 0xFF);
}

// 8-bit WAVE samples are unsigned with silence at 128: -128 becomes 0 and 127 becomes 255.
void Put8(BYTE*& out, int value) { *out++ = static_cast<BYTE>(value + 128); }

// Calls `emit` with each stride position's pair and an output cursor into
// `output`, grown by `bytesPerPosition` for every position.
template <typename Emit>
void EachPosition(std::span<const BYTE> input, int stride, size_t bytesPerPosition, std::vector<BYTE>& output,
                  Emit emit) {
  // A position counts when its whole pair is present: 20 bytes at stride 8 give 16 / 8 + 1 = 3, at
  // 0, 8 and 16. Below 4 bytes the unsigned subtraction would wrap.
  const size_t positions = input.size() >= 4 ? (input.size() - 4) / static_cast<size_t>(stride) + 1 : 0;
  const size_t start = output.size();
  // Growing may move the buffer, so the cursor is taken afterwards.
  output.resize(start + positions * bytesPerPosition);
  BYTE* out = output.data() + start;
  const BYTE* pair = input.data();
  for (size_t i = 0; i < positions; ++i, pair += stride) emit(pair, out);
}

}  // namespace

int InputStride(DWORD rate) {
  switch (rate) {
    case 44100:
      return 4;
    case 11025:
      return 16;
    default:
      return 8;
  }
}

void ConvertSamples(std::span<const BYTE> input, DWORD rate, INT16 bits, INT16 channelMode, std::vector<BYTE>& out) {
  const int stride = InputStride(rate);
  if (bits == 16) {
    switch (channelMode) {
      case Mono:
        return EachPosition(input, stride, 2, out, [](const BYTE* p, BYTE*& o) { Put16(o, (Sample(p) + Sample(p + 2)) >> 1); });
      case MonoPhase:
        // The halved difference still fits 16 bits: 32767 - (-32768) = 65535 gives 32767.
        return EachPosition(input, stride, 2, out, [](const BYTE* p, BYTE*& o) { Put16(o, (Sample(p) - Sample(p + 2)) >> 1); });
      case Left:
        return EachPosition(input, stride, 2, out, [](const BYTE* p, BYTE*& o) { Put16(o, Sample(p)); });
      case Right:
        return EachPosition(input, stride, 2, out, [](const BYTE* p, BYTE*& o) { Put16(o, Sample(p + 2)); });
      case Stereo:
        // At this stride the output equals the input, so it is copied in bulk, less any incomplete
        // pair: 10 bytes give 8.
        if (stride == 4) {
          out.insert(out.end(), input.begin(), input.begin() + (input.size() & ~size_t{3}));
          return;
        }
        return EachPosition(input, stride, 4, out, [](const BYTE* p, BYTE*& o) {
          Put16(o, Sample(p));
          Put16(o, Sample(p + 2));
        });
      default:
        return;
    }
  }
  if (bits == 8) {
    switch (channelMode) {
      case Mono:
        // Low bytes are gone before averaging: high bytes 3 and 4 give 7 >> 1 = 3, stored as 131.
        return EachPosition(input, stride, 1, out, [](const BYTE* p, BYTE*& o) { Put8(o, (HighByte(p) + HighByte(p + 2)) >> 1); });
      case MonoPhase:
        return EachPosition(input, stride, 1, out, [](const BYTE* p, BYTE*& o) { Put8(o, (HighByte(p) - HighByte(p + 2)) >> 1); });
      case Left:
        return EachPosition(input, stride, 1, out, [](const BYTE* p, BYTE*& o) { Put8(o, HighByte(p)); });
      case Right:
        return EachPosition(input, stride, 1, out, [](const BYTE* p, BYTE*& o) { Put8(o, HighByte(p + 2)); });
      case Stereo:
        return EachPosition(input, stride, 2, out, [](const BYTE* p, BYTE*& o) {
          Put8(o, HighByte(p));
          Put8(o, HighByte(p + 2));
        });
      default:
        return;
    }
  }
}

}  // namespace trakdisc
