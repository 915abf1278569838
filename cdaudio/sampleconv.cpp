#include "trakdisc/sampleconv.h"

#include "trakdisc/trakdisc.h"

namespace trakdisc {
namespace {

int16_t Sample(const BYTE* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }
int HighByte(const BYTE* at) { return static_cast<int8_t>(at[1]); }

void Put16(std::vector<BYTE>& out, int value) {
  out.push_back(static_cast<BYTE>(value & 0xFF));
  out.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

void Put8(std::vector<BYTE>& out, int value) { out.push_back(static_cast<BYTE>(value + 128)); }

template <typename Emit>
void EachPosition(std::span<const BYTE> input, int stride, Emit emit) {
  for (size_t at = 0; at + 4 <= input.size(); at += static_cast<size_t>(stride)) emit(input.data() + at);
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
    if (channelMode == Stereo && stride == 4) {
      out.insert(out.end(), input.begin(), input.begin() + (input.size() & ~size_t{3}));
      return;
    }
    out.reserve(out.size() + input.size() / stride * (channelMode == Stereo ? 4 : 2));
    switch (channelMode) {
      case Mono:
        return EachPosition(input, stride, [&](const BYTE* p) { Put16(out, (Sample(p) + Sample(p + 2)) >> 1); });
      case MonoPhase:
        return EachPosition(input, stride, [&](const BYTE* p) { Put16(out, (Sample(p) - Sample(p + 2)) >> 1); });
      case Left:
        return EachPosition(input, stride, [&](const BYTE* p) { Put16(out, Sample(p)); });
      case Right:
        return EachPosition(input, stride, [&](const BYTE* p) { Put16(out, Sample(p + 2)); });
      case Stereo:
        return EachPosition(input, stride, [&](const BYTE* p) {
          Put16(out, Sample(p));
          Put16(out, Sample(p + 2));
        });
      default:
        return;
    }
  }
  if (bits == 8) {
    out.reserve(out.size() + input.size() / stride * (channelMode == Stereo ? 2 : 1));
    switch (channelMode) {
      case Mono:
        return EachPosition(input, stride, [&](const BYTE* p) { Put8(out, (HighByte(p) + HighByte(p + 2)) >> 1); });
      case MonoPhase:
        return EachPosition(input, stride, [&](const BYTE* p) { Put8(out, (HighByte(p) - HighByte(p + 2)) >> 1); });
      case Left:
        return EachPosition(input, stride, [&](const BYTE* p) { Put8(out, HighByte(p)); });
      case Right:
        return EachPosition(input, stride, [&](const BYTE* p) { Put8(out, HighByte(p + 2)); });
      case Stereo:
        return EachPosition(input, stride, [&](const BYTE* p) {
          Put8(out, HighByte(p));
          Put8(out, HighByte(p + 2));
        });
      default:
        return;
    }
  }
}

}  // namespace trakdisc
