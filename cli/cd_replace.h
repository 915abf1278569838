// A file of the user's that is replaced only once its new contents are
// whole: written to a temporary beside it, flushed to the disk and renamed
// over it by Commit; dropped without a Commit, the temporary goes and the
// old file stays as it was.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace cli {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string target);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // False, with Error() set, when the temporary cannot be made.
  bool Open();
  bool Write(std::span<const uint8_t> bytes);
  bool WriteAt(long offset, std::span<const uint8_t> bytes);
  bool Commit();
  // The system's reason for the last failure, with the file it concerns.
  const std::string& Error() const { return error_; }
  const std::string& Target() const { return target_; }

 private:
  bool Fail(const std::string& what);

  std::string target_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// A hidden name beside `target`, made unique and created empty (mkstemp).
// Empty with `error` set when the folder takes no file.
std::string TemporaryBeside(const std::string& target, const char* purpose, std::string& error);

}  // namespace cli
