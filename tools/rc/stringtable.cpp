// STRINGTABLE statements. Every table of a script adds to one set of
// strings, stored in blocks of sixteen by id as LoadString reads them.
#include <map>

#include "script.h"

namespace rc {

void ReadStringTable(Context& context, const Location& where) {
  Cursor& cursor = context.cursor;
  context.SkipMemoryOptions();
  context.BeginBlock();
  // Strings of earlier tables come back out of their blocks to be merged.
  std::map<uint16_t, std::string> strings;
  std::map<uint16_t, Location> seen;
  for (auto it = context.resources.begin(); it != context.resources.end();) {
    if (!(it->type.IsNumber() && it->type.id == kTypeString)) {
      ++it;
      continue;
    }
    const uint16_t first = static_cast<uint16_t>((it->name.id - 1) * 16);
    size_t at = 0;
    for (uint16_t index = 0; index < 16 && at < it->data.size(); ++index) {
      const uint8_t length = it->data[at++];
      if (length) {
        strings[static_cast<uint16_t>(first + index)] = std::string(it->data.begin() + static_cast<std::ptrdiff_t>(at),
                                                                     it->data.begin() + static_cast<std::ptrdiff_t>(at + length));
        seen[static_cast<uint16_t>(first + index)] = it->where;
      }
      at += length;
    }
    it = context.resources.erase(it);
  }

  while (!context.EndBlock()) {
    const Location at = cursor.Where();
    const uint16_t id = context.Word("string id");
    cursor.Accept(",");
    const std::string text = context.String("the string");
    if (seen.count(id))
      throw CompileError(at, "the string " + std::to_string(id) + " is defined twice (first at " + seen[id].file + ":" +
                                 std::to_string(seen[id].line) + ")");
    // A length byte holds the size; an empty string is the same as none.
    if (text.size() > 255) throw CompileError(at, "the string " + std::to_string(id) + " is longer than 255 characters");
    strings[id] = text;
    seen[id] = at;
  }

  for (uint32_t block = 0; block < 4096; ++block) {
    bool any = false;
    for (uint32_t index = 0; index < 16; ++index) any = any || strings.count(static_cast<uint16_t>(block * 16 + index));
    if (!any) continue;
    ByteWriter out;
    for (uint32_t index = 0; index < 16; ++index) {
      const auto found = strings.find(static_cast<uint16_t>(block * 16 + index));
      const std::string text = found == strings.end() ? std::string() : found->second;
      out.Byte(static_cast<uint32_t>(text.size()));
      out.bytes.insert(out.bytes.end(), text.begin(), text.end());
    }
    const uint16_t id = static_cast<uint16_t>(block + 1);
    Location blockWhere = where;
    for (uint32_t index = 0; index < 16; ++index)
      if (seen.count(static_cast<uint16_t>(block * 16 + index))) blockWhere = seen[static_cast<uint16_t>(block * 16 + index)];
    context.Add({{"", kTypeString}, {"", id}, std::move(out.bytes), blockWhere});
  }
}

}  // namespace rc
