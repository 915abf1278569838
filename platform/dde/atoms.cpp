// The global atom table: names shared by number between programs, as the
// DDE messages carry them. One table for the process, use-counted.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/dde.h"

namespace {

// Numbers below this are integer atoms and never enter the table; named atoms take 0xC000 to
// 0xFFFF.
constexpr ATOM kFirstAtom = 0xC000;

struct AtomEntry {
  std::string name;
  int uses = 0;
};

std::map<ATOM, AtomEntry>& Atoms() {
  static std::map<ATOM, AtomEntry> atoms;
  return atoms;
}

bool SameName(const std::string& a, const char* b) {
  // Equal lengths are settled first, so the loop can index b without running past its end.
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// "#123" names the integer atom 123 (below 0xC000).
ATOM IntegerAtom(const char* name) {
  if (name[0] != '#' || !std::isdigit(static_cast<unsigned char>(name[1]))) return 0;
  char* end = nullptr;
  const long value = std::strtol(name + 1, &end, 10);
  // "#12a", "#0" and "#49152" (0xC000) all give 0 here, and the callers then treat them as
  // ordinary names.
  if (*end != 0 || value <= 0 || value >= kFirstAtom) return 0;
  return static_cast<ATOM>(value);
}

ATOM Lookup(const char* name) {
  for (auto& [atom, entry] : Atoms())
    if (SameName(entry.name, name)) return atom;
  return 0;
}

}  // namespace

ATOM WINAPI GlobalAddAtom(LPCSTR name) {
  if (!name || !*name || std::strlen(name) > 255) return 0;
  if (ATOM integer = IntegerAtom(name)) return integer;
  if (ATOM atom = Lookup(name)) {
    // A name already in the table, in whatever case, keeps its number and first spelling and gains
    // one use.
    ++Atoms()[atom].uses;
    return atom;
  }
  ATOM atom = kFirstAtom;
  // Takes the lowest free number, so a deleted atom's number can be given out again. With 0xFFFF
  // also taken the table is full and the result is 0.
  while (Atoms().count(atom)) {
    if (atom == 0xFFFF) return 0;
    ++atom;
  }
  Atoms()[atom] = AtomEntry{name, 1};
  return atom;
}

ATOM WINAPI GlobalDeleteAtom(ATOM atom) {
  // Integer atoms have no entry and no count, so deleting one succeeds at once.
  if (atom != 0 && atom < kFirstAtom) return 0;
  auto it = Atoms().find(atom);
  if (it == Atoms().end()) return atom;
  if (--it->second.uses <= 0) Atoms().erase(it);
  return 0;
}

ATOM WINAPI GlobalFindAtom(LPCSTR name) {
  if (!name || !*name) return 0;
  if (ATOM integer = IntegerAtom(name)) return integer;
  return Lookup(name);
}

UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string name;
  if (atom != 0 && atom < kFirstAtom) {
    name = "#" + std::to_string(atom);
  } else {
    auto it = Atoms().find(atom);
    if (it == Atoms().end()) {
      buffer[0] = 0;
      return 0;
    }
    name = it->second.name;
  }
  // One byte is kept for the closing zero: "PROGMAN" with a size of 4 is stored as "PRO" and the
  // result is 3.
  const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}
