#include "processing/slowed_playback.h"

#include <cstdint>
#include <cstring>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "processing/timeexpand_samples.h"
#include "wave/playback.h"

namespace {

// The kept copy: the selection's bytes it was made from (so a filter or a
// new sound with the same range is noticed) and the stretched bytes.
struct SlowedCopy {
  HGLOBAL sourceBlock = 0;
  DWORD start = 0, end = 0;
  INT16 speed = 0, frameLength = 0;
  SampleFormat format{};
  HGLOBAL expandedBlock = 0;
  WaveRecord wave{};  // the stretched bytes as a wave with its whole length selected
};

SlowedCopy kept;
DWORD expansions = 0;

// How the playback chosen last maps onto its selection: each block of half
// a frame written stands for one hop of the input.
struct Mapping {
  LONG hop = 1, half = 1;
  DWORD length = 0;
} playing;

void FreeBlock(HGLOBAL& block) {
  if (!block) return;
  GlobalUnlock(block);
  GlobalFree(block);
  block = 0;
}

SampleFormat FormatOf(const WaveRecord FAR* wave) {
  const auto& wf = wave->format->wf;
  return {static_cast<INT16>(wf.nChannels), static_cast<LONG>(wf.nSamplesPerSec),
          static_cast<INT16>(wave->format->wBitsPerSample)};
}

bool KeptFits(const WaveRecord FAR* wave, INT16 speed, INT16 n) {
  if (!kept.expandedBlock || kept.start != wave->selectionStart || kept.end != wave->selectionEnd ||
      kept.speed != speed || kept.frameLength != n)
    return false;
  const SampleFormat format = FormatOf(wave);
  if (format.channels != kept.format.channels || format.sampleRate != kept.format.sampleRate ||
      format.bitsPerSample != kept.format.bitsPerSample)
    return false;
  const void FAR* source = GlobalLock(kept.sourceBlock);
  const bool same = source && std::memcmp(source, wave->samples + kept.start, kept.end - kept.start) == 0;
  GlobalUnlock(kept.sourceBlock);
  return same;
}

bool Expand(HWND owner, const WaveRecord FAR* wave, INT16 speed, INT16 n) {
  ReleaseSlowedSelection();
  const DWORD length = wave->selectionEnd - wave->selectionStart;
  const BYTE FAR* selection = wave->samples + wave->selectionStart;
  ++expansions;
  kept.sourceBlock = GlobalAlloc(GMEM_MOVEABLE, length);
  void FAR* source = kept.sourceBlock ? GlobalLock(kept.sourceBlock) : nullptr;
  if (!source) {
    FreeBlock(kept.sourceBlock);
    MessageBox(owner, "Not enough memory for the time expansion.", "Time expansion", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  std::memcpy(source, selection, length);
  GlobalUnlock(kept.sourceBlock);
  DWORD expandedLength = 0;
  kept.format = FormatOf(wave);
  kept.expandedBlock = TimeExpandSamples(owner, selection, length, kept.format, speed, n, &expandedLength);
  BYTE FAR* expanded = kept.expandedBlock ? static_cast<BYTE FAR*>(GlobalLock(kept.expandedBlock)) : nullptr;
  if (!expanded) {
    ReleaseSlowedSelection();
    return false;
  }
  kept.start = wave->selectionStart;
  kept.end = wave->selectionEnd;
  kept.speed = speed;
  kept.frameLength = n;
  kept.wave = *wave;
  kept.wave.sampleBlock = kept.expandedBlock;
  kept.wave.samples = expanded;
  kept.wave.sampleLength = expandedLength;
  kept.wave.selectionStart = 0;
  kept.wave.selectionEnd = expandedLength;
  return true;
}

}  // namespace

SlowedChoice ChooseWaveToPlay(HWND owner, WaveRecord FAR* wave, INT16 speed, INT16 n) {
  // While a playback exists StartPlayback refuses the start; the mapping
  // stays that playback's.
  if (playbackHeaderBlock) return {wave, nullptr};
  const DWORD length = wave->selectionEnd - wave->selectionStart;
  playing = Mapping{1, 1, length};
  if (speed == 100 || FormatNotPlayable) return {wave, nullptr};
  // The engine treats every byte as an 8-bit mono sample: any other format
  // would come out as loud noise.
  if (wave->format->wf.nBlockAlign != 1) return {wave, kOnlyMonoSlowed};
  // The engine's first block reads 2N bytes; a selection of no more than
  // that would come out no longer than it went in.
  if (length <= 2 * static_cast<DWORD>(n)) return {wave, kTooShortToSlow};
  if (!KeptFits(wave, speed, n) && !Expand(owner, wave, speed, n)) return {nullptr, nullptr};
  playing = Mapping{((n * LONG{100}) / speed) / 2, n / LONG{2}, length};
  return {&kept.wave, nullptr};
}

LONG SelectionPosition(LONG p) {
  if (p < 0) return p;
  const int64_t q = static_cast<int64_t>(p) * playing.hop / playing.half;
  return static_cast<LONG>(q < playing.length ? q : playing.length);
}

void ReleaseSlowedSelection(void) {
  if (kept.expandedBlock && playbackHeaderBlock && playbackHeader &&
      reinterpret_cast<BYTE FAR*>(playbackHeader->lpData) == kept.wave.samples)
    return;
  FreeBlock(kept.expandedBlock);
  FreeBlock(kept.sourceBlock);
  kept = SlowedCopy{};
}

DWORD SlowedExpansionCount(void) { return expansions; }
