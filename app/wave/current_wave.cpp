// The current wave and its reader: a PCM WAVE file read through the
// multimedia file functions into one global block of samples.
#include "wave/current_wave.h"

#include <algorithm>

#include "platform/msgbox.h"
#include "wave/playback.h"

WaveRecord CurrentWave{};
WORD FormatNotPlayable = 1;

namespace {

// Every fmt chunk gets at least a PCM format record's room, zero beyond the
// chunk, so the record's fields can always be read (a short chunk simply
// reads as an unusable format).
constexpr DWORD kFormatRoom = sizeof(PCMWAVEFORMAT);
// Local blocks are sized by a 16-bit count.
constexpr DWORD kLargestFormat = 0xFFFF;
// mmioRead takes a signed 32-bit count.
constexpr DWORD kLargestSound = 0x7FFFFFFF;

void Complain(LPCSTR text) { MessageBox(0, text, nullptr, MB_OK | MB_ICONEXCLAMATION); }

// Shows text, gives back what the load took and leaves the record empty.
WORD FailLoad(WaveRecord FAR* wave, HMMIO file, LPCSTR text) {
  Complain(text);
  if (wave->sampleBlock) {
    GlobalUnlock(wave->sampleBlock);
    GlobalFree(wave->sampleBlock);
  }
  if (wave->formatBlock) {
    LocalUnlock(wave->formatBlock);
    LocalFree(wave->formatBlock);
  }
  wave->sampleBlock = 0;
  wave->samples = nullptr;
  wave->sampleLength = 0;
  wave->formatBlock = 0;
  wave->format = nullptr;
  wave->formatLength = 0;
  if (file) mmioClose(file, 0);
  return 0;
}

// The reader's checks, up to where the samples would be read: opens the
// file, reads the format and finds the data chunk, which fits in the file.
// Leaves the file open at the chunk's data; 0 after a refusal (shown).
WORD OpenWaveData(LPCSTR path, WaveRecord FAR* wave, HMMIO* opened) {
  if (wave->loaded) ReleaseWave(wave);
  *wave = WaveRecord{};
  if (path == nullptr) path = "";
  if (lstrlen(path) >= WAVE_PATH_SIZE) {
    Complain("The file name is too long.");
    return 0;
  }
  lstrcpy(wave->path, path);

  const HMMIO file = mmioOpen(wave->path, nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!file) {
    Complain("Failed to open file.");
    return 0;
  }

  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != 0) return FailLoad(wave, file, "This is not a WAVE file.");

  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != 0) return FailLoad(wave, file, "WAVE file is corrupted.");

  wave->formatLength = chunk.cksize;
  if (wave->formatLength <= kLargestFormat) {
    wave->formatBlock =
        LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(std::max(wave->formatLength, kFormatRoom)));
  }
  if (!wave->formatBlock) return FailLoad(wave, file, "Out of memory.");
  wave->format = static_cast<PCMWAVEFORMAT FAR*>(LocalLock(wave->formatBlock));
  if (!wave->format) return FailLoad(wave, file, "Failed to lock memory for format chunk.");

  const LONG formatBytes = static_cast<LONG>(wave->formatLength);
  if (mmioRead(file, reinterpret_cast<HPSTR>(wave->format), formatBytes) != formatBytes) {
    return FailLoad(wave, file, "Failed to read format chunk.");
  }
  if (wave->format->wf.wFormatTag != WAVE_FORMAT_PCM) return FailLoad(wave, file, "The file is not a PCM file.");

  FormatNotPlayable = 0;
  if (waveOutOpen(nullptr, WAVE_MAPPER, &wave->format->wf, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) {
    FormatNotPlayable = 1;
    MessageBox(0, "The waveform device can't play this format.", "Warning!", MB_OK | MB_ICONEXCLAMATION);
  }

  mmioAscend(file, &chunk, 0);
  chunk = MMCKINFO{};
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != 0) {
    return FailLoad(wave, file, "WAVE file has no data chunk.");
  }

  wave->sampleLength = chunk.cksize;
  if (wave->sampleLength == 0) return FailLoad(wave, file, "The wave is empty.");
  if (wave->sampleLength > kLargestSound) return FailLoad(wave, file, "Out of memory.");
  // A size the file cannot hold would fail the read: nothing is allocated for it.
  const LONG fileEnd = mmioSeek(file, 0, SEEK_END);
  if (fileEnd < 0 || mmioSeek(file, static_cast<LONG>(chunk.dwDataOffset), SEEK_SET) != static_cast<LONG>(chunk.dwDataOffset) ||
      wave->sampleLength > static_cast<DWORD>(fileEnd) - chunk.dwDataOffset) {
    return FailLoad(wave, file, kDataChunkUnread);
  }
  *opened = file;
  return 1;
}

// The block for the samples of a file OpenWaveData left open; 0 when there
// is none (shown, the file closed).
WORD AllocateSamples(WaveRecord FAR* wave, HMMIO file) {
  wave->sampleBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, wave->sampleLength);
  if (!wave->sampleBlock) return FailLoad(wave, file, "Out of memory.");
  wave->samples = static_cast<BYTE FAR*>(GlobalLock(wave->sampleBlock));
  if (!wave->samples) return FailLoad(wave, file, "Failed to lock memory for data chunk.");
  return 1;
}

void Loaded(WaveRecord FAR* wave) {
  wave->loaded = 1;
  wave->selectionStart = 0;
  wave->selectionEnd = wave->sampleLength;
}

}  // namespace

WORD LoadWaveFile(LPCSTR path, WaveRecord FAR* wave) {
  HMMIO file = 0;
  if (!OpenWaveData(path, wave, &file) || !AllocateSamples(wave, file)) return 0;
  const LONG sampleBytes = static_cast<LONG>(wave->sampleLength);
  if (mmioRead(file, reinterpret_cast<HPSTR>(wave->samples), sampleBytes) != sampleBytes) {
    return FailLoad(wave, file, kDataChunkUnread);
  }

  mmioClose(file, 0);
  Loaded(wave);
  return 1;
}

WORD LoadWaveFileUnread(LPCSTR path, WaveRecord FAR* wave, DWORD FAR* dataOffset) {
  HMMIO file = 0;
  if (!OpenWaveData(path, wave, &file)) return 0;
  const LONG offset = mmioSeek(file, 0, SEEK_CUR);
  if (!AllocateSamples(wave, file)) return 0;
  mmioClose(file, 0);
  Loaded(wave);
  if (dataOffset) *dataOffset = static_cast<DWORD>(offset);
  return 1;
}

WORD InspectWaveFile(LPCSTR path, WaveFacts FAR* facts) {
  WaveRecord wave{};
  HMMIO file = 0;
  if (!OpenWaveData(path, &wave, &file)) return 0;
  mmioClose(file, 0);
  facts->format = *wave.format;
  facts->formatLength = wave.formatLength;
  facts->sampleLength = wave.sampleLength;
  LocalUnlock(wave.formatBlock);
  LocalFree(wave.formatBlock);
  return 1;
}

void ReleaseWave(WaveRecord FAR* wave) {
  if (!wave->loaded) return;
  FinishPlayback();
  GlobalUnlock(wave->sampleBlock);
  GlobalFree(wave->sampleBlock);
  LocalUnlock(wave->formatBlock);
  LocalFree(wave->formatBlock);
  wave->sampleBlock = 0;
  wave->samples = nullptr;
  wave->formatBlock = 0;
  wave->format = nullptr;
  wave->loaded = 0;
}
