// DUMPCDAUDIOSECTORS: reads raw audio frames with READ LONG requests, each
// read overlapping the previous one by two frames, lines each read up with
// the audio already written (dejitter.h), converts the samples and writes
// them behind a RIFF/WAVE header that is finished on every way out.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/mscdex_request.h"
#include "platform/replace_file.h"
#include "platform/user.h"
#include "trakdisc/dejitter.h"
#include "trakdisc/extract.h"
#include "trakdisc/progress_imports.h"
#include "trakdisc/requests.h"
#include "trakdisc/sampleconv.h"

using namespace trakdisc;
namespace request = platform::mscdex::request;

namespace {

constexpr WORD kDefaultFramesPerRead = 25;
constexpr WORD kFewestFramesPerRead = 2;
constexpr DWORD kBufferSlack = 16;
constexpr UINT kErrorPrompt = MB_SYSTEMMODAL | MB_ICONQUESTION | MB_ABORTRETRYIGNORE;

WORD framesPerRead = kDefaultFramesPerRead;
BYTE overlapReference[kOverlapBytes];
RiffWaveHeader headerRecord;

// The blocks of the running dump; GETCDSECTOR reads through them.
DosBlock extractionBuffer;
DosBlock requestBlock;

DWORD BufferBytes(WORD frames) { return static_cast<DWORD>(frames) * kFrameBytes + kBufferSlack; }

void Beep() { MessageBeep(0); }

// The extraction buffer, with the fall-back to smaller reads when DOS
// memory is short. False after "No memory! Operation aborted!".
bool AllocateExtractionBuffer(HWND owner) {
  if (AllocateDosBlock(BufferBytes(framesPerRead + 1), extractionBuffer)) return true;
  MessageBox(owner,
             "Could not allocate DPMI-memory! I'll try less memory.\n\nPlease read help-file to solve this probleme!",
             "Info", MB_ICONINFORMATION);
  for (WORD d = framesPerRead; d >= 3; --d) {
    if (!AllocateDosBlock(BufferBytes(d), extractionBuffer)) continue;
    char text[80];
    wsprintf(text, "Allocated memory with %ld bytes = %d frames", static_cast<LONG>(d) * kFrameBytes, d);
    MessageBox(owner, text, "Info", MB_ICONINFORMATION);
    framesPerRead = d - 1;
    return true;
  }
  Beep();
  MessageBox(owner, "No memory! Operation aborted!", "Error", MB_ICONSTOP);
  return false;
}

// The overlap search as the copy runs it: a failed search says so.
LONG SearchOverlap(WORD frames) {
  const LONG h = FindOverlapOffset(std::span<const BYTE>(extractionBuffer.bytes, (frames + 1) * kFrameBytes),
                                   std::span<const BYTE, kOverlapBytes>(overlapReference));
  if (h != DEJITTER_NOT_FOUND) return h;
  Beep();
  MessageBox(0, "Can't find dejitter overlap!\nI will retry\n", "CD-Dump", MB_SYSTEMMODAL | MB_ICONSTOP | MB_OK);
  return DEJITTER_NOT_FOUND;
}

// The audio goes out in writes of about a megabyte, which cost the host's
// file system much less than one a block; the header is written at once,
// so a file that takes nothing fails before any reading.
class OutputFile {
 public:
  OutputFile(HFILE file, const CdDumpParams& params) : file_(file), params_(params) { pending_.reserve(kWriteBehind); }

  bool WriteHeader() { return Write(&headerRecord, sizeof headerRecord); }

  bool WriteConverted(const BYTE* bytes, LONG length) {
    const std::span<const BYTE> input(bytes, static_cast<size_t>(std::max<LONG>(length, 0)));
    // 44100 Hz 16-bit stereo is the raw data itself.
    if (params_.bits == 16 && params_.channelMode == Stereo && InputStride(params_.rate) == 4)
      pending_.insert(pending_.end(), input.begin(), input.end());
    else
      ConvertSamples(input, params_.rate, params_.bits, params_.channelMode, pending_);
    return pending_.size() < kWriteBehind || Flush();
  }

