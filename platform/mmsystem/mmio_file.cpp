/*
 * Moves bytes between callers and a host file through a single buffer window. Read and Write copy
 * through the window, and once it is used up they bypass it for a remainder at least as large as
 * the buffer. Whenever the window has to shift, MoveBuffer runs WriteBack first, so unsaved bytes
 * reach the file before their place is reused. GetInfo and SetInfo lend the same window state to
 * callers that work in the buffer directly, and Advance then shifts it for them.
 */
#include "mmio_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace platform::mmio {

namespace {
constexpr int64_t kLongMax = std::numeric_limits<LONG>::max();
}

// A short write counts as failure. dirty_ then stays set, so the bytes remain in the buffer and a
// later call can try again.
bool MmioFile::WriteBack() {
  if (!dirty_) return true;
  const auto put = file_.WriteAt(std::span<const char>(buffer_, static_cast<size_t>(valid_)), bufOffset_);
  if (put != valid_) return false;
  dirty_ = false;
  return true;
}

// Reads nothing; Fill does that. Passing Tell() keeps the logical position: offset 100 with next_
// 30 becomes offset 130 with next_ 0. If WriteBack fails, the window stays where it was.
bool MmioFile::MoveBuffer(LONG position) {
  if (!WriteBack()) return false;
  bufOffset_ = position;
  next_ = 0;
  valid_ = 0;
  return true;
}

// Overwrites the buffer from its start, so MoveBuffer must have emptied it first. Success with
// valid_ 0 means end of file.
bool MmioFile::Fill() {
  if (!CanRead()) return false;
  const auto got = file_.ReadAt(std::span<char>(buffer_, static_cast<size_t>(size_)), bufOffset_);
  if (got < 0) return false;
  valid_ = static_cast<LONG>(got);
  return true;
}

UINT MmioFile::SetBuffer(char* buffer, LONG size) {
  if (size < 0) return MMSYSERR_INVALPARAM;
  const LONG position = Tell();
  // Unsaved bytes must leave the old buffer before it is released or swapped.
  if (!MoveBuffer(position)) return MMIOERR_CANNOTWRITE;
  if (size == 0) {
    ownBuffer_.clear();
    buffer_ = nullptr;
  } else if (buffer == nullptr) {
    try {
      ownBuffer_.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
      return MMIOERR_OUTOFMEMORY;
    }
    buffer_ = ownBuffer_.data();
  } else {
    ownBuffer_.clear();
    // The caller's memory is used in place, so it must stay alive until another buffer is set or
    // the file is closed.
    buffer_ = buffer;
  }
  size_ = size;
  return MMSYSERR_NOERROR;
}

LONG MmioFile::Read(std::span<char> out) {
  if (!CanRead()) return -1;
  // The position is a LONG, so a read is cut short where it would pass the largest one.
  const int64_t room = kLongMax - Tell();
  if (static_cast<int64_t>(out.size()) > room) out = out.first(static_cast<size_t>(room));
  size_t done = 0;
  while (done < out.size()) {
    const size_t want = out.size() - done;
    if (next_ < valid_) {
      const size_t take = std::min(want, static_cast<size_t>(valid_ - next_));
      std::memcpy(out.data() + done, buffer_ + next_, take);
      next_ += static_cast<LONG>(take);
      done += take;
      continue;
    }
    if (!MoveBuffer(Tell())) return -1;
    if (!Buffered() || want >= static_cast<size_t>(size_)) {
      // Large reads go straight to the caller: no copy through the buffer.
      const auto got = file_.ReadAt(out.subspan(done), bufOffset_);
      // Bytes already delivered are reported first; -1 is returned only when there are none.
      if (got < 0) return done ? static_cast<LONG>(done) : -1;
      bufOffset_ += static_cast<LONG>(got);
      done += static_cast<size_t>(got);
      break;
    }
    if (!Fill()) return done ? static_cast<LONG>(done) : -1;
    if (valid_ == 0) break;
  }
  return static_cast<LONG>(done);
}

