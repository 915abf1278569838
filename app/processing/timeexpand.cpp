// TimeExpandFile: reads the input block by block, each block starting one
// hop after the last, finds where it best continues what was written,
// cross-fades it in and writes half a frame per block. Integer arithmetic
// throughout, so the output is the same on every machine.
#include "processing/timeexpand.h"

#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/replace_file.h"
#include "platform/user.h"
#include "processing/stretch_fade.h"
#include "processing/stretch_io.h"
#include "processing/stretch_layout.h"
#include "processing/stretch_match.h"
#include "trakdisc/riffhead.h"
#include "velkat10/progress.h"

namespace {

// The frame lengths of the three groups of modes, in samples (at the
// program's 22050 Hz). Each block writes half a frame and matches over it.
// The general one: about 45 ms, several periods of even a low note, yet
// short against the length of a note.
constexpr INT16 kGeneralFrame = 1000;
// "snd": twice as long, so held tones are cut and cross-faded half as often
// and sound smoother, at the cost of blurring fast notes.
constexpr INT16 kSoundFrame = 2000;
// "time": half as long, so attacks stay where they were and the rhythm
// stays sharp, at the cost of a rougher tone.
constexpr INT16 kTimingFrame = 500;

// The second number of each mode, from the fast, medium and slow-precise
// grades of each group; kept with the frame length as the modes always
// carried it, but the search is the same for every grade.
struct QualityMode {
  INT16 frameLength;
  INT16 grade;
};

// In the order of the dialog's quality list.
constexpr QualityMode kQualityModes[] = {
    {kGeneralFrame, 100}, {kGeneralFrame, 300}, {kGeneralFrame, 800},   // "    fast-low" .. "    slow-precise"
    {kSoundFrame, 300},   {kSoundFrame, 600},   {kSoundFrame, 1600},    // "snd fast-low" .. "snd slow-precise"
    {kTimingFrame, 200},  {kTimingFrame, 400},  {kTimingFrame, 800},    // "time fast-low" .. "time slow-precise"
};
constexpr UINT kLastQualityMode = sizeof kQualityModes / sizeof kQualityModes[0] - 1;

// Before any mode is selected: mode 0.
INT16 frameLength = kQualityModes[0].frameLength;
INT16 modeGrade = kQualityModes[0].grade;
bool lastRunStopped = false;

// A block is 2N bytes, 4000 for the longest frame; the rest is headroom.
constexpr DWORD kWorkBufferSize = 8192;
// The I/O windows: large enough that a pass almost never touches the file.
constexpr DWORD kIoBufferSize = 262144;
// The input window split into residue streams, with room for the longest
// match to read past the window's end.
constexpr DWORD kResidueStride = kIoBufferSize / 8 + 1024;

// Allocated on the first run and kept: the engine relies on the block
// buffer keeping its bytes between passes (a short read at the end of the
// input leaves the previous block's bytes behind them).
struct WorkBuffers {
  HGLOBAL handles[6] = {};
  signed char* block = nullptr;
  signed char* tail = nullptr;
  signed char* output = nullptr;
  BYTE* input = nullptr;
  BYTE* collected = nullptr;
  BYTE* residues = nullptr;
  RiffWaveHeader header{};
};

WorkBuffers work;

void* AllocateLocked(HGLOBAL& handle, DWORD bytes) {
  handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!handle) return nullptr;
  void* p = GlobalLock(handle);
  if (!p) {
    GlobalFree(handle);
    handle = 0;
  }
  return p;
}

bool AllocateWorkBuffers() {
  if (work.block) return true;
  const DWORD sizes[6] = {kWorkBufferSize, kWorkBufferSize, kWorkBufferSize, kIoBufferSize, kIoBufferSize,
                          8 * kResidueStride};
  void* blocks[6] = {};
  for (int i = 0; i < 6; ++i) {
    blocks[i] = AllocateLocked(work.handles[i], sizes[i]);
    if (!blocks[i]) {
      for (int j = 0; j < i; ++j) {
        GlobalUnlock(work.handles[j]);
        GlobalFree(work.handles[j]);
        work.handles[j] = 0;
      }
      return false;
    }
  }
  work.block = static_cast<signed char*>(blocks[0]);
  work.tail = static_cast<signed char*>(blocks[1]);
  work.output = static_cast<signed char*>(blocks[2]);
  work.input = static_cast<BYTE*>(blocks[3]);
  work.collected = static_cast<BYTE*>(blocks[4]);
  work.residues = static_cast<BYTE*>(blocks[5]);
  return true;
}