  // False when the file could not be completed: the file it was to replace
  // is then kept as it was.
  bool Finish() {
    if (!Flush()) {
      platform::AbandonReplacement(file_);
      return false;
    }
    const LONG length = _llseek(file_, 0, 1);
    INITRIFFHEAD(&headerRecord, length, params_.channelMode == Stereo ? 2 : 1, static_cast<LONG>(params_.rate),
                 params_.bits);
    const bool written = _llseek(file_, 0, 0) == 0 && Write(&headerRecord, sizeof headerRecord);
    if (!written) {
      platform::AbandonReplacement(file_);
      return false;
    }
    return _lclose(file_) == 0;
  }

 private:
  static constexpr size_t kWriteBehind = 1 << 20;

  bool Write(const void* bytes, LONG length) {
    return length == 0 || _hwrite(file_, bytes, length) == length;
  }

  bool Flush() {
    const bool written = Write(pending_.data(), static_cast<LONG>(pending_.size()));
    pending_.clear();
    return written;
  }

  HFILE file_;
  const CdDumpParams& params_;
  std::vector<BYTE> pending_;
};

// Asks what to do about a failed read until it succeeds or the user gives
// up; false for Abort.
bool ReadUntilAccepted(HWND owner, LONG sector, WORD frames, LPCSTR prompt, bool beep) {
  DeviceStatus status = GETCDSECTOR(sector, frames);
  while (status & CDSTATUS_ERROR) {
    if (beep) Beep();
    const int answer = MessageBox(owner, prompt, "CD-Error", kErrorPrompt);
    if (answer == IDIGNORE) return true;
    if (answer != IDRETRY) return false;
    status = GETCDSECTOR(sector, frames);
  }
  return true;
}

// The copy proper, from the first read to the end of the range, a stop or
// an Abort. False when it ended before the placeholder header was written.
bool CopyBlocks(HWND owner, const CdDumpParams& params, const ProgressCalls& progress, OutputFile& out,
                bool& writeFailed) {
  const WORD n = framesPerRead;
  const LONG start = params.startSector;
  const LONG end = params.endSector;
  const BYTE FAR* buffer = extractionBuffer.bytes;

  if (!ReadUntilAccepted(owner, start, n + 1, "1) Error reading sector", true)) return false;
  if (!out.WriteHeader() || !out.WriteConverted(buffer, static_cast<LONG>(n) * kFrameBytes)) {
    writeFailed = true;
    return true;
  }
  LONG sector = start + n - 1;
  std::memcpy(overlapReference, buffer + (n - 1) * kFrameBytes, kOverlapBytes);

  while (sector < end) {
    int retries = 0;
    if (!progress.next(sector - start, end - start)) break;
    if (!ReadUntilAccepted(owner, sector, n + 1, "2) Error reading sector", false)) break;
    LONG h = SearchOverlap(n);
    bool aborted = false;
    while (h == DEJITTER_NOT_FOUND) {
      GETCDSECTOR(sector, n + 1);
      h = SearchOverlap(n);
      ++retries;
      if (retries > 10 && h == DEJITTER_NOT_FOUND) {
        Beep();
        const int answer =
            MessageBox(owner, "Too many errors while dejittering! What should I do?", "CD-Error", kErrorPrompt);
        if (answer == IDRETRY) {
          retries = 0;
        } else if (answer == IDIGNORE) {
          h = 0;
        } else {
          aborted = true;
          break;
        }
      }
    }
    if (aborted) break;
    if (!out.WriteConverted(buffer + h + kFrameBytes, static_cast<LONG>(n) * kFrameBytes - kFrameBytes - h)) {
      writeFailed = true;
      break;
    }
    std::memcpy(overlapReference, buffer + (n - 1) * kFrameBytes, kOverlapBytes);
    sector += n - 1;
  }
  return true;
}

}  // namespace

