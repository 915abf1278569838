/*
 * Converts file names between the host's UTF-8 and the programs' Windows-1252, and finds the
 * folder entry a program's name stands for. FindEntry tries the converted name first and scans the
 * folder only when that fails, comparing shown forms so that case and replaced characters do not
 * matter.
 */
#include "host_names.h"

#include <system_error>

#include "platform/charset.h"

namespace fs = std::filesystem;

namespace platform::names {
namespace {

// Windows-1252 letters folded to lower case: ASCII, the Latin-1 capitals
// (not the multiplication sign) and the few capitals of 0x80..0x9F.
unsigned char Lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  // These three have their small letters 16 places on, 0x8A to 0x9A for instance, where the ranges
  // above use 32. 0x9F fits neither step.
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string Shown(std::string_view hostName) { return charset::Utf8ToCp1252(hostName, '_'); }

std::string HostForm(std::string_view programName) { return charset::Cp1252ToUtf8(programName); }

std::optional<std::string> FindEntry(const fs::path& folder, std::string_view programName) {
  std::error_code error;
  const std::string host = HostForm(programName);
  if (fs::exists(folder / host, error)) return host;
  // If several entries differ only in case, the first one in directory order is taken.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string candidate = entry.path().filename().string();
    if (SameIgnoringCase(Shown(candidate), programName)) return candidate;
  }
  return std::nullopt;
}

}  // namespace platform::names
