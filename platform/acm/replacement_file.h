// A file that replaces its target only when complete: written as a hidden
// temporary in the target's folder, flushed to the disk, then renamed over
// the target. Abandoned (or destroyed unfinished), the temporary goes and
// the target stays as it was.
#pragma once

#include <cstdio>
#include <string>

namespace platform::acm {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() { Abandon(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary; false with the system's reason in `error`.
  bool Create(const std::string& target, std::string& error);
  FILE* Stream() const { return stream_; }
  // Flushes, syncs and renames over the target; false with the reason.
  bool Commit(std::string& error);
  void Abandon();

 private:
  std::string target_, temporary_;
  FILE* stream_ = nullptr;
};

}  // namespace platform::acm
