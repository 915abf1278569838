// Resource scripts through the compiler: any text compiles or stops with a
// CompileError, and what compiles can be emitted. Scripts that name files
// outside the fuzzer's own folder (a slash, a backslash) are left out: the
// compiler reads what a script names, and /dev/zero never ends.
#include <cstdint>
#include <string>

#include "compiler.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find_first_of("/\\") != std::string::npos) return 0;
  try {
    const rc::CompileResult result = rc::CompileText(text, morvelo::fuzz::Root() + "/fuzz.rc", rc::CompileOptions{});
    rc::EmitSource(result, "fuzz.rc");
  } catch (const rc::CompileError&) {
  }
  return 0;
}
