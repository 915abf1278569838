// One open multimedia file: a host file seen through one I/O buffer, the
// state mmioGetInfo hands out for direct buffer access. The buffer is a
// window on the file at bufOffset_; bytes up to valid_ are the file's (or
// newer, when dirty_), next_ is the logical position inside it. With no
// buffer, bufOffset_ alone is the position.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "host_file.h"
#include "platform/mmsystem.h"

namespace platform::mmio {

class MmioFile {
 public:
  MmioFile(HostFile file, DWORD openFlags) : file_(std::move(file)), flags_(openFlags) {}

  // buffer null with size > 0: a buffer of our own. size 0: unbuffered.
  UINT SetBuffer(char* buffer, LONG size);

  LONG Read(std::span<char> out);
  LONG Write(std::span<const char> in);
  LONG Seek(LONG offset, int origin);
  LONG Tell() const { return bufOffset_ + next_; }

  UINT Flush(bool empty);
  // After the caller's direct access (SetInfo first): writes a dirty buffer
  // and moves the buffer to the logical position, refilled for MMIO_READ.
  UINT Advance(UINT mode);
  void GetInfo(MMIOINFO& info) const;
  UINT SetInfo(const MMIOINFO& info);
  // Flushes and closes; the object is unusable afterwards.
  UINT Close();
  // Closes without writing the buffer; a replacement keeps the old file.
  void Abandon() { file_.Abandon(); }

  bool Buffered() const { return size_ > 0; }

 private:
  bool CanRead() const { return (flags_ & MMIO_RWMODE) != MMIO_WRITE; }
  bool CanWrite() const { return (flags_ & MMIO_RWMODE) != MMIO_READ || (flags_ & MMIO_CREATE); }
  bool WriteBack();
  bool MoveBuffer(LONG position);
  bool Fill();

  HostFile file_;
  DWORD flags_;
  std::vector<char> ownBuffer_;
  char* buffer_ = nullptr;
  LONG size_ = 0;
  LONG bufOffset_ = 0;
  LONG next_ = 0;
  LONG valid_ = 0;
  bool dirty_ = false;
};

}  // namespace platform::mmio
