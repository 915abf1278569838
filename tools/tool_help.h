// --help for the build tools and sample programs: the usage on standard
// output and exit status 0, rather than the word taken as a file name.
#pragma once

#include <cstdio>
#include <cstring>

namespace morvelo_tools {

inline bool IsHelpWord(const char* word) {
  return word && (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0);
}

// Prints `usage` and returns true when an argument asks for help.
inline bool AnswerHelp(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i)
    if (IsHelpWord(argv[i])) {
      std::fputs(usage, stdout);
      return true;
    }
  return false;
}

}  // namespace morvelo_tools
