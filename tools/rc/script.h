// What the statement readers share: the token cursor, block delimiters,
// the little-endian writer of the 16-bit layouts, and the list of
// resources being built.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compiler.h"
#include "expression.h"

namespace rc {

class ByteWriter {
 public:
  void Byte(uint32_t value) { bytes.push_back(static_cast<uint8_t>(value)); }
  void Word(uint32_t value) {
    Byte(value & 0xFF);
    Byte(value >> 8 & 0xFF);
  }
  void Dword(uint32_t value) {
    Word(value & 0xFFFF);
    Word(value >> 16);
  }
  void String(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    Byte(0);
  }
  void Bytes(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
  std::vector<uint8_t> bytes;
};

struct Context {
  Cursor& cursor;
  // The host path of a file a statement names; throws when it is nowhere.
  std::function<std::string(const Token&)> findFile;
  std::vector<Resource>& resources;
  std::vector<std::string>& files;
  std::vector<DialogSource>& dialogs;
  uint16_t nextIconImage = 1;
  uint16_t nextCursorImage = 1;

  void Add(Resource resource);
  // BEGIN or {, END or }.
  void BeginBlock();
  bool EndBlock();
  // A string, or a number for `allowNumber`.
  Token TextOrNumber(bool allowNumber);
  std::string String(const char* what);
  uint16_t Word(const char* what);
  void Comma() { cursor.Expect(","); }
  // Load and memory options of the old format, which mean nothing here.
  void SkipMemoryOptions();
};

ResourceName NameFrom(const Token& token);

void ReadDialog(Context& context, const ResourceName& name, const Location& where);
void ReadMenu(Context& context, const ResourceName& name, const Location& where);
void ReadAccelerators(Context& context, const ResourceName& name, const Location& where);
void ReadStringTable(Context& context, const Location& where);
void ReadBitmap(Context& context, const ResourceName& name, const Location& where);
void ReadIconOrCursor(Context& context, const ResourceName& name, const Location& where, bool cursor);
void ReadRawData(Context& context, const ResourceName& type, const ResourceName& name, const Location& where);

// Resource type numbers (RT_*).
constexpr uint16_t kTypeCursor = 1, kTypeBitmap = 2, kTypeIcon = 3, kTypeMenu = 4, kTypeDialog = 5, kTypeString = 6,
                   kTypeAccelerator = 9, kTypeRcData = 10, kTypeGroupCursor = 12, kTypeGroupIcon = 14;

}  // namespace rc
