/*
 * Runs the file-based engine on samples held in memory. The bytes go behind a WAVE header into one
 * scratch file, TimeExpandOpenFiles stretches that into the other, and ReadOutput copies what
 * follows the output's header into a global block. Each step runs only if the one before
 * succeeded.
 */
#include "processing/timeexpand_samples.h"

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "processing/timeexpand.h"
#include "trakdisc/riffhead.h"

namespace {

constexpr LONG kHeaderSize = sizeof(RiffWaveHeader);

// Both scratch files, closed when the run is over.
struct ScratchFiles {
  // Both files are opened as the object is built, so if only one opens, the destructor still
  // closes it on the early return.
  HFILE in = platform::CreateAnonymousFile("morvelo-selection");
  HFILE out = platform::CreateAnonymousFile("morvelo-expanded");
  ~ScratchFiles() {
    if (in != HFILE_ERROR) _lclose(in);
    if (out != HFILE_ERROR) _lclose(out);
  }
};

void Complain(HWND owner, LPCSTR text) { MessageBox(owner, text, "Time expansion", MB_OK | MB_ICONEXCLAMATION); }

bool WriteInput(HFILE in, const BYTE FAR* samples, DWORD length, const SampleFormat& format) {
  RiffWaveHeader header{};
  // The size passed is that of the whole file, header included.
  INITRIFFHEAD(&header, kHeaderSize + static_cast<LONG>(length), format.channels, format.sampleRate,
               format.bitsPerSample);
  return _hwrite(in, &header, kHeaderSize) == kHeaderSize &&
         _hwrite(in, samples, static_cast<LONG>(length)) == static_cast<LONG>(length) && _llseek(in, 0, 0) == 0;
}

HGLOBAL ReadOutput(HFILE out, DWORD* expandedLength) {
  // Seeking to the end yields the file size; anything shorter than a header counts as failure.
  const LONG end = _llseek(out, 0, 2);
  if (end < kHeaderSize || _llseek(out, kHeaderSize, 0) != kHeaderSize) return 0;
  const LONG bytes = end - kHeaderSize;
  // An output with no data still asks for one byte, since a movable block of size zero can't be
  // locked.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<DWORD>(bytes > 0 ? bytes : 1));
  if (!block) return 0;
  void FAR* data = GlobalLock(block);
  const bool read = data && _hread(out, data, bytes) == bytes;
  if (data) GlobalUnlock(block);
  if (!read) {
    GlobalFree(block);
    return 0;
  }
  *expandedLength = static_cast<DWORD>(bytes);
  return block;
}

}  // namespace

HGLOBAL TimeExpandSamples(HWND owner, const BYTE FAR* samples, DWORD length, const SampleFormat& format, INT16 ratio,
                          INT16 n, DWORD* expandedLength) {
  *expandedLength = 0;
  // Header and data together must fit a signed 32-bit LONG, the type used for the sizes below.
  if (length > 0x7FFFFFFF - kHeaderSize) {
    Complain(owner, "The selection is too long to expand.");
    return 0;
  }
  ScratchFiles files;
  if (files.in == HFILE_ERROR || files.out == HFILE_ERROR) {
    Complain(owner, "Can't expand the selection: no scratch file can be made.");
    return 0;
  }
  if (!WriteInput(files.in, samples, length, format)) {
    Complain(owner, "Can't expand the selection: the scratch file can't be written.");
    return 0;
  }
  // The engine has already shown its own message here, so none is added.
  if (!TimeExpandOpenFiles(owner, files.out, files.in, ratio, n, true, "the slowed selection")) return 0;
  const HGLOBAL block = ReadOutput(files.out, expandedLength);
  if (!block) Complain(owner, "Not enough memory for the time expansion.");
  return block;
}