void FileMessage(LPCSTR format, LPCSTR path) {
  char text[1100];
  wsprintf(text, format, path);
  MessageBox(0, text, "File Error", MB_OK);
}

void RatioMessage(HWND owner, LPCSTR format, INT16 ratio) {
  char text[200];
  wsprintf(text, format, static_cast<int>(ratio));
  MessageBox(owner, text, "Time expansion", MB_OK | MB_ICONEXCLAMATION);
}

// The output would be created over the input while it is read, losing it.
bool SameFile(LPCSTR a, LPCSTR b) {
  const auto hostA = platform::ResolvePath(a);
  const auto hostB = platform::ResolvePath(b);
  return hostA && hostB && *hostA == *hostB;
}

}  // namespace

void SelectQualityMode(UINT index) {
  if (index > kLastQualityMode) return;
  frameLength = kQualityModes[index].frameLength;
  modeGrade = kQualityModes[index].grade;
}

INT16 TimeExpandFrameLength() { return frameLength; }
INT16 QualityModeFrameLength(UINT index) {
  return index > kLastQualityMode ? frameLength : kQualityModes[index].frameLength;
}
INT16 TimeExpandModeGrade() { return modeGrade; }
BOOL TimeExpandWasStopped() { return lastRunStopped ? TRUE : FALSE; }

namespace {

// The ratios the engine takes in a mode of frame length n; a refused one is
// shown.
bool RatioAccepted(HWND owner, LONG n, INT16 ratio) {
  if (ratio <= 0) {
    RatioMessage(owner, "Can't expand by %d %%: the ratio must be greater than 0 %%.", ratio);
    return false;
  }
  if (((n * 100) / ratio) / 2 == 0) {
    RatioMessage(owner, "Can't expand by %d %% in this quality mode: the ratio is too large.", ratio);
    return false;
  }
  return true;
}

// The run itself, from the input's start into the output's start, both
// open; the work buffers are allocated. Quiet runs open no progress window
// (nothing can ask them to stop). False when the output could not be
// written.
bool ExpandOpenFiles(HWND owner, HFILE out, HFILE in, INT16 ratio, LONG n, bool quiet) {
  const LONG half = n / 2;
  const LONG hop = ((n * 100) / ratio) / 2;
  lastRunStopped = false;
  const HCURSOR previousCursor = SetCursor(LoadCursor(0, IDC_WAIT));

  _lread(in, &work.header, sizeof work.header);
  const LONG fileLength = _llseek(in, 0, 2);
  const stretch::InputLayout layout = stretch::FindInputLayout(in, work.header, fileLength);
  const LONG total = static_cast<LONG>(layout.dataLength) - 2 * n;

  // The window hands out signed samples; bytes a short read leaves in a
  // buffer are converted here, as a read and a conversion of the whole
  // buffer would do.
  stretch::InputWindow input{in, work.input, static_cast<LONG>(kIoBufferSize)};
  input.flipSigns = true;
  if (layout.dataChunkFound) input.limit = layout.dataOffset + static_cast<LONG>(layout.dataLength);
  // With the vector kernel the window is split into residue streams once,
  // instead of every block being split again.
  const bool matchInStreams = stretch::ResidueStreamsAvailable(half, half);
  if (matchInStreams)
    for (int r = 0; r < 8; ++r) input.residues[r] = work.residues + r * kResidueStride;
  stretch::OutputCollector output{out, work.collected, static_cast<LONG>(kIoBufferSize)};

  const LONG first = input.ReadAt(layout.dataOffset, work.output, n);
  stretch::FlipSign(work.output, first);
  output.Write(&work.header, sizeof work.header);
  output.Write(work.output, half);
  std::memcpy(work.tail, work.output + half, static_cast<size_t>(n - half));
  stretch::FlipSign(work.tail, n - half);

  LONG k = 0;
  LONG pos = 0;
  // Blocks wholly inside the input window are used in place; lastBlock is
  // the one last used so, not yet copied to the block buffer.
  const signed char* lastBlock = nullptr;
  const BYTE* lastWritten = nullptr;
  if (!quiet) INITSLIDER(owner, "Time expansion", "We are on air...");
  do {
    // Quiet runs are given more than 2N bytes, where the protocol never
    // stops on its own: they write what a run with the window writes.
    if (!quiet && !NEXTSLIDE(pos, total)) {
      MessageBox(owner, "File created until user-break but not completly saved ...", "User-break",
                 MB_OK | MB_ICONSTOP);
      lastRunStopped = true;
      break;
    }
    pos = static_cast<LONG>(static_cast<DWORD>(hop) * static_cast<DWORD>(k));
    ++k;
    const LONG at = layout.dataOffset + pos;
    const signed char* block = reinterpret_cast<const signed char*>(input.Span(at, 2 * n));
    if (!block) {
      // Leaving the window: the block buffer takes the last block, so that a
      // short read leaves that block's bytes behind it.
      if (lastBlock) std::memcpy(work.block, lastBlock, static_cast<size_t>(2 * n));
      const LONG got = input.ReadAt(at, work.block, 2 * n);
      stretch::FlipSign(work.block + got, 2 * n - got);
      block = work.block;
    }
    lastBlock = block == work.block ? nullptr : block;
    const int d = lastBlock && matchInStreams
                      ? stretch::FindBestOffsetInStreams(work.tail, input.residues, at - input.start, half, half)
                      : FindBestOffset(work.tail, block, half, half);
    // Faded straight into the output, in the file's form.
    BYTE* faded = output.Reserve(half);
    if (!faded) break;
    stretch::CrossFadeToFile(faded, block + d, work.tail, half);
    lastWritten = faded;
    output.Commit(half);
    std::memcpy(work.tail, block + d + half, static_cast<size_t>(n - half));
  } while (pos < total && !output.failed);
  // The output buffer outlives the run, as the last block written.
  if (lastWritten) std::memcpy(work.output, lastWritten, static_cast<size_t>(half));
  // The block buffer outlives the run, as the last block read.
  if (lastBlock) std::memcpy(work.block, lastBlock, static_cast<size_t>(2 * n));

  const LONG length = output.Position();
  INITRIFFHEAD(&work.header, length, layout.channels, layout.sampleRate, layout.bitsPerSample);
  output.Flush();
  if (!output.failed && (_llseek(out, 0, 0) != 0 || _lwrite(out, &work.header, sizeof work.header) != sizeof work.header))
    output.failed = true;

  if (!quiet) EXITSLIDER();
  SetCursor(previousCursor);
  return !output.failed;
}

}  // namespace

