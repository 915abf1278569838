#include "cd_copy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/charset.h"
#include "trakdisc/sampleconv.h"

namespace cli {

namespace {

constexpr size_t kPairBytes = 4;
constexpr int64_t kRawHeader = 44;
constexpr size_t kWritePiece = 1 << 20;
constexpr size_t kSumPiece = 16 << 20;

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// A hidden scratch folder beside `target` for the library's copy; empty
// with `error` set, naming the file as `said`, when the folder takes none.
// The copy is a new file in it: the library renames its copy into place,
// and a file renamed over another is written out to the disk at once.
std::string ScratchBeside(const std::string& target, const std::string& said, std::string& error) {
  const std::filesystem::path path(target);
  std::string name = (path.parent_path() / ("." + path.filename().string() + ".read-XXXXXX")).string();
  if (!::mkdtemp(name.data())) {
    error = "can't create " + said + ": " + std::strerror(errno);
    return {};
  }
  return name;
}

bool IsRaw(const CopyRequest& r) { return r.bits == 16 && r.channelMode == Stereo && trakdisc::InputStride(r.rate) == 4; }

// The library's copy: a temporary file it writes and we read, mapped
// where the system lets us, removed with the object.
class LibraryCopy {
 public:
  ~LibraryCopy() {
    Close();
    if (!path_.empty()) RemoveTemporary(path_);
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }

  // The copy goes beside `target`, or to the temporary folder when the
  // library cannot name a file there.
  bool Run(const CopyRequest& request, const std::string& target, LONG start, LONG end, bool raw, std::string& error) {
    folder_ = ScratchBeside(target, request.beside, error);
    if (folder_.empty()) return false;
    path_ = folder_ + "/COPY.WAV";
    CdDumpParams params{};
    params.rate = raw ? 44100 : request.rate;
    params.bits = raw ? 16 : request.bits;
    params.channelMode = raw ? static_cast<INT16>(Stereo) : request.channelMode;
    params.startSector = start;
    params.endSector = end;
    // The library takes the programs' Windows-1252 names; a folder whose
    // name it cannot hold gets the library's copy from the temporary folder.
    bool exact = true;
    std::string named = platform::charset::Utf8ToCp1252(path_, 0, &exact);
    if (!exact) {
      path_ = MakeTemporary(".wav");
      if (path_.empty()) return false;
      named = platform::charset::Utf8ToCp1252(path_, 0, &exact);
    }
    if (!exact || named.size() >= sizeof params.path) {
      error = "the path of " + request.beside + " is too long";
      return false;
    }
    std::memcpy(params.path, named.c_str(), named.size() + 1);
    DUMPCDAUDIOSECTORS(0, &params);
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
      error = "the CD library left no copy";
      return false;
    }
    size_ = static_cast<uint64_t>(info.st_size);
    // Read in place from the page cache rather than copied out of it.
    if (size_ > 0) {
      void* map = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, 0);
      if (map != MAP_FAILED) map_ = static_cast<const uint8_t*>(map);
    }
    return true;
  }

  // Skips `bytes` of the data.
  void Skip(uint64_t bytes) { at_ += bytes; }

  // Whether the copy lies beside the output, where it can become it.
  bool Beside() const { return path_.starts_with(folder_ + "/"); }

  // Makes the copy the contents of `output`, cut to `bytes` of data; the
  // copy is then no longer removed with the object.
  bool HandTo(platform::FileReplacement& output, uint64_t bytes) {
    Close();
    if (::truncate(path_.c_str(), static_cast<off_t>(kRawHeader + bytes)) != 0 || !output.Adopt(path_)) return false;
    path_.clear();
    return true;
  }

  // Up to `wanted` bytes of the data, in pieces of at most `piece` bytes.
  template <typename Take>
  uint64_t Read(uint64_t wanted, size_t piece, Take take) {
    std::vector<uint8_t> buffer(map_ ? 0 : piece);
    uint64_t done = 0;
    while (done < wanted && at_ < size_) {
      size_t n = static_cast<size_t>(std::min<uint64_t>({wanted - done, piece, size_ - at_}));
      const uint8_t* bytes = map_ + at_;
      if (!map_) {
        const ssize_t got = ::pread(fd_, buffer.data(), n, static_cast<off_t>(at_));
        if (got <= 0) break;
        n = static_cast<size_t>(got);
        bytes = buffer.data();
      }
      if (!take(std::span<const uint8_t>(bytes, n))) break;
      done += n;
      at_ += n;
    }
    return done;
  }

 private:
  void Close() {
    if (map_) ::munmap(const_cast<uint8_t*>(map_), size_);
    map_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::string folder_;
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t at_ = kRawHeader;
  const uint8_t* map_ = nullptr;
};

}  // namespace

uint64_t BytesPerSector(const CopyRequest& request) {
  std::vector<uint8_t> silence(kPairsPerSector * kPairBytes, 0), converted;
  trakdisc::ConvertSamples(silence, request.rate, request.bits, request.channelMode, converted);
  return converted.size();
}

