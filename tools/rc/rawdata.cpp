// RCDATA and the program's own resource types: the bytes of a file, or a
// BEGIN ... END list of strings (their characters, no terminator unless
// written as "\0"), words, and double words (numbers with an L).
#include <fstream>
#include <iterator>

#include "script.h"

namespace rc {

void ReadRawData(Context& context, const ResourceName& type, const ResourceName& name, const Location& where) {
  Cursor& cursor = context.cursor;
  context.SkipMemoryOptions();
  ByteWriter out;
  if (!cursor.PeekWord("BEGIN") && !cursor.PeekPunct("{")) {
    const Token fileToken = cursor.Next();
    const std::string path = context.findFile(fileToken);
    context.files.push_back(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CompileError(fileToken.where, "cannot read the file " + path);
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    context.BeginBlock();
    bool first = true;
    while (!context.EndBlock()) {
      if (!first) context.Comma();
      first = false;
      if (cursor.Peek().kind == TokenKind::String) {
        const std::string text = cursor.Next().text;
        out.bytes.insert(out.bytes.end(), text.begin(), text.end());
        continue;
      }
      const bool isLong = cursor.Peek().kind == TokenKind::Number && cursor.Peek().isLong;
      const uint32_t value = EvaluateNumber(cursor);
      if (isLong) out.Dword(value);
      else out.Word(value);
    }
  }
  context.Add({type, name, std::move(out.bytes), where});
}

}  // namespace rc
