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
  HGLOBAL handles[7] = {};
  signed char* block = nullptr;
  signed char* tail = nullptr;
  signed char* output = nullptr;
  BYTE* input = nullptr;
  BYTE* collected = nullptr;
  BYTE* collecting = nullptr;  // the second output buffer, filled while the first is written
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
  const DWORD sizes[7] = {kWorkBufferSize, kWorkBufferSize, kWorkBufferSize, kIoBufferSize,
                          kIoBufferSize,   kIoBufferSize,   8 * kResidueStride};
  void* blocks[7] = {};
  for (int i = 0; i < 7; ++i) {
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
  work.collecting = static_cast<BYTE*>(blocks[5]);
  work.residues = static_cast<BYTE*>(blocks[6]);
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

bool BuffersAllocated(HWND owner) {
  if (AllocateWorkBuffers()) return true;
  MessageBox(owner, "Not enough memory for the time expansion.", "Time expansion", MB_OK | MB_ICONSTOP);
  return false;
}

// The run itself, from the input's start into the output's start, both
// open; the work buffers are allocated. Quiet runs open no progress window
// (nothing can ask them to stop).
class ExpansionRun {
 public:
  ExpansionRun(HWND owner, HFILE out, HFILE in, INT16 ratio, LONG n, bool quiet)
      : owner_(owner),
        in_(in),
        out_(out),
        quiet_(quiet),
        n_(n),
        half_(n / 2),
        hop_(((n * 100) / ratio) / 2),
        input_{in, work.input, static_cast<LONG>(kIoBufferSize)},
        output_{out, work.collected, static_cast<LONG>(kIoBufferSize), work.collecting} {}

  // False when the output could not be written.
  bool Run() {
    lastRunStopped = false;
    const HCURSOR previousCursor = SetCursor(LoadCursor(0, IDC_WAIT));
    Begin();
    if (!quiet_) INITSLIDER(owner_, "Time expansion", "We are on air...");
    Blocks();
    const bool written = Finish();
    if (!quiet_) EXITSLIDER();
    SetCursor(previousCursor);
    return written;
  }

 private:
  // Reads the header and the first frame; writes a placeholder header and
  // the first half frame as it is, and keeps the second half as the tail.
  void Begin() {
    _lread(in_, &work.header, sizeof work.header);
    const LONG fileLength = _llseek(in_, 0, 2);
    layout_ = stretch::FindInputLayout(in_, work.header, fileLength);
    total_ = static_cast<LONG>(layout_.dataLength) - 2 * n_;

    // The window hands out signed samples; bytes a short read leaves in a
    // buffer are converted here, as a read and a conversion of the whole
    // buffer would do.
    input_.flipSigns = true;
    if (layout_.dataChunkFound) input_.limit = layout_.dataOffset + static_cast<LONG>(layout_.dataLength);
    // With the vector kernel the window is split into residue streams once,
    // instead of every block being split again.
    matchInStreams_ = stretch::ResidueStreamsAvailable(half_, half_);
    if (matchInStreams_)
      for (int r = 0; r < 8; ++r) input_.residues[r] = work.residues + r * kResidueStride;

    const LONG first = input_.ReadAt(layout_.dataOffset, work.output, n_);
    stretch::FlipSign(work.output, first);
    output_.Write(&work.header, sizeof work.header);
    output_.Write(work.output, half_);
    std::memcpy(work.tail, work.output + half_, static_cast<size_t>(n_ - half_));
    stretch::FlipSign(work.tail, n_ - half_);
  }

  // One block per pass, each one hop further into the input, until the
  // input is used up, the user stops or a write fails.
  void Blocks() {
    LONG k = 0;
    LONG pos = 0;
    // Blocks wholly inside the input window are used in place; lastBlock is
    // the one last used so, not yet copied to the block buffer.
    const signed char* lastBlock = nullptr;
    const BYTE* lastWritten = nullptr;
    // What follows the segment written last: the tail buffer, or the same
    // bytes in the input window while the window holds them (read there, they
    // are not waiting on the copy just made).
    const signed char* tail = work.tail;
    do {
      // Quiet runs are given more than 2N bytes, where the protocol never
      // stops on its own: they write what a run with the window writes.
      if (!quiet_ && !NEXTSLIDE(pos, total_)) {
        MessageBox(owner_, "File created until user-break but not completly saved ...", "User-break",
                   MB_OK | MB_ICONSTOP);
        lastRunStopped = true;
        break;
      }
      pos = static_cast<LONG>(static_cast<DWORD>(hop_) * static_cast<DWORD>(k));
      ++k;
      const LONG at = layout_.dataOffset + pos;
      const signed char* block = reinterpret_cast<const signed char*>(input_.Span(at, 2 * n_));
      if (!block) {
        // Leaving the window: the tail buffer takes the tail, and the block
        // buffer the last block, so that a short read leaves that block's
        // bytes behind it.
        if (tail != work.tail) std::memcpy(work.tail, tail, static_cast<size_t>(n_ - half_));
        tail = work.tail;
        if (lastBlock) std::memcpy(work.block, lastBlock, static_cast<size_t>(2 * n_));
        const LONG got = input_.ReadAt(at, work.block, 2 * n_);
        stretch::FlipSign(work.block + got, 2 * n_ - got);
        block = work.block;
      }
      lastBlock = block == work.block ? nullptr : block;
      const int d = lastBlock && matchInStreams_
                        ? stretch::FindBestOffsetInStreams(tail, input_.residues, at - input_.start, half_, half_)
                        : FindBestOffset(tail, block, half_, half_);
      // Faded straight into the output, in the file's form.
      BYTE* faded = output_.Reserve(half_);
      if (!faded) break;
      stretch::CrossFadeToFile(faded, block + d, tail, half_);
      lastWritten = faded;
      output_.Commit(half_);
      if (lastBlock) {
        tail = block + d + half_;
      } else {
        std::memcpy(work.tail, block + d + half_, static_cast<size_t>(n_ - half_));
        tail = work.tail;
      }
    } while (pos < total_ && !output_.failed);
    // The tail buffer outlives the run, as the last tail.
    if (tail != work.tail) std::memcpy(work.tail, tail, static_cast<size_t>(n_ - half_));
    // The output buffer outlives the run, as the last block written.
    if (lastWritten) std::memcpy(work.output, lastWritten, static_cast<size_t>(half_));
    // The block buffer outlives the run, as the last block read.
    if (lastBlock) std::memcpy(work.block, lastBlock, static_cast<size_t>(2 * n_));
  }

  // Completes the header with the output's length and the input's format
  // and writes it over the placeholder.
  bool Finish() {
    const LONG length = output_.Position();
    INITRIFFHEAD(&work.header, length, layout_.channels, layout_.sampleRate, layout_.bitsPerSample);
    output_.Flush();
    if (!output_.failed &&
        (_llseek(out_, 0, 0) != 0 || _lwrite(out_, &work.header, sizeof work.header) != sizeof work.header))
      output_.failed = true;
    return !output_.failed;
  }

  HWND owner_;
  HFILE in_;
  HFILE out_;
  bool quiet_;
  LONG n_;
  LONG half_;
  LONG hop_;
  stretch::InputLayout layout_;
  LONG total_ = 0;
  bool matchInStreams_ = false;
  stretch::InputWindow input_;
  stretch::OutputCollector output_;
};

// The files of a run of TimeExpandFile.
struct RunFiles {
  HFILE in = HFILE_ERROR;
  HFILE out = HFILE_ERROR;
};

// Checks the ratio and opens both files, the output as a replacement
// beside the file it names, renamed over it at the close: a run that fails
// keeps that file as it was. False after a failure (shown), with nothing
// left open.
bool OpenRunFiles(HWND owner, LPCSTR outputPath, LPCSTR inputPath, LONG n, INT16 ratio, RunFiles& files) {
  if (!RatioAccepted(owner, n, ratio)) return false;
  files.in = _lopen(inputPath, OF_READ);
  if (files.in == HFILE_ERROR) {
    FileMessage("Can't open %s for reading!", inputPath);
    return false;
  }
  if (SameFile(inputPath, outputPath)) {
    FileMessage("Can't write %s: it is the file being expanded!", outputPath);
    _lclose(files.in);
    return false;
  }
  if (!BuffersAllocated(owner)) {
    _lclose(files.in);
    return false;
  }
  files.out = platform::CreateReplacement(outputPath);
  if (files.out == HFILE_ERROR) {
    FileMessage("Can't open %s for writing!", outputPath);
    _lclose(files.in);
    return false;
  }
  return true;
}

// Closes both files; the output takes the place of the file it names only
// when it was written whole. 1 then, else 0 (shown).
int CloseRunFiles(const RunFiles& files, bool written, LPCSTR outputPath) {
  _lclose(files.in);
  if (!written) platform::AbandonReplacement(files.out);
  else if (_lclose(files.out) != 0) written = false;
  if (!written) {
    FileMessage("Can't write %s!", outputPath);
    return 0;
  }
  return 1;
}

}  // namespace

int TimeExpandOpenFiles(HWND owner, HFILE out, HFILE in, INT16 ratio, INT16 n, bool quiet, LPCSTR outputName) {
  if (!RatioAccepted(owner, n, ratio)) return 0;
  if (!BuffersAllocated(owner)) return 0;
  if (ExpansionRun(owner, out, in, ratio, n, quiet).Run()) return 1;
  FileMessage("Can't write %s!", outputName);
  return 0;
}

int TimeExpandFile(HWND owner, LPCSTR outputPath, LPCSTR inputPath, INT16 ratio) {
  const LONG n = frameLength;
  RunFiles files;
  if (!OpenRunFiles(owner, outputPath, inputPath, n, ratio, files)) return 0;
  const bool written = ExpansionRun(owner, files.out, files.in, ratio, n, false).Run();
  return CloseRunFiles(files, written, outputPath);
}