int TimeExpandOpenFiles(HWND owner, HFILE out, HFILE in, INT16 ratio, INT16 n, bool quiet, LPCSTR outputName) {
  if (!RatioAccepted(owner, n, ratio)) return 0;
  if (!AllocateWorkBuffers()) {
    MessageBox(owner, "Not enough memory for the time expansion.", "Time expansion", MB_OK | MB_ICONSTOP);
    return 0;
  }
  if (ExpandOpenFiles(owner, out, in, ratio, n, quiet)) return 1;
  FileMessage("Can't write %s!", outputName);
  return 0;
}

int TimeExpandFile(HWND owner, LPCSTR outputPath, LPCSTR inputPath, INT16 ratio) {
  const LONG n = frameLength;
  if (!RatioAccepted(owner, n, ratio)) return 0;

  const HFILE in = _lopen(inputPath, OF_READ);
  if (in == HFILE_ERROR) {
    FileMessage("Can't open %s for reading!", inputPath);
    return 0;
  }
  if (SameFile(inputPath, outputPath)) {
    FileMessage("Can't write %s: it is the file being expanded!", outputPath);
    _lclose(in);
    return 0;
  }
  if (!AllocateWorkBuffers()) {
    MessageBox(owner, "Not enough memory for the time expansion.", "Time expansion", MB_OK | MB_ICONSTOP);
    _lclose(in);
    return 0;
  }
  // Written beside the output and renamed over it at the close: a run that
  // fails keeps the file the output names as it was.
  const HFILE out = platform::CreateReplacement(outputPath);
  if (out == HFILE_ERROR) {
    FileMessage("Can't open %s for writing!", outputPath);
    _lclose(in);
    return 0;
  }
  bool written = ExpandOpenFiles(owner, out, in, ratio, n, false);
  _lclose(in);
  if (!written) platform::AbandonReplacement(out);
  else if (_lclose(out) != 0) written = false;
  if (!written) {
    FileMessage("Can't write %s!", outputPath);
    return 0;
  }
  return 1;
}
