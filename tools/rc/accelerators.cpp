// ACCELERATORS statements. A key is a character in quotes ("a", or "^O" for
// the control character Ctrl+O) or a number or key name with VIRTKEY; the
// options are ASCII, VIRTKEY, NOINVERT, SHIFT, CONTROL and ALT. Entries keep
// their order: the table is matched top down.
#include <cctype>

#include "platform/resources.h"
#include "script.h"

namespace rc {

using namespace platform::rc;

// Reads one table entry by entry: the key, the command id, then options in any order. Each entry
// is checked as a whole and packed as a flags byte, the key code and the command. No entry count
// is written, so the final entry is marked as the last one once the block has ended.
void ReadAccelerators(Context& context, const ResourceName& name, const Location& where) {
  Cursor& cursor = context.cursor;
  context.SkipMemoryOptions();
  context.BeginBlock();
  ByteWriter out;
  size_t lastFlags = 0;
  int count = 0;
  while (!context.EndBlock()) {
    const Token key = context.TextOrNumber(true);
    context.Comma();
    const uint16_t command = context.Word("command id");
    uint8_t flags = 0;
    bool ascii = false;
    while (cursor.Accept(",")) {
      const Token option = cursor.Next();
      if (option.IsWord("VIRTKEY")) flags |= kAccelVirtKey;
      else if (option.IsWord("ASCII")) ascii = true;
      else if (option.IsWord("NOINVERT")) flags |= kAccelNoInvert;
      else if (option.IsWord("SHIFT")) flags |= kAccelShift;
      else if (option.IsWord("CONTROL")) flags |= kAccelControl;
      else if (option.IsWord("ALT")) flags |= kAccelAlt;
      else throw CompileError(option.where, "unknown accelerator option \"" + option.text + "\"");
    }
    // The combinations are checked only after the whole option list, because VIRTKEY may come
    // after SHIFT or ASCII.
    const bool virtualKey = flags & kAccelVirtKey;
    if (ascii && virtualKey) throw CompileError(key.where, "an accelerator is ASCII or VIRTKEY, not both");
    // ALT and NOINVERT are not in this test, so a character key may carry them.
    if (!virtualKey && (flags & (kAccelShift | kAccelControl)))
      throw CompileError(key.where, "SHIFT and CONTROL apply to VIRTKEY accelerators only");

    uint32_t code = key.number;
    if (key.kind == TokenKind::String) {
      const std::string& text = key.text;
      if (text.size() == 2 && text[0] == '^' && std::isalpha(static_cast<unsigned char>(text[1]))) {
        if (virtualKey) throw CompileError(key.where, "a control character (\"" + text + "\") cannot be a VIRTKEY");
        // "^O" gives 'O' - 'A' + 1 = 79 - 65 + 1 = 15, and "^o" gives the same.
        code = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(text[1])) - 'A' + 1);
      } else if (text.size() == 1) {
        const auto c = static_cast<unsigned char>(text[0]);
        // Virtual key codes for letters are those of the capitals: "a" is stored as 0x41 with
        // VIRTKEY and as 0x61 without it.
        code = virtualKey ? static_cast<uint32_t>(std::toupper(c)) : c;
      } else {
        throw CompileError(key.where, "an accelerator key is one character or ^ and a letter, not \"" + text + "\"");
      }
    } else if (code > 0xFFFF) {
      throw CompileError(key.where, "the key " + std::to_string(code) + " does not fit in 16 bits");
    }
    // Offset of this entry's flags byte, kept because only the end of the block tells which entry
    // was the last.
    lastFlags = out.bytes.size();
    out.Byte(flags);
    out.Word(code);
    out.Word(command);
    ++count;
  }
  // This also guards the line below: without an entry the byte vector is empty and has no flags to
  // mark.
  if (!count) throw CompileError(where, "an accelerator table needs at least one entry");
  out.bytes[lastFlags] |= kAccelLast;
  context.Add({{"", kTypeAccelerator}, name, std::move(out.bytes), where});
}

}  // namespace rc
