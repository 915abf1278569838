// RIFF chunks: descend into, ascend out of, create. A chunk's data is
// followed by a pad byte when its size is odd, as RIFF requires; ascending
// skips it (reading) or writes it (a chunk created here).
#include <cstdio>
#include <cstdint>
#include <limits>

#include "mmio_table.h"
#include "platform/mmsystem.h"

using platform::mmio::FindFile;
using platform::mmio::MmioFile;

namespace {

constexpr int64_t kLongMax = std::numeric_limits<LONG>::max();

// Built byte by byte from little-endian order, whatever the host's own. A short read leaves value
// unchanged.
bool ReadDword(MmioFile& file, DWORD& value) {
  BYTE bytes[4];
  if (file.Read(std::span<char>(reinterpret_cast<char*>(bytes), 4)) != 4) return false;
  value = DWORD{bytes[0]} | DWORD{bytes[1]} << 8 | DWORD{bytes[2]} << 16 | DWORD{bytes[3]} << 24;
  return true;
}

bool WriteDword(MmioFile& file, DWORD value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 24)};
  return file.Write(std::span<const char>(bytes, 4)) == 4;
}

// These two kinds carry a four-byte type right after the size field, and it counts as part of
// their data.
bool HasType(FOURCC id) { return id == FOURCC_RIFF || id == FOURCC_LIST; }

}  // namespace

UINT WINAPI mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
  auto* mmio = FindFile(file);
  if (!mmio) return MMSYSERR_INVALHANDLE;
  if (!chunk) return MMSYSERR_INVALPARAM;

  FOURCC wantedId = 0;
  bool byType = false;
  // When several find flags are set, the first one tested here wins.
  if (flags & MMIO_FINDCHUNK) {
    wantedId = chunk->ckid;
  } else if (flags & MMIO_FINDRIFF) {
    wantedId = FOURCC_RIFF;
    byType = true;
  } else if (flags & MMIO_FINDLIST) {
    wantedId = FOURCC_LIST;
    byType = true;
  }
  const bool searching = (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) != 0;
  // Without a parent the search is bounded only by the largest position a LONG can hold.
  const int64_t end = parent ? int64_t{parent->dwDataOffset} + parent->cksize : kLongMax;

  for (;;) {
    const int64_t start = mmio->Tell();
    if (start + 8 > end) return MMIOERR_CHUNKNOTFOUND;
    // Zeroed so that dwFlags is clear on a match, which makes mmioAscend skip the chunk rather
    // than patch its size.
    MMCKINFO found{};
    if (!ReadDword(*mmio, found.ckid) || !ReadDword(*mmio, found.cksize)) return MMIOERR_CHUNKNOTFOUND;
    found.dwDataOffset = static_cast<DWORD>(start + 8);
    if (HasType(found.ckid) && !ReadDword(*mmio, found.fccType)) return MMIOERR_CHUNKNOTFOUND;

    // With no find flag the first chunk is taken as it comes. The caller's chunk is overwritten
    // only on a match, so its fccType stays available for comparison throughout the search.
    const bool match = !searching || (found.ckid == wantedId && (!byType || found.fccType == chunk->fccType));
    if (match) {
      *chunk = found;
      return MMSYSERR_NOERROR;
    }
    // A chunk at 12 with size 5 has its data at 20 and its pad byte at 25, so the next one starts
    // at 26. Each step moves on by at least the 8 header bytes, so even empty chunks cannot stall
    // the loop.
    const int64_t next = int64_t{found.dwDataOffset} + found.cksize + (found.cksize & 1);
    if (next > kLongMax || next > end || mmio->Seek(static_cast<LONG>(next), SEEK_SET) < 0) {
      return MMIOERR_CHUNKNOTFOUND;
    }
  }
}

UINT WINAPI mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT) {
  auto* mmio = FindFile(file);
  if (!mmio) return MMSYSERR_INVALHANDLE;
  if (!chunk) return MMSYSERR_INVALPARAM;

  if (chunk->dwFlags & MMIO_DIRTY) {
    // Created here: the data written so far is the chunk.
    const int64_t position = mmio->Tell();
    // Both tests keep the unsigned subtractions below from wrapping.
    if (position < chunk->dwDataOffset || chunk->dwDataOffset < 4) return MMIOERR_CANNOTSEEK;
    const DWORD size = static_cast<DWORD>(position - chunk->dwDataOffset);
    // The size field sits in the four bytes before the data. It is rewritten only when the size
    // given at creation turned out wrong.
    if (size != chunk->cksize) {
      if (mmio->Seek(static_cast<LONG>(chunk->dwDataOffset - 4), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
      if (!WriteDword(*mmio, size)) return MMIOERR_CANNOTWRITE;
      chunk->cksize = size;
    }
    // Back to the end of the data, since patching the size moved the position; the pad byte must
    // land there. It is not counted in the size.
    if (mmio->Seek(static_cast<LONG>(position), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
    if (size & 1) {
      const char pad = 0;
      if (mmio->Write(std::span<const char>(&pad, 1)) != 1) return MMIOERR_CANNOTWRITE;
    }
    // Once cleared, a second ascend only seeks past the chunk and writes nothing.
    chunk->dwFlags &= ~MMIO_DIRTY;
    return MMSYSERR_NOERROR;
  }

  const int64_t next = int64_t{chunk->dwDataOffset} + chunk->cksize + (chunk->cksize & 1);
  if (next > kLongMax || mmio->Seek(static_cast<LONG>(next), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
  return MMSYSERR_NOERROR;
}

UINT WINAPI mmioCreateChunk(HMMIO file, LPMMCKINFO chunk, UINT flags) {
  auto* mmio = FindFile(file);
  if (!mmio) return MMSYSERR_INVALHANDLE;
  if (!chunk) return MMSYSERR_INVALPARAM;

  // With both flags set, LIST wins. With neither, the caller's ckid is used.
  if (flags & MMIO_CREATERIFF) chunk->ckid = FOURCC_RIFF;
  if (flags & MMIO_CREATELIST) chunk->ckid = FOURCC_LIST;
  const int64_t start = mmio->Tell();
  if (start + 8 > kLongMax) return MMIOERR_CANNOTEXPAND;
  // The caller's cksize is only a forecast; mmioAscend corrects it from the position reached.
  if (!WriteDword(*mmio, chunk->ckid) || !WriteDword(*mmio, chunk->cksize)) return MMIOERR_CANNOTWRITE;
  if (HasType(chunk->ckid) && !WriteDword(*mmio, chunk->fccType)) return MMIOERR_CANNOTWRITE;
  // The offset points at the type, not behind it, so a RIFF chunk with ten bytes after its type
  // ends up with size 14.
  chunk->dwDataOffset = static_cast<DWORD>(start + 8);
  chunk->dwFlags = MMIO_DIRTY;
  return MMSYSERR_NOERROR;
}
