// A private X server for tests of the host window, and the X tools that
// look at it (screenshots, synthetic clicks and keys).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace display_test {

// The full path of a program found on PATH, or empty.
std::string FindProgram(const std::string& name);

// Runs a program to its end (at most `seconds`), with its standard output
// captured; false when it could not start, failed or took too long.
bool RunProgram(const std::vector<std::string>& args, std::string* output = nullptr, int seconds = 20);

// Xvfb on a free display number, stopped with the object.
class Xvfb {
 public:
  Xvfb() = default;
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb() { Stop(); }

  // Starts the server; "" on success, else what went wrong.
  std::string Start(int width, int height);
  void Stop();
  // ":3"
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace display_test
