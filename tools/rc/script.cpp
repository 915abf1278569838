// The top level of a script: each statement names a resource and its type
// (or is a STRINGTABLE), and goes to the reader of that type.
#include "script.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "preprocessor.h"

namespace fs = std::filesystem;

namespace rc {

// Turns a preprocessed token list into resources. CompileFile and CompileText run the preprocessor
// to its end first; Compile then walks the tokens with one cursor, and ReadStatement takes a name
// and a type off the front and hands the rest to the reader of that type. Readers consume their
// own tokens through the Context helpers and store what they build with Add. Context holds
// references into the CompileResult, so their output lands there directly. Errors are thrown as
// CompileError, so a failed compile returns no partial result.
void Context::Add(Resource resource) {
  auto same = [](const ResourceName& a, const ResourceName& b) {
    // Text compares without regard to case, so "Main" and "MAIN" clash. NameFrom gives numbers an
    // empty text and text names the id 0, so both halves have to be compared.
    return a.IsNumber() == b.IsNumber() && a.id == b.id && strcasecmp(a.text.c_str(), b.text.c_str()) == 0;
  };
  // Type and name must both match, so resources of different types may share a name.
  for (const Resource& existing : resources)
    if (same(existing.type, resource.type) && same(existing.name, resource.name))
      throw CompileError(resource.where, "the resource " + resource.name.Describe() + " is defined twice (first at " +
                                             existing.where.file + ":" + std::to_string(existing.where.line) + ")");
  resources.push_back(std::move(resource));
}

void Context::BeginBlock() {
  if (cursor.AcceptWord("BEGIN") || cursor.Accept("{")) return;
  const Token& token = cursor.Peek();
  throw CompileError(token.where, "expected BEGIN, found \"" + token.text + "\"");
}

// Consumes the closing word only when it is there, so a reader can loop on this call and read one
// entry for each false.
bool Context::EndBlock() { return cursor.AcceptWord("END") || cursor.Accept("}"); }

Token Context::TextOrNumber(bool allowNumber) {
  const Token& token = cursor.Peek();
  if (token.kind == TokenKind::String) return cursor.Next();
  if (!allowNumber) throw CompileError(token.where, "expected a string in double quotes, found \"" + token.text + "\"");
  // Copied before EvaluateNumber moves the cursor on, so the token returned points at the start of
  // the expression.
  const Location where = token.where;
  const uint32_t value = EvaluateNumber(cursor);
  // The text is the decimal form of the value, so an expression worth 16 comes back with the text
  // "16".
  return {TokenKind::Number, std::to_string(value), value, false, where};
}

std::string Context::String(const char* what) {
  const Token& token = cursor.Peek();
  if (token.kind != TokenKind::String)
    throw CompileError(token.where, std::string("expected ") + what + " in double quotes, found \"" + token.text + "\"");
  return cursor.Next().text;
}

// Accepts 0 to 65535 and, as unsigned 32-bit values, -32768 to -1. So -1 arrives as 0xFFFFFFFF and
// returns 0xFFFF, while 65536 and -32769 (0xFFFF7FFF) are refused.
uint16_t Context::Word(const char* what) {
  const Location where = cursor.Where();
  const uint32_t value = EvaluateNumber(cursor);
  // Negative values (-1 for "no id") wrap into 16 bits as they always did.
  if (value > 0xFFFF && value < 0xFFFF8000u)
    throw CompileError(where, std::string(what) + " " + std::to_string(value) + " does not fit in 16 bits");
  return static_cast<uint16_t>(value);
}

void Context::SkipMemoryOptions() {
  static const char* const kOptions[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                         "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
  // Repeats until a pass accepts nothing, so options may come in any order and number. The ||
  // stops a pass at its first match: "FIXED PRELOAD" takes two passes to skip and a third to find
  // no more.
  for (bool skipped = true; skipped;) {
    skipped = false;
    for (const char* option : kOptions) skipped = skipped || cursor.AcceptWord(option);
  }
}

ResourceName NameFrom(const Token& token) {
  if (token.kind == TokenKind::Number) {
    // The range check also keeps the cast to 16 bits below from losing anything. Zero is refused,
    // being the id that text names carry.
    if (token.number == 0 || token.number > 0xFFFF)
      throw CompileError(token.where, "a resource number must be 1 to 65535, not " + std::to_string(token.number));
    return {"", static_cast<uint16_t>(token.number)};
  }
  if (token.kind == TokenKind::Identifier || token.kind == TokenKind::String) {
    if (token.text.empty()) throw CompileError(token.where, "a resource name cannot be empty");
    return {token.text, 0};
  }
  throw CompileError(token.where, "expected a resource name or number, found \"" + token.text + "\"");
}

namespace {

void ReadStatement(Context& context) {
  Cursor& cursor = context.cursor;
  // Taken before anything is consumed, so a duplicate is reported at the start of its statement.
  const Location where = cursor.Where();
  // A string table has no name in front, so it must be tested before a name is read.
  if (cursor.AcceptWord("STRINGTABLE")) {
    ReadStringTable(context, where);
    return;
  }
  for (const char* unsupported : {"LANGUAGE", "VERSION", "CHARACTERISTICS"})
    if (cursor.PeekWord(unsupported)) throw CompileError(where, std::string(unsupported) + " statements are not supported");

  // A parenthesis opens a number written as an expression; anything else is a name of exactly one
  // token.
  Token nameToken = cursor.PeekPunct("(") ? Token{TokenKind::Number, "", EvaluateNumber(cursor), false, where} : cursor.Next();
  const ResourceName name = NameFrom(nameToken);
  if (cursor.AtEnd()) throw CompileError(where, "the resource " + name.Describe() + " has no type");
  const Token type = cursor.Next();
  if (type.IsWord("DIALOG")) return ReadDialog(context, name, where);
  if (type.IsWord("MENU")) return ReadMenu(context, name, where);
  if (type.IsWord("ACCELERATORS")) return ReadAccelerators(context, name, where);
  if (type.IsWord("BITMAP")) return ReadBitmap(context, name, where);
  if (type.IsWord("ICON")) return ReadIconOrCursor(context, name, where, false);
  if (type.IsWord("CURSOR")) return ReadIconOrCursor(context, name, where, true);
  if (type.IsWord("RCDATA")) return ReadRawData(context, {"", kTypeRcData}, name, where);
  // Without this check these words would fall through to the last line and be stored as raw data
  // under a type of that name.
  for (const char* unsupported : {"DIALOGEX", "MENUEX", "FONT", "FONTDIR", "VERSIONINFO", "MESSAGETABLE", "STRINGTABLE"})
    if (type.IsWord(unsupported))
      throw CompileError(type.where, std::string(unsupported) + " resources are not supported");
  if (type.kind == TokenKind::Punct) throw CompileError(type.where, "expected a resource type after " + name.Describe() + ", found \"" + type.text + "\"");
  // Any other word or number is a type of the program's own.
  ReadRawData(context, NameFrom(type), name, where);
}

CompileResult Compile(Preprocessor& preprocessor, std::vector<Token> tokens, const std::string& path) {
  CompileResult result;
  Cursor cursor(tokens, {path, tokens.empty() ? 1 : tokens.back().where.line});
  Context context{cursor,
                  [&](const Token& token) {
                    if (token.kind != TokenKind::String && token.kind != TokenKind::Identifier)
                      throw CompileError(token.where, "expected a file name, found \"" + token.text + "\"");
                    // The search starts from the folder of the file the token stands in, which for
                    // a statement in an included file need not be the main script's folder.
                    const std::string found = preprocessor.FindFile(token.text, fs::path(token.where.file).parent_path().string(), true);
                    if (found.empty()) throw CompileError(token.where, "cannot find the file " + token.text);
                    return found;
                  },
                  result.resources, result.files, result.dialogs};
  while (!cursor.AtEnd()) ReadStatement(context);
  for (const Preprocessor::Include& include : preprocessor.HeaderIncludes())
    result.headerIncludes.push_back({include.line, include.file, include.quoted});
  result.numbers = preprocessor.NumericMacros();
  // The preprocessor's files go first, then those the statements named. They are gathered in a
  // copy because result.files is cleared and refilled, keeping the first mention of each path: a
  // bitmap used twice is listed once.
  std::vector<std::string> files = preprocessor.Files();
  files.insert(files.end(), result.files.begin(), result.files.end());
  result.files.clear();
  for (const std::string& file : files)
    if (std::find(result.files.begin(), result.files.end(), file) == result.files.end()) result.files.push_back(file);
  return result;
}

}  // namespace

CompileResult CompileFile(const std::string& path, const CompileOptions& options) {
  // The same object must go on to Compile, which still asks it for file lookups, header includes
  // and numeric macros after the tokens are made.
  Preprocessor preprocessor(options.includeDirs);
  auto tokens = preprocessor.Run(path);
  return Compile(preprocessor, std::move(tokens), path);
}

CompileResult CompileText(const std::string& text, const std::string& path, const CompileOptions& options) {
  Preprocessor preprocessor(options.includeDirs);
  auto tokens = preprocessor.RunText(text, path);
  return Compile(preprocessor, std::move(tokens), path);
}

}  // namespace rc
