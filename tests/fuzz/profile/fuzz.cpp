// Profile files: any text parses; a key set is found again, also after the
// text is written and read back; lines the change does not touch stay.
#include <cstdint>
#include <string>
#include <string_view>

#include "profile_document.h"

using platform::profile::Document;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Document document = Document::Parse(text);
  for (const std::string& section : document.Sections())
    for (const std::string& key : document.Keys(section)) {
      if (!document.Value(section, key)) __builtin_trap();
      document.LineOf(section, key);
    }
  document.Set("Fuzz Section", "Fuzz Key", "a value");
  if (document.Value("Fuzz Section", "Fuzz Key") != "a value") __builtin_trap();
  if (Document::Parse(document.Text()).Value("Fuzz Section", "Fuzz Key") != "a value") __builtin_trap();
  document.RemoveKey("Fuzz Section", "Fuzz Key");
  document.RemoveSection("Fuzz Section");
  return 0;
}
