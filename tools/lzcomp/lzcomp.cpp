// morvelo-lzcomp: writes the compressed form of a file for the
// distribution folder (MORVELO.EXE becomes MORVELO.EX_), as the original
// disks carried them.
//
//   morvelo-lzcomp INPUT OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/lzexpand.h"

// Reads the input as raw bytes, compresses them in memory and writes the result to OUTPUT.tmp,
// which takes the final name only after the flush has succeeded. The exit code is 2 for a wrong
// argument count and 1 for a failed read, write or rename.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: morvelo-lzcomp INPUT OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "morvelo-lzcomp: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string name = argv[1];
  // For MORVELO.EXE this is 'E', the letter that the underscore in MORVELO.EX_ stands in for.
  const char last = name.empty() ? 0 : name.back();
  const std::vector<uint8_t> packed = platform::lz::Compress(data, last);

  const std::string output = argv[2];
  const std::string temporary = output + ".tmp";
  {
    // The inner scope closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    out.flush();
    if (!out) {
      std::fprintf(stderr, "morvelo-lzcomp: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "morvelo-lzcomp: cannot write %s\n", output.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