LONG MmioFile::Write(std::span<const char> in) {
  if (!CanWrite()) return -1;
  if (static_cast<int64_t>(in.size()) > kLongMax - Tell()) return -1;
  size_t done = 0;
  while (done < in.size()) {
    const size_t want = in.size() - done;
    // The limit is size_, not valid_, so a write can extend the window's contents. With size_ 8
    // and next_ 5, a 10-byte write puts 3 bytes here, shifts the window by 8 and buffers the other
    // 7.
    if (Buffered() && next_ < size_) {
      const size_t take = std::min(want, static_cast<size_t>(size_ - next_));
      std::memcpy(buffer_ + next_, in.data() + done, take);
      next_ += static_cast<LONG>(take);
      valid_ = std::max(valid_, next_);
      dirty_ = true;
      done += take;
      continue;
    }
    if (!MoveBuffer(Tell())) return -1;
    if (!Buffered() || want >= static_cast<size_t>(size_)) {
      const auto put = file_.WriteAt(in.subspan(done), bufOffset_);
      if (put < 0) return -1;
      bufOffset_ += static_cast<LONG>(put);
      done += static_cast<size_t>(put);
      if (done < in.size()) return -1;  // disk full or similar
    }
  }
  return static_cast<LONG>(done);
}

LONG MmioFile::Seek(LONG offset, int origin) {
  int64_t base = 0;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = Tell(); break;
    case SEEK_END: {
      const int64_t hostSize = file_.Size();
      if (hostSize < 0) return -1;
      // Unsaved bytes may reach past the host file's end: size 100, bufOffset_ 96 and valid_ 10
      // give an end of 106.
      base = std::max<int64_t>(hostSize, dirty_ ? int64_t{bufOffset_} + valid_ : 0);
      break;
    }
    default: return -1;
  }
  const int64_t target = base + offset;
  if (target < 0 || target > kLongMax) return -1;
  // The upper edge is included, so a seek to the end of the valid bytes keeps the buffer and the
  // next write appends to it.
  if (Buffered() && target >= bufOffset_ && target <= int64_t{bufOffset_} + valid_) {
    next_ = static_cast<LONG>(target - bufOffset_);
    return static_cast<LONG>(target);
  }
  if (!MoveBuffer(static_cast<LONG>(target))) return -1;
  return static_cast<LONG>(target);
}

UINT MmioFile::Flush(bool empty) {
  if (!WriteBack()) return MMIOERR_CANNOTWRITE;
  // Cannot fail here, because WriteBack has just cleared dirty_.
  if (empty) MoveBuffer(Tell());
  return MMSYSERR_NOERROR;
}

UINT MmioFile::Advance(UINT mode) {
  if (!Buffered()) return MMIOERR_UNBUFFERED;
  if (mode == MMIO_WRITE && !CanWrite()) return MMIOERR_CANNOTWRITE;
  if (!MoveBuffer(Tell())) return MMIOERR_CANNOTWRITE;
  if (mode == MMIO_READ && CanRead() && !Fill()) return MMIOERR_CANNOTREAD;
  return MMSYSERR_NOERROR;
}

void MmioFile::GetInfo(MMIOINFO& info) const {
  info.dwFlags = flags_ | (dirty_ ? MMIO_DIRTY : 0);
  info.fccIOProc = FOURCC_DOS;
  info.pIOProc = nullptr;
  info.wErrorRet = 0;
  info.cchBuffer = size_;
  info.pchBuffer = buffer_;
  info.pchNext = buffer_ ? buffer_ + next_ : nullptr;
  info.pchEndRead = buffer_ ? buffer_ + valid_ : nullptr;
  // Without write access the end equals the start, which leaves the caller no room to write.
  info.pchEndWrite = buffer_ ? buffer_ + (CanWrite() ? size_ : 0) : nullptr;
  info.lBufOffset = bufOffset_;
  info.lDiskOffset = bufOffset_ + valid_;
}

UINT MmioFile::SetInfo(const MMIOINFO& info) {
  if (!Buffered()) return MMSYSERR_NOERROR;
  // The caller may only move within the buffer it was given; anything else
  // would have us write or read memory that is not the buffer.
  const auto inside = [this](const char* p) { return p >= buffer_ && p <= buffer_ + size_; };
  if (info.pchBuffer != buffer_ || !inside(info.pchNext) || !inside(info.pchEndRead)) return MMSYSERR_INVALPARAM;
  next_ = static_cast<LONG>(info.pchNext - buffer_);
  valid_ = static_cast<LONG>(info.pchEndRead - buffer_);
  if (info.dwFlags & MMIO_DIRTY) {
    if (!CanWrite()) return MMIOERR_CANNOTWRITE;
    dirty_ = true;
    // A caller that wrote past the readable end moved only pchNext. Raising valid_ to it makes
    // WriteBack include those bytes.
    valid_ = std::max(valid_, next_);
  }
  return MMSYSERR_NOERROR;
}

UINT MmioFile::Close() {
  // The file is closed even when this fails, and the write error is the one returned.
  const bool written = WriteBack();
  const bool closed = file_.Close();
  if (!written) return MMIOERR_CANNOTWRITE;
  return closed ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

}  // namespace platform::mmio
