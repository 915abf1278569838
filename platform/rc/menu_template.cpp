// Menu templates in the 16-bit layout: a header of two zero words, then
// items depth first. A popup is its flags and text followed by its items;
// any other item is flags, id and text. MF_END marks the last item of a
// level. A separator is an item with flags, id and text all empty.
#include "byte_reader.h"
#include "platform/resources.h"

namespace platform::rc {
namespace {

// Templates nest only as deep as people nest menus; far deeper is a broken
// template, not a menu.
constexpr int kMaxDepth = 16;

bool ReadLevel(ByteReader& reader, std::vector<MenuItem>& items, int depth) {
  if (depth > kMaxDepth) return false;
  while (true) {
    MenuItem item;
    const UINT flags = reader.Word();
    item.flags = flags & ~kMenuEnd;
    if (!(flags & kMenuPopup)) item.id = reader.Word();
    item.text = reader.String();
    if (reader.failed) return false;
    if (!(flags & kMenuPopup) && item.id == 0 && item.text.empty() && (item.flags & ~kMenuSeparator) == 0)
      item.flags |= kMenuSeparator;
    if ((flags & kMenuPopup) && !ReadLevel(reader, item.items, depth + 1)) return false;
    items.push_back(std::move(item));
    if (flags & kMenuEnd) return true;
  }
}

}  // namespace

std::optional<std::vector<MenuItem>> ParseMenuTemplate(std::span<const uint8_t> bytes) {
  ByteReader reader(bytes);
  const WORD version = reader.Word();
  const WORD offset = reader.Word();
  if (reader.failed || version != 0) return std::nullopt;
  reader.Take(offset);
  std::vector<MenuItem> items;
  if (!ReadLevel(reader, items, 0)) return std::nullopt;
  return items;
}

}  // namespace platform::rc
