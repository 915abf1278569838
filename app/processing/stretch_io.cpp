#include "processing/stretch_io.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "processing/stretch_fade.h"
#include "processing/stretch_match.h"

namespace stretch {

namespace {

LONG ReadFully(HFILE file, BYTE* into, LONG count) {
  LONG done = 0;
  while (done < count) {
    const LONG got = _hread(file, into + done, count - done);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

}  // namespace

LONG InputWindow::ReadAt(LONG at, void* destination, LONG count) {
  if (count <= 0 || at < 0) return 0;
  const bool inside = at >= start && (at + count <= start + length || (reachesEnd && at <= start + length));
  if (!inside) {
    LONG want = capacity;
    if (limit >= 0) want = std::clamp<LONG>(limit - at, 0, capacity);
    start = at;
    length = 0;
    if (want > 0 && _llseek(file, at, 0) == at) length = ReadFully(file, buffer, want);
    if (residues[0]) SplitResidues(buffer, length, residues);
    if (flipSigns) FlipSign(buffer, length);
    reachesEnd = length < capacity;
  }
  const LONG available = std::clamp<LONG>(start + length - at, 0, count);
  if (available > 0) std::memcpy(destination, buffer + (at - start), static_cast<size_t>(available));
  return available;
}

BackgroundWriter::BackgroundWriter(HFILE file) : file_(file), thread_([this] { Loop(); }) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundWriter::Start(const BYTE* bytes, LONG count) {
  {
    std::lock_guard lock(mutex_);
    bytes_ = bytes;
    count_ = count;
    busy_ = true;
  }
  changed_.notify_all();
}

bool BackgroundWriter::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return !failed_;
}

void BackgroundWriter::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || quit_; });
    if (!busy_) return;
    const BYTE* bytes = bytes_;
    const LONG count = count_;
    lock.unlock();
    const bool written = _hwrite(file_, bytes, count) == count;
    lock.lock();
    if (!written) failed_ = true;
    busy_ = false;
    changed_.notify_all();
  }
}

bool OutputCollector::Pass() {
  if (!writer_ && spare) {
    try {
      writer_ = std::make_unique<BackgroundWriter>(file);
    } catch (const std::system_error&) {
      spare = nullptr;  // no thread to be had: each buffer is written in turn
    }
  }
  if (!spare) return Flush();
  if (!writer_->Wait()) failed = true;
  if (failed) return false;
  if (used > 0) writer_->Start(buffer, used);
  std::swap(buffer, spare);
  flushed += used;
  used = 0;
  return true;
}

void OutputCollector::Write(const void* bytes, LONG count) {
  const auto* in = static_cast<const BYTE*>(bytes);
  while (count > 0 && !failed) {
    if (used == capacity && !Pass()) return;
    const LONG part = std::min(count, capacity - used);
    std::memcpy(buffer + used, in, static_cast<size_t>(part));
    used += part;
    in += part;
    count -= part;
  }
}

BYTE* OutputCollector::Reserve(LONG count) {
  if (capacity - used < count && !Pass()) return nullptr;
  return failed ? nullptr : buffer + used;
}

bool OutputCollector::Flush() {
  if (writer_ && !writer_->Wait()) failed = true;
  if (used > 0 && !failed && _hwrite(file, buffer, used) != used) failed = true;
  flushed += used;
  used = 0;
  return !failed;
}

}  // namespace stretch