namespace trakdisc {

WORD FramesPerRead() { return framesPerRead; }
void SetFramesPerRead(WORD frames) {
  framesPerRead = std::clamp<WORD>(frames, kFewestFramesPerRead, kDefaultFramesPerRead);
}

}  // namespace trakdisc

extern "C" {

DeviceStatus WINAPI GETCDSECTOR(LONG startSector, WORD count) {
  // Only a running dump has the blocks to read into.
  if (!requestBlock.selector || !extractionBuffer.selector) return CDSTATUS_ERROR | CDSTATUS_DONE | request::kGeneralFailure;
  BYTE FAR* r = requestBlock.bytes;
  r[request::kLengthAt] = request::kCommonLength;
  r[request::kCommandAt] = request::kReadLong;
  r[request::kModeAt] = request::kHsg;
  PutWord(r + request::kTransferOffsetAt, 0);
  PutWord(r + request::kTransferSegmentAt, extractionBuffer.segment);
  PutWord(r + request::kTransferCountAt, count);
  PutDword(r + request::kStartSectorAt, static_cast<DWORD>(startSector));
  r[request::kReadModeAt] = request::kRaw;
  return SendDeviceRequest(requestBlock);
}

void WINAPI DUMPCDAUDIOSECTORS(HWND owner, CdDumpParams FAR* params) {
  if (!AllocateExtractionBuffer(owner)) return;
  if (!AllocateDosBlock(request::kReadLongLength, requestBlock)) {
    FreeDosBlock(extractionBuffer);
    Beep();
    MessageBox(owner, "Could not allocate memory for BL", "Error", MB_ICONINFORMATION);
    return;
  }
  const HCURSOR previousCursor = SetCursor(LoadCursor(0, IDC_WAIT));
  std::memset(extractionBuffer.bytes, 0, static_cast<size_t>(framesPerRead) * kFrameBytes);

  // Refuse before reading anything when the file cannot be made, so no
  // drive time is spent on a copy that has nowhere to go.
  char path[sizeof params->path];
  lstrcpyn(path, params->path, sizeof path);
  // Written beside the target and renamed over it when complete.
  const HFILE file = path[0] ? platform::CreateReplacement(path) : HFILE_ERROR;
  if (file == HFILE_ERROR) {
    FreeDosBlock(requestBlock);
    FreeDosBlock(extractionBuffer);
    SetCursor(previousCursor);
    Beep();
    char text[sizeof path + 64];
    wsprintf(text, "Could not create the file\n%s\n\nNothing was copied.", path);
    MessageBox(owner, text, "Error", MB_ICONSTOP);
    return;
  }

  const ProgressCalls progress = BindProgressCalls();
  progress.init(owner, "Dump CD-Audio", "CD Digital Copy");
  OutputFile out(file, *params);
  bool writeFailed = false;
  if (!CopyBlocks(owner, *params, progress, out, writeFailed)) out.WriteHeader();
  if (!out.Finish()) writeFailed = true;
  progress.exit();
  FreeDosBlock(requestBlock);
  FreeDosBlock(extractionBuffer);
  SetCursor(previousCursor);
  if (writeFailed) {
    char text[sizeof path + 64];
    wsprintf(text, "Could not write to the file\n%s\n\nThe copy is incomplete.", path);
    MessageBox(owner, text, "Error", MB_ICONSTOP);
  }
  Beep();
}

void WINAPI TESTDPMIMEMORY(void) {
  const DWORD block = GlobalDosAlloc(4 * kFrameBytes);
  if (block == 0) {
    MessageBox(GetFocus(), "No free DPMI-memory!\nWill be impossible to save CD-Audio.\nLook forward for new versions.", "Info",
               MB_ICONINFORMATION);
    return;
  }
  GlobalDosFree(LOWORD(block));
}

}  // extern "C"
