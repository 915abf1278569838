/*
 * Collects new contents in a hidden temporary and puts them in the target's place by a rename.
 * Open has to succeed first: without a stream Write, WriteAt and Commit return false. Commit ends
 * the stream, so nothing can be written after it, and the destructor removes whatever temporary is
 * still named.
 */
#include "cd_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace cli {

std::string TemporaryBeside(const std::string& target, const char* purpose, std::string& error) {
  const fs::path path(target);
  std::string name = (path.parent_path() / ("." + path.filename().string() + "." + purpose + "-XXXXXX")).string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = "can't create " + target + ": " + std::strerror(errno);
    return {};
  }
  // mkstemp makes it private; the copy is the user's file as any other.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  return name;
}

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
  if (file_) std::fclose(file_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ReplacingFile::Open() {
  temporary_ = TemporaryBeside(target_, "new", error_);
  if (temporary_.empty()) return false;
  file_ = std::fopen(temporary_.c_str(), "wb");
  return file_ || Fail("create");
}

bool ReplacingFile::Write(std::span<const uint8_t> bytes) {
  if (!file_) return false;
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() || Fail("write");
}

bool ReplacingFile::WriteAt(long offset, std::span<const uint8_t> bytes) {
  if (!file_) return false;
  // The old position is restored afterwards, so later calls to Write go on appending.
  const long end = std::ftell(file_);
  if (std::fseek(file_, offset, SEEK_SET) != 0 || !Write(bytes) || std::fseek(file_, end, SEEK_SET) != 0)
    return Fail("write");
  return true;
}

bool ReplacingFile::Commit() {
  if (!file_) return false;
  const bool flushed = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
  const int closed = std::fclose(file_);
  // Cleared before the result is checked: fclose ends the stream even when it fails, and the
  // destructor must not close it again.
  file_ = nullptr;
  if (!flushed || closed != 0) return Fail("write");
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail("replace");
  // The name now belongs to the finished file, so the destructor has nothing to unlink.
  temporary_.clear();
  return true;
}

bool ReplacingFile::Fail(const std::string& what) {
  error_ = "can't " + what + " " + target_ + ": " + std::strerror(errno);
  return false;
}

}  // namespace cli
