// WAVE writer: RIFF "WAVE" with a 16-byte "fmt " chunk and the "data" chunk,
// the samples copied straight into the multimedia file's I/O buffer.
#include "wave/wave_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/msgbox.h"
#include "velkat10/progress.h"

namespace {

constexpr LPCSTR kCaption = "Wave out";
constexpr LPCSTR kCannotWrite = "Cannot write output WAVE file";
constexpr DWORD kProgressStep = 16384;
// Measured on a 13 MB sound: 256 KB saves it in well under half the time
// of the 8 KB default (far fewer writes) and beats 1 MB and 64 KB (the
// buffer stays in the cache while it is filled and written).
constexpr LONG kBufferBytes = 1 << 18;

void Complain(LPCSTR text) { MessageBox(0, text, kCaption, MB_OK | MB_ICONEXCLAMATION); }

void FreeWriter(WaveWriter FAR* writer) {
  const HGLOBAL block = GlobalHandle(writer);
  GlobalUnlock(block);
  GlobalFree(block);
}

// A file that was started but never became a WAVE file is not left behind,
// and the file it was to replace stays.
WaveWriter FAR* Abandon(WaveWriter FAR* writer, LPCSTR text) {
  Complain(text);
  AbandonWaveWriter(writer);
  return nullptr;
}

}  // namespace

WaveWriter FAR* OpenWaveWriter(LPCSTR path, const PCMWAVEFORMAT FAR* format) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WaveWriter));
  auto* writer = block ? static_cast<WaveWriter FAR*>(GlobalLock(block)) : nullptr;
  MessageBox(0, path ? path : "", kCaption, MB_OK | MB_ICONEXCLAMATION);
  if (!writer) {
    if (block) GlobalFree(block);
    Complain("No memory");
    return nullptr;
  }

  *writer = WaveWriter{};
  if (path == nullptr || format == nullptr) return Abandon(writer, kCannotWrite);
  // A cut path would name another file: refuse it instead.
  if (lstrlen(path) > MAX_PATH) return Abandon(writer, "The file name is too long.");
  std::memcpy(&writer->format, format, sizeof writer->format);
  lstrcpy(writer->path, path);

  MMIOINFO buffering{};
  buffering.cchBuffer = kBufferBytes;
  writer->file = mmioOpen(writer->path, &buffering, MMIO_WRITE | MMIO_CREATE | MMIO_ALLOCBUF | platform::MMIO_REPLACE);
  if (!writer->file) return Abandon(writer, kCannotWrite);

  writer->riffChunk.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioCreateChunk(writer->file, &writer->riffChunk, MMIO_CREATERIFF) != 0) return Abandon(writer, kCannotWrite);

  writer->chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  writer->chunk.cksize = sizeof(PCMWAVEFORMAT);
  if (mmioCreateChunk(writer->file, &writer->chunk, 0) != 0) return Abandon(writer, kCannotWrite);
  if (mmioWrite(writer->file, reinterpret_cast<const char*>(&writer->format), sizeof(PCMWAVEFORMAT)) !=
      static_cast<LONG>(sizeof(PCMWAVEFORMAT))) {
    return Abandon(writer, kCannotWrite);
  }
  if (mmioAscend(writer->file, &writer->chunk, 0) != 0) return Abandon(writer, kCannotWrite);

  writer->chunk = MMCKINFO{};
  writer->chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioCreateChunk(writer->file, &writer->chunk, 0) != 0) return Abandon(writer, kCannotWrite);

  if (mmioGetInfo(writer->file, &writer->buffer, 0) != 0 || writer->buffer.pchBuffer == nullptr) {
    return Abandon(writer, "Unknown error");
  }
  return writer;
}

DWORD WriteWaveSamples(WaveWriter FAR* writer, const BYTE FAR* samples, DWORD count) {
  if (!writer) return 0;
  MMIOINFO& buffer = writer->buffer;
  INITSLIDER(0, "Writing wavefile", "");

  const auto fail = [] {
    EXITSLIDER();
    Complain(kCannotWrite);
    return DWORD{0};
  };

  // Progress falls on the bytes after which a multiple of 16384 remain; the
  // bytes between two such points, or up to the end of the buffer, are
  // copied in one go.
  DWORD copied = 0;
  while (copied < count) {
    if (buffer.pchNext >= buffer.pchEndWrite && mmioAdvance(writer->file, &buffer, MMIO_WRITE) != 0) return fail();
    const DWORD toProgress = (count - copied - 1) % kProgressStep;
    if (toProgress == 0) NEXTSLIDE(static_cast<LONG>(copied), static_cast<LONG>(count));
    const DWORD run = std::min({toProgress == 0 ? kProgressStep : toProgress, count - copied,
                                static_cast<DWORD>(buffer.pchEndWrite - buffer.pchNext)});
    if (run == 0) return fail();  // a buffer with no room: nothing can be written
    std::memcpy(buffer.pchNext, samples + copied, run);
    buffer.pchNext += run;
    copied += run;
    writer->bytesWritten += run;
    buffer.dwFlags |= MMIO_DIRTY;
    if (buffer.pchNext == buffer.pchEndWrite && mmioAdvance(writer->file, &buffer, MMIO_WRITE) != 0) return fail();
  }
  if (mmioAdvance(writer->file, &buffer, MMIO_WRITE) != 0) return fail();

  EXITSLIDER();
  return copied;
}

WORD CloseWaveWriter(WaveWriter FAR* writer) {
  if (!writer) return 0;
  writer->buffer.dwFlags |= MMIO_DIRTY;
  bool ok = mmioSetInfo(writer->file, &writer->buffer, 0) == 0;
  ok = ok && mmioAscend(writer->file, &writer->chunk, 0) == 0;
  ok = ok && mmioAscend(writer->file, &writer->riffChunk, 0) == 0;
  // Nothing can use the context after a failure, so the file is closed and
  // the context freed either way; only a complete file replaces the old one.
  if (ok) {
    ok = mmioClose(writer->file, 0) == 0;
    writer->file = 0;
  }
  if (!ok) Complain(kCannotWrite);
  AbandonWaveWriter(writer);
  return ok ? 1 : 0;
}

void AbandonWaveWriter(WaveWriter FAR* writer) {
  if (!writer) return;
  if (writer->file) platform::mmioAbandon(writer->file);
  FreeWriter(writer);
}
