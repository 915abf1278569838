// TimeExpandFile: reads the input block by block, each block starting one
// hop after the last, finds where it best continues what was written,
// cross-fades it in and writes half a frame per block. Integer arithmetic
// throughout, so the output is the same on every machine.
#include "processing/timeexpand.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/replace_file.h"
#include "platform/user.h"
#include "processing/stretch_blocks.h"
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
// The input window: many blocks long, so that a pass seldom touches the
// file, yet short, since every page of it costs its first touch in each
// program that runs the engine. The output buffers: long, so that the
// writer thread is handed few of them.
constexpr DWORD kInputWindowSize = 65536;
constexpr DWORD kOutputBufferSize = 262144;
// The input window split into residue streams, with room for the longest
// match to read past the window's end.
constexpr DWORD kResidueStride = kInputWindowSize / 8 + 1024;

// Long inputs are stretched in segments on up to this many threads, each of
// at least kSegmentBlocks blocks; a segment's thread starts kWarmUpBlocks
// blocks before it to find its first tail.
constexpr LONG kMaxThreads = 4;
constexpr LONG kSegmentBlocks = 4096;
constexpr LONG kWarmUpBlocks = 256;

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
  const DWORD sizes[7] = {kWorkBufferSize,  kWorkBufferSize,   kWorkBufferSize,    kInputWindowSize,
                          kOutputBufferSize, kOutputBufferSize, 8 * kResidueStride};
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
        input_{in, work.input, static_cast<LONG>(kInputWindowSize)},
        output_{out, work.collected, static_cast<LONG>(kOutputBufferSize), work.collecting},
        stepper_(geometry_, input_, work.block, work.tail) {
    output_.align = stretch::SegmentBuffers::kAlign;
  }

  // False when the output could not be written.
  bool Run() {
    lastRunStopped = false;
    const HCURSOR previousCursor = SetCursor(LoadCursor(0, IDC_WAIT));
    Begin();
    if (!quiet_) INITSLIDER(owner_, "Time expansion", "We are on air...");
    const LONG last = LastBlock();
    const int threads = Threads(last);
    // Space set aside for the whole output makes writing it cheaper.
    const LONG length = OutputOffset(last + 1);
    if (length > output_.capacity && platform::ReserveFileSpace(out_, length)) reserved_ = length;
    stretch::LastSegmentReport() = {};
    if (threads > 1)
      ParallelBlocks(last, threads);
    else
      Blocks(0, last + 1, !quiet_);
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
    geometry_ = {n_, half_, hop_, layout_.dataOffset, false};

    // The window hands out signed samples; bytes a short read leaves in a
    // buffer are converted here, as a read and a conversion of the whole
    // buffer would do.
    input_.flipSigns = true;
    if (layout_.dataChunkFound) input_.limit = layout_.dataOffset + static_cast<LONG>(layout_.dataLength);
    // With the vector kernel the window is split into residue streams once,
    // instead of every block being split again.
    geometry_.streams = stretch::ResidueStreamsAvailable(half_, half_);
    if (geometry_.streams)
      for (int r = 0; r < 8; ++r) input_.residues[r] = work.residues + r * kResidueStride;

    const LONG first = input_.ReadAt(layout_.dataOffset, work.output, n_);
    stretch::FlipSign(work.output, first);
    output_.Write(&work.header, sizeof work.header);
    output_.Write(work.output, half_);
    std::memcpy(work.tail, work.output + half_, static_cast<size_t>(n_ - half_));
    stretch::FlipSign(work.tail, n_ - half_);
  }

  // Block k's position in the data, and the output's offset of what it writes.
  LONG Position(LONG k) const { return geometry_.At(k) - geometry_.dataOffset; }
  LONG OutputOffset(LONG k) const { return static_cast<LONG>(sizeof work.header) + half_ + k * half_; }

  // The input's last block: the first to start at total or after it.
  LONG LastBlock() const { return total_ <= 0 ? 0 : (total_ + hop_ - 1) / hop_; }

  void UserBreak() {
    MessageBox(owner_, "File created until user-break but not completly saved ...", "User-break",
               MB_OK | MB_ICONSTOP);
    lastRunStopped = true;
  }

  // Blocks from..to-1, one per pass, each one hop further into the input,
  // until the input is used up, the user stops (when reporting) or a write
  // fails; also after a block whose offset is merge[k]. Each block's offset
  // goes to offsets[k]. Returns the block after the last one written.
  LONG Blocks(LONG from, LONG to, bool report, const int* merge = nullptr, int* offsets = nullptr) {
    LONG k = from;
    LONG pos = from > 0 ? Position(from - 1) : 0;
    const BYTE* lastWritten = nullptr;
    merged_ = false;
    do {
      // Quiet runs are given more than 2N bytes, where the protocol never
      // stops on its own: they write what a run with the window writes.
      if (report && !NEXTSLIDE(pos, total_)) {
        UserBreak();
        break;
      }
      pos = Position(k);
      const int d = stepper_.Find(k);
      // Faded straight into the output, in the file's form.
      BYTE* faded = output_.Reserve(half_);
      if (!faded) break;
      stepper_.Take(d, faded);
      lastWritten = faded;
      output_.Commit(half_);
      const bool merged = merge && merge[k] == d;
      if (offsets) offsets[k] = d;
      ++k;
      if (merged) {
        merged_ = true;
        break;
      }
    } while (pos < total_ && k < to && !output_.failed);
    // The tail and block buffers outlive the run, as the last tail and the
    // last block read.
    stepper_.Settle();
    // The output buffer outlives the run, as the last block written.
    if (lastWritten) std::memcpy(work.output, lastWritten, static_cast<size_t>(half_));
    return k;
  }

  // How many threads stretch blocks 0 .. last - 2, each a segment of them:
  // 1 keeps the run on this thread. The run stretches the first segment
  // itself and needs a block before the second one's first.
  int Threads(LONG last) const {
    const LONG blocks = last - 1;
    const int forced = stretch::SegmentThreadsForTest();
    LONG threads = forced > 0 ? forced : std::min<LONG>(platform::UsableProcessors(), kMaxThreads);
    if (forced <= 0) threads = std::min<LONG>(threads, blocks / kSegmentBlocks);
    threads = std::min<LONG>(threads, blocks / 2);
    return threads > 1 ? static_cast<int>(threads) : 1;
  }

  // Blocks 0 .. last - 2 in segments, the first on this thread and each other
  // one on a thread of its own, started from a guessed tail; each is checked
  // in turn against the true offset before it (and stretched again here as
  // far as it differs), then reported. The last two blocks, which may leave
  // the input, go as a run without threads takes them.
  void ParallelBlocks(LONG last, int threads) {
    // Each block's offset, as the run finds it.
    std::unique_ptr<int[]> offsets(new (std::nothrow) int[static_cast<size_t>(last - 1)]);
    std::unique_ptr<stretch::SharedWriter> writer;
    try {
      writer = std::make_unique<stretch::SharedWriter>(out_);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    if (!offsets || !writer) {
      Blocks(0, last + 1, !quiet_);
      return;
    }
    output_.positional = true;
    output_.shared = writer.get();
    Segments(last, threads, writer.get(), offsets.get());
    output_.Flush();
    output_.shared = nullptr;
  }

  void Segments(LONG last, int threads, stretch::SharedWriter* writer, int* offsets) {
    const LONG blocks = last - 1;
    const bool report = !quiet_;
    std::atomic<bool> cancel{false};
    std::vector<LONG> starts(static_cast<size_t>(threads) + 1);
    for (int s = 0; s <= threads; ++s)
      starts[s] = static_cast<LONG>(static_cast<int64_t>(blocks) * s / threads);
    const LONG warmUp = stretch::SegmentWarmUpForTest() >= 0 ? stretch::SegmentWarmUpForTest() : kWarmUpBlocks;
    stretch::SegmentReport& segmentReport = stretch::LastSegmentReport();
    segmentReport.threads = threads;
    std::vector<stretch::SegmentTask> tasks(static_cast<size_t>(threads));
    std::vector<std::unique_ptr<stretch::SegmentBuffers>> buffers(static_cast<size_t>(threads));
    std::vector<std::thread> running(static_cast<size_t>(threads));
    for (int s = 1; s < threads; ++s) {
      stretch::SegmentTask& task = tasks[s];
      task.geometry = geometry_;
      task.in = in_;
      task.inputLimit = input_.limit;
      task.out = out_;
      task.writer = writer;
      task.outputAt = OutputOffset(0);
      task.warmFrom = std::max<LONG>(1, starts[s] - warmUp);
      task.from = starts[s];
      task.to = starts[s + 1];
      task.offsets = offsets;
      task.cancel = &cancel;
      // A segment without its thread is stretched here in turn.
      try {
        buffers[s] = std::make_unique<stretch::SegmentBuffers>(n_);
        running[s] = std::thread(stretch::StretchSegment, std::ref(task), std::ref(*buffers[s]));
      } catch (const std::bad_alloc&) {
        buffers[s].reset();
      } catch (const std::system_error&) {
        buffers[s].reset();
      }
    }

    LONG stopAt = -1;
    Blocks(0, starts[1], report, nullptr, offsets);
    for (int s = 1; s < threads && !lastRunStopped && !output_.failed && stopAt < 0; ++s) {
      if (running[s].joinable()) running[s].join();
      if (tasks[s].failed) output_.failed = true;
      if (output_.failed) break;
      const LONG from = starts[s];
      const LONG to = starts[s + 1];
      const bool ahead = buffers[s] != nullptr;
      if (!ahead || tasks[s].guess != offsets[from - 1]) {
        stepper_.TailAfter(from - 1, offsets[from - 1]);
        const LONG end = output_.MoveTo(OutputOffset(from))
                             ? Blocks(from, to, false, ahead ? offsets : nullptr, offsets)
                             : from;
        ++segmentReport.missed;
        segmentReport.blocksAgain += end - from;
        if (!merged_) ++segmentReport.wholly;
      }
      for (LONG k = from; report && k < to && stopAt < 0; ++k)
        if (!NEXTSLIDE(Position(k - 1), total_)) stopAt = k;
    }
    cancel = true;
    for (std::thread& thread : running)
      if (thread.joinable()) thread.join();
    for (const stretch::SegmentTask& task : tasks)
      if (task.failed) output_.failed = true;
    if (output_.failed) return;

    if (stopAt >= 0) {
      // Block stopAt - 1 again, for the buffers a run leaves behind.
      stepper_.TailAfter(stopAt - 2, offsets[stopAt - 2]);
      if (output_.MoveTo(OutputOffset(stopAt - 1))) Blocks(stopAt - 1, stopAt, false);
      UserBreak();
    }
    if (lastRunStopped) {
      // The threads wrote past the break.
      output_.MoveTo(output_.Position(), true);
      return;
    }
    stepper_.TailAfter(blocks - 1, offsets[blocks - 1]);
    if (output_.MoveTo(OutputOffset(blocks))) Blocks(blocks, last + 1, report);
  }

  // Completes the header with the output's length and the input's format
  // and writes it over the placeholder.
  bool Finish() {
    const LONG length = output_.Position();
    // A run that stopped early gives back the space set aside past its end.
    if (reserved_ > length) output_.MoveTo(length, true);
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
  // The output length space was set aside for, 0 for none.
  LONG reserved_ = 0;
  // The last Blocks stopped where its offset met the one given.
  bool merged_ = false;
  stretch::BlockGeometry geometry_;
  stretch::InputWindow input_;
  stretch::OutputCollector output_;
  stretch::BlockStepper stepper_;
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
