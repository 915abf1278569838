// Dialog templates in the 16-bit layout: the header (style, item count,
// rectangle, menu, class, caption, font when DS_SETFONT), then per item its
// rectangle, id, style, class (a byte from 0x80 for the predefined ones),
// text and creation data.
#include "byte_reader.h"
#include "platform/resources.h"

namespace platform::rc {
namespace {

constexpr const char* kPredefined[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};

NameOrOrdinal ReadNameOrOrdinal(ByteReader& reader) {
  NameOrOrdinal value;
  if (reader.Peek() == 0xFF) {
    reader.Byte();
    value.ordinal = reader.Word();
  } else {
    value.text = reader.String();
  }
  return value;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> bytes) {
  ByteReader reader(bytes);
  DialogTemplate dialog;
  dialog.style = reader.Dword();
  const int count = reader.Byte();
  dialog.x = reader.Short();
  dialog.y = reader.Short();
  dialog.cx = reader.Short();
  dialog.cy = reader.Short();
  dialog.menu = ReadNameOrOrdinal(reader);
  dialog.className = reader.String();
  dialog.caption = reader.String();
  if (dialog.style & kDialogSetFont) {
    dialog.hasFont = true;
    dialog.pointSize = reader.Word();
    dialog.faceName = reader.String();
  }
  for (int i = 0; i < count && !reader.failed; ++i) {
    DialogItem item;
    item.x = reader.Short();
    item.y = reader.Short();
    item.cx = reader.Short();
    item.cy = reader.Short();
    item.id = reader.Word();
    item.style = reader.Dword();
    if (reader.Peek() & 0x80) {
      const int code = reader.Byte() - 0x80;
      if (code >= static_cast<int>(std::size(kPredefined))) return std::nullopt;
      item.className = kPredefined[code];
    } else {
      item.className = reader.String();
    }
    item.text = ReadNameOrOrdinal(reader);
    const auto extra = reader.Take(reader.Byte());
    item.extra.assign(extra.begin(), extra.end());
    dialog.items.push_back(std::move(item));
  }
  if (reader.failed) return std::nullopt;
  return dialog;
}

}  // namespace platform::rc