CopyOutcome CopyPass(const CopyRequest& request, CdPromptPresenter& prompts,
                     const std::function<bool(std::span<const uint8_t>)>& sink, platform::FileReplacement* output) {
  CopyOutcome outcome;
  const bool raw = IsRaw(request);
  bool sinkFailed = false;
  // Until the library's copy is found to be the output itself.
  platform::FileReplacement* writeTo = output;
  auto put = [&](std::span<const uint8_t> bytes) {
    sinkFailed = sinkFailed || !sink(bytes) ||
                 (writeTo && !writeTo->Write(std::span(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    return !sinkFailed;
  };
  // Raw pairs on their way out, converted unless the format is the raw
  // one. The conversion takes whole strides, so the stream comes out as
  // if converted in one piece.
  std::vector<uint8_t> pending, converted;
  const size_t stride = static_cast<size_t>(trakdisc::InputStride(request.rate));
  auto emitRaw = [&](std::span<const uint8_t> pairs, bool last) {
    if (raw) return put(pairs);
    pending.insert(pending.end(), pairs.begin(), pairs.end());
    const size_t whole = last ? pending.size() : pending.size() / stride * stride;
    converted.clear();
    trakdisc::ConvertSamples(std::span<const uint8_t>(pending.data(), whole), request.rate, request.bits,
                             request.channelMode, converted);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole));
    return put(converted);
  };
  const std::vector<uint8_t> silentSector(kPairsPerSector * kPairBytes, 0);
  auto silence = [&](int64_t pairs, bool last) {
    do {
      const int64_t n = std::min<int64_t>(pairs, kPairsPerSector);
      if (!emitRaw(std::span<const uint8_t>(silentSector.data(), static_cast<size_t>(n) * kPairBytes), last && n == pairs))
        return false;
      pairs -= n;
    } while (pairs > 0);
    return true;
  };
  auto failed = [&](std::string error) {
    outcome.end = CopyOutcome::Failed;
    outcome.error = std::move(error);
    return outcome;
  };

  // Everything in sample pairs from sector 0.
  const int64_t a = static_cast<int64_t>(request.start) * kPairsPerSector + request.offset;
  const int64_t b = static_cast<int64_t>(request.end) * kPairsPerSector + request.offset;
  const int64_t low = static_cast<int64_t>(request.start < 0 ? -platform::mscdex::kPregapFrames : 0) * kPairsPerSector;
  const int64_t high = static_cast<int64_t>(request.leadOut) * kPairsPerSector;
  const int64_t ra = std::clamp(a, low, std::max(low, high));
  const int64_t rb = std::clamp(b, ra, std::max(ra, high));

  if (!silence(ra - a, false)) return failed("");
  if (ra < rb) {
    const auto readStart = static_cast<LONG>(FloorDiv(ra, kPairsPerSector));
    const auto readEnd = static_cast<LONG>(CeilDiv(rb, kPairsPerSector));
    // Without an offset the library converts, as in the copy dialog's
    // copies; with one it copies raw and the shifted stream is converted
    // here.
    const bool libraryRaw = raw || request.offset != 0;
    LibraryCopy copy;
    const bool failedBefore = prompts.Failed();
    std::string error;
    // Beside the file the output replaces, where the copy can become it.
    if (!copy.Run(request, output ? output->Target() : request.beside, readStart, readEnd, libraryRaw, error))
      return failed(error);
    if (!failedBefore && prompts.Failed()) return failed("the copy of " + request.beside + " failed; the file is as it was");
    uint64_t wanted, got;
    // Unshifted and with nothing silent around it, the library's copy is
    // the output itself.
    if (request.offset == 0 && ra == a && rb == b && copy.Beside()) writeTo = nullptr;
    // Big pieces for the checksums alone; writes of about a megabyte.
    const size_t piece = writeTo ? kWritePiece : kSumPiece;
    if (libraryRaw) {
      copy.Skip(static_cast<uint64_t>(ra - readStart * kPairsPerSector) * kPairBytes);
      wanted = static_cast<uint64_t>(rb - ra) * kPairBytes;
      got = copy.Read(wanted, piece, [&](std::span<const uint8_t> bytes) { return emitRaw(bytes, false); });
    } else {
      wanted = static_cast<uint64_t>(readEnd - readStart) * BytesPerSector(request);
      got = copy.Read(wanted, piece, put);
    }
    if (sinkFailed) return failed("");
    const bool complete = got == wanted || prompts.Aborted() || Interrupted();
    if (complete && output && !writeTo && !copy.HandTo(*output, got)) return failed("");
    if (got < wanted) {
      if (!complete) return failed("the copy of " + request.beside + " came out short");
      outcome.end = CopyOutcome::Stopped;
      emitRaw({}, true);
      return outcome;
    }
  }
  if (prompts.Aborted() || Interrupted()) outcome.end = CopyOutcome::Stopped;
  if (!(outcome.end == CopyOutcome::Stopped ? emitRaw({}, true) : silence(b - rb, true))) return failed("");
  return outcome;
}

}  // namespace cli
