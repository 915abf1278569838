// Replacing a user's file without ever destroying it. The new contents go to
// a temporary beside the target (".NAME.XXXXXX" in the target's folder), which
// is flushed to the disk and renamed over the target only when complete (a
// new or empty file, with nothing old to lose, is renamed without waiting for
// the disk). A failed or abandoned replacement removes its temporary and
// leaves the old file as it was. Until the rename the old file stays
// readable, so a program may read the very file it is replacing.
//
// Temporaries of a writer that died (killed, power lost) are removed when the
// next replacement of the same file starts: a live writer holds a lock on its
// temporary, a dead one does not.
#pragma once

#include <span>
#include <string>

#include "platform/windef.h"

#pragma GCC visibility push(default)

namespace platform {

class FileReplacement {
 public:
  FileReplacement() = default;
  // Starts replacing the host file `hostPath` (a symbolic link is followed:
  // the file it names is replaced). IsOpen() is false when no temporary can
  // be made; Error() then holds the errno.
  explicit FileReplacement(const std::string& hostPath);
  ~FileReplacement();  // abandons an uncommitted replacement
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Error() const { return error_; }
  // The temporary's descriptor, for writes, reads and seeks; -1 when closed.
  int Descriptor() const { return fd_; }
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }

  // Writes all of `bytes` at the current position; false after an error.
  bool Write(std::span<const char> bytes);
  // Marks the replacement as failed: Commit() then abandons it. For writers
  // that write through Descriptor() and see an error.
  void MarkFailed() { failed_ = true; }
  bool Failed() const { return failed_; }

  // Takes the complete file at `hostPath`, in the target's folder, as the new
  // contents: it is renamed onto the temporary, whose contents so far are
  // dropped, and written on at its end. For contents another writer has
  // made already, which then need no copy. False (the file left where it
  // is, the replacement as it was) when it cannot be taken.
  bool Adopt(const std::string& hostPath);

  // Flushes the temporary to the disk when it replaces a file's contents,
  // gives it the old file's permissions and renames it over the target. False
  // (temporary removed, target untouched) when anything fails, or when the
  // replacement was marked failed.
  bool Commit();
  // Removes the temporary; the target stays as it was.
  void Abandon();

 private:
  int fd_ = -1;
  int error_ = 0;
  bool failed_ = false;
  std::string target_;
  std::string temporary_;
};

// The whole of `bytes` as the new contents of `hostPath`; false (old file kept)
// on failure.
bool ReplaceFileContents(const std::string& hostPath, std::span<const char> bytes);

// Removes the temporaries of `hostPath` whose writers are gone. Replacements
// call it when they start; exposed for the tests.
void RemoveStaleReplacements(const std::string& hostPath);

// The same for the programs' HFILE paths: like _lcreat, but the file named
// by `path` is replaced by _lclose only when every write succeeded and the
// flush and rename succeed (_lclose returns HFILE_ERROR otherwise, the old
// file kept). Reads and seeks work on the new contents as on any handle.
// A device such as /dev/null holds no file to keep and is opened as is.
HFILE CreateReplacement(LPCSTR path);
// Closes a handle of CreateReplacement without replacing anything: the
// temporary is removed. On any other handle it is _lclose.
HFILE AbandonReplacement(HFILE file);

}  // namespace platform

#pragma GCC visibility pop
