// morvelo-helpc SOURCE OUTPUT: compiles a help text source into a help file.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/winhelp.h"
#include "../tool_help.h"

namespace {

constexpr char kUsage[] =
    "usage: morvelo-helpc SOURCE OUTPUT\n"
    "\n"
    "Compiles a help source into the help file the viewer reads.\n";

}  // namespace

int main(int argc, char** argv) {
  if (morvelo_tools::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "morvelo-helpc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto file = platform::help::ParseHelpSource(text.str(), &error);
  if (!file) {
    std::fprintf(stderr, "morvelo-helpc: %s, %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::string bytes = platform::help::CompileHelpFile(*file);
  const std::string temporary = std::string(argv[2]) + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // close() flushes what is still buffered, so a late write error shows in the stream state here,
  // before the rename.
  if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "morvelo-helpc: cannot write %s\n", argv[2]);
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
