// The small preprocessor of resource scripts: #include of our own headers,
// #define of object-like macros, #undef, conditionals (#if, #ifdef,
// #ifndef, #elif, #else, #endif), #pragma once and #error. In files named
// .h, .hpp or .c only the directives count, as resource compilers always
// did, so a header can serve the C++ code and the script alike.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lexer.h"

namespace rc {

class Preprocessor {
 public:
  explicit Preprocessor(std::vector<std::string> includeDirs) : includeDirs_(std::move(includeDirs)) {}

  // The script's tokens with every macro expanded.
  std::vector<Token> Run(const std::string& path);
  std::vector<Token> RunText(const std::string& text, const std::string& path);

  // Every file read, the script first.
  const std::vector<std::string>& Files() const { return files_; }

  // The headers scripts include (not those headers include), as written,
  // with where they are.
  struct Include {
    std::string line;
    std::string file;  // where it was found; empty for the system header
    bool quoted;
    Location where;
  };
  const std::vector<Include>& HeaderIncludes() const { return includes_; }

  // The object-like macros whose expansion is a number, with its value.
  std::map<std::string, uint32_t> NumericMacros() const;

  // Where `name` is found from a file in `fromFolder`; empty when nowhere.
  std::string FindFile(const std::string& name, const std::string& fromFolder, bool quoted) const;

 private:
  struct Macro {
    std::vector<Token> body;
    bool functionLike = false;
  };
  struct Conditional {
    bool active;      // this branch is being read
    bool taken;       // some branch was taken
    bool sawElse;
    bool outerActive;
    Location where;
  };

  void ProcessText(const std::string& text, const std::string& path, bool script, int depth);
  void Directive(const std::string& line, const Location& where, const std::string& path, bool script, int depth);
  void Expand(const Token& token, std::vector<Token>& out, std::set<std::string>& active) const;
  bool EvaluateCondition(const std::vector<Token>& tokens, const Location& where) const;
  bool Active() const { return conditionals_.empty() || conditionals_.back().active; }

  std::vector<std::string> includeDirs_;
  std::map<std::string, Macro> macros_;
  std::vector<Conditional> conditionals_;
  std::set<std::string> onceFiles_;
  std::vector<std::string> files_;
  std::vector<Token> out_;
  std::vector<Include> includes_;
};

}  // namespace rc
