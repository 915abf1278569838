/*
 * Serves reads from a buffered window of the input and gathers output in a buffer that goes to the
 * file in large pieces. Write and Reserve fill the collector's buffer; when it is full, Pass hands
 * it to a writer thread and goes on in the spare, while Flush drains what is left and waits. A
 * collector has at most one buffer with a writer, so each hand-over first waits for the last one.
 * The writer threads share their jobs with callers under a mutex, and a failed write stays
 * recorded, so later waits report it too.
 */
#include "processing/stretch_io.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "processing/stretch_fade.h"
#include "processing/stretch_match.h"

namespace stretch {

LONG InputWindow::ReadAt(LONG at, void* destination, LONG count) {
  if (count <= 0 || at < 0) return 0;
  // A request running past the window is still a hit when the window reaches the end, since
  // refilling would find no more. With start 0 and length 1000, 200 bytes at 900 give 100 if the
  // end is reached, else the window is refilled from 900.
  const bool inside = at >= start && (at + count <= start + length || (reachesEnd && at <= start + length));
  if (!inside) {
    LONG want = capacity;
    if (limit >= 0) want = std::clamp<LONG>(limit - at, 0, capacity);
    start = at;
    length = 0;
    if (want > 0) length = std::max<LONG>(0, platform::ReadFileAt(file, at, buffer, want));
    // The split comes before the flip, which changes the buffer in place: the streams must hold
    // the bytes as they are in the file.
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
    // There is one job and no queue, so a caller must Wait before the next Start or the pending
    // bytes would be replaced.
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
    // A pending buffer is written even when quit_ is set; the thread ends only once nothing is
    // left to write.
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

SharedWriter::SharedWriter(HFILE file) : file_(file), thread_([this] { Loop(); }) {}

SharedWriter::~SharedWriter() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  queued_.notify_one();
  thread_.join();
}

void SharedWriter::Start(Slot& slot, LONG at, const BYTE* bytes, LONG count) {
  {
    std::lock_guard lock(mutex_);
    slot.bytes = bytes;
    slot.at = at;
    slot.count = count;
    slot.busy = true;
    queue_.push_back(&slot);
  }
  queued_.notify_one();
}

bool SharedWriter::Wait(Slot& slot) {
  std::unique_lock lock(mutex_);
  slot.done.wait(lock, [&slot] { return !slot.busy; });
  return !failed_;
}

void SharedWriter::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return !queue_.empty() || quit_; });
    if (queue_.empty()) return;
    Slot* slot = queue_.front();
    queue_.pop_front();
    const BYTE* bytes = slot->bytes;
    const LONG at = slot->at;
    const LONG count = slot->count;
    // After one failure the queued writes are skipped, but their slots are still released so that
    // no waiter hangs.
    const bool skip = failed_;
    lock.unlock();
    const bool written = skip || platform::WriteFileAt(file_, at, bytes, count) == count;
    lock.lock();
    if (!written) failed_ = true;
    slot->busy = false;
    // Notified with the mutex held: the waiter cannot return, and perhaps destroy the slot with
    // its condition variable, until this thread lets go of the lock.
    slot->done.notify_one();
  }
}

bool OutputCollector::Written() {
  if (shared) return shared->Wait(slot_);
  return !writer_ || writer_->Wait();
}

void OutputCollector::Hand(const BYTE* bytes, LONG count) {
  handed_ = true;
  if (shared)
    shared->Start(slot_, flushed, bytes, count);
  else
    writer_->Start(bytes, count);
}

bool OutputCollector::Pass() {
  if (positional && !shared) return Flush();
  if (!writer_ && !shared && spare) {
    try {
      writer_ = std::make_unique<BackgroundWriter>(file);
    } catch (const std::system_error&) {
      spare = nullptr;  // no thread to be had: each buffer is written in turn
    }
  }
  if (!spare) return Flush();
  // The writer may still be reading the spare, which is about to be filled, so its last job must
  // end first.
  if (!Written()) failed = true;
  if (failed) return false;
  LONG handed = used;
  // What is kept must leave room for what is reserved next.
  if (align > 0) {
    // With align 4096, capacity 16384, flushed 0 and used 10000, the aligned end is 8192: 8192
    // bytes are handed over and 1808 move to the spare.
    const LONG alignedEnd = (flushed + used) / align * align;
    if (alignedEnd > flushed && flushed + used - alignedEnd <= capacity / 2) handed = alignedEnd - flushed;
  }
  if (handed > 0) Hand(buffer, handed);
  const LONG rest = used - handed;
  if (rest > 0) std::memcpy(spare, buffer + handed, static_cast<size_t>(rest));
  std::swap(buffer, spare);
  flushed += handed;
  used = rest;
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
  // The shared writer waits for the first buffer of all: it gets a short one.
  const bool first = shared && !handed_ && align > 0 && used >= align;
  // Pass keeps at most half the capacity, so a count of up to half always fits afterwards.
  if ((capacity - used < count || first) && !Pass()) return nullptr;
  return failed ? nullptr : buffer + used;
}

bool OutputCollector::Flush() {
  // Waiting first also keeps the order: plain writes go on from the file position, which the
  // background write moves.
  if (!Written()) failed = true;
  if (shared && used > 0 && !failed) {
    Hand(buffer, used);
    if (!Written()) failed = true;
  } else if (used > 0 && !failed) {
    const LONG written = positional ? platform::WriteFileAt(file, flushed, buffer, used) : _hwrite(file, buffer, used);
    if (written != used) failed = true;
  }
  flushed += used;
  used = 0;
  return !failed;
}

bool OutputCollector::MoveTo(LONG position, bool cut) {
  if (!Flush()) return false;
  flushed = position;
  // Positional writes carry their own offset, so changing flushed is enough unless the file must
  // be cut.
  if (positional && !cut) return true;
  // A write of no bytes ends the file at the position.
  if (_llseek(file, position, 0) != position || (cut && _hwrite(file, buffer, 0) != 0)) failed = true;
  return !failed;
}

}  // namespace stretch
