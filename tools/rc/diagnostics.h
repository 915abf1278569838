// Where a piece of a resource script came from, and the error the compiler
// stops with: "file:line: error: text", as compilers say it.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct Location {
  std::string file;
  int line = 0;
};

class CompileError : public std::runtime_error {
 public:
  CompileError(const Location& where, const std::string& text)
      : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": error: " + text), where_(where) {}
  const Location& where() const { return where_; }

 private:
  Location where_;
};

}  // namespace rc
