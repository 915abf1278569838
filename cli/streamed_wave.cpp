#include "streamed_wave.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace cli {

namespace {

// The thread is woken when this much more is final: a few wake-ups for a
// long sound, and the writer's buffer filled at each.
constexpr DWORD kPiece = 1 << 18;
// The reader's pieces: the first is in soon, and few wake-ups in all.
constexpr DWORD kReadPiece = 1 << 17;

// The whole pages of the `count` bytes at `bytes` go back to the system:
// they are written, and nothing reads them again. Freeing them here, beside
// the engine, leaves little for the release of the sound.
void GiveBack(const BYTE FAR* bytes, DWORD count) {
  constexpr uintptr_t kPage = 4096;
  const auto start = reinterpret_cast<uintptr_t>(bytes);
  const uintptr_t from = (start + kPage - 1) & ~(kPage - 1);
  const uintptr_t to = (start + count) & ~(kPage - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace

StreamingLoad::StreamingLoad(const std::string& path, DWORD offset, BYTE FAR* samples, DWORD count)
    : samples_(samples), count_(count) {
  thread_ = std::thread([this, path, offset] { Read(path, offset); });
}

StreamingLoad::~StreamingLoad() {
  if (thread_.joinable()) thread_.join();
}

void StreamingLoad::Read(const std::string& path, DWORD offset) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  DWORD done = 0;
  while (fd >= 0 && done < count_) {
    const DWORD piece = std::min(kReadPiece, count_ - done);
    const ssize_t got = ::pread(fd, samples_ + done, piece, static_cast<off_t>(offset) + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<DWORD>(got);
    read_.store(done, std::memory_order_release);
    read_.notify_all();
  }
  if (fd >= 0) ::close(fd);
  if (done < count_) {
    std::memset(samples_ + done, 0, count_ - done);
    failed_ = true;
    read_.store(count_, std::memory_order_release);
    read_.notify_all();
  }
}

void StreamingLoad::Wait(DWORD bytes) {
  bytes = std::min(bytes, count_);
  DWORD now = read_.load(std::memory_order_acquire);
  while (now < bytes) {
    read_.wait(now, std::memory_order_acquire);
    now = read_.load(std::memory_order_acquire);
  }
  known_ = now;
}

bool StreamingLoad::Complete() {
  Await(count_);
  if (thread_.joinable()) thread_.join();
  return !failed_;
}

StreamingSave::StreamingSave(const std::string& path, const WaveRecord& wave)
    : samples_(wave.samples), count_(wave.sampleLength) {
  auto held = std::make_shared<platform::ScriptedMessageBoxPresenter>();
  const auto previous = platform::SetMessageBoxPresenter(held);
  writer_ = OpenWaveWriter(path.c_str(), wave.format);
  platform::SetMessageBoxPresenter(previous);
  boxes_ = held->Calls();
  if (writer_) thread_ = std::thread([this] { Write(); });
}

StreamingSave::~StreamingSave() { Abandon(); }

void StreamingSave::Write() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || finished_ > written_; });
    if (stop_) return;
    const DWORD upTo = finished_;
    lock.unlock();
    const DWORD wanted = upTo - written_;
    const DWORD copied = CopyWaveSamples(writer_, samples_ + written_, wanted);
    GiveBack(samples_ + written_, copied);
    lock.lock();
    written_ += copied;
    if (copied != wanted) return;  // the failure is said by Finish
  }
}

void StreamingSave::Finished(DWORD bytes) {
  if (!thread_.joinable() || bytes < told_ + kPiece) return;
  told_ = bytes;
  {
    std::lock_guard lock(mutex_);
    finished_ = bytes;
  }
  changed_.notify_one();
}

void StreamingSave::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

WORD StreamingSave::Finish() {
  Stop();
  for (const auto& box : boxes_)
    MessageBox(box.owner, box.text.c_str(), box.caption.empty() ? nullptr : box.caption.c_str(), box.type);
  boxes_.clear();
  if (!writer_) return 0;
  WaveWriter FAR* writer = writer_;
  writer_ = nullptr;
  // A short write keeps the old file: only a whole sound replaces it.
  if (FinishWaveSamples(writer, samples_, count_, written_) != count_) {
    AbandonWaveWriter(writer);
    return 0;
  }
  return CloseWaveWriter(writer);
}

void StreamingSave::Abandon() {
  Stop();
  boxes_.clear();
  if (writer_) AbandonWaveWriter(writer_);
  writer_ = nullptr;
}

}  // namespace cli
