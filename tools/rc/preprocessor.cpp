// Reads scripts and headers line by line: comments removed, continued lines
// joined, directives obeyed, and the script's own lines turned into tokens
// with their macros expanded at once (so a later #define does not reach
// back).
#include "preprocessor.h"

#include <strings.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "expression.h"

namespace fs = std::filesystem;

namespace rc {
namespace {

// Turns a script and the files it includes into one list of tokens. Run and RunText start
// ProcessText, which cuts the text into logical lines and sends those starting with # to Directive
// and the rest, for script text in an active group, through Tokenize and Expand into out_.
// Directive keeps macros_ and the conditionals_ stack up to date and calls ProcessText again for
// #include, so nested files share this state. NumericMacros reads the macros as they stand, so it
// belongs after a run.
constexpr int kMaxIncludeDepth = 32;

// `number` is where the logical line starts, so errors in a continued line point to its first
// physical line.
struct Line {
  std::string text;
  int number;
};

// Logical lines: comments blanked (also across lines), backslash-newline joined.
std::vector<Line> LogicalLines(const std::string& text) {
  std::vector<Line> lines;
  std::string current;
  int number = 1, startNumber = 1;
  bool inBlock = false, inString = false;
  // Runs one step past the end with a made-up newline, which flushes a last line that has none.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    if (c == '\n') {
      if (!current.empty() && current.back() == '\r') current.pop_back();
      if (!inBlock && !current.empty() && current.back() == '\\') {
        current.pop_back();
      } else {
        lines.push_back({current, startNumber});
        current.clear();
        startNumber = number + 1;
      }
      ++number;
      // A string cannot cross a line, so an unclosed quote does not hide comments on the lines
      // after it.
      inString = false;
      continue;
    }
    if (inBlock) {
      if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
        inBlock = false;
        ++i;
        // A block comment leaves a blank, so the words on either side of it stay separate.
        current += ' ';
      }
      continue;
    }
    if (inString) {
      current += c;
      // Takes the escaped character along, so \" does not end the string. A newline is left to the
      // main loop, which does the joining.
      if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') current += text[++i];
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    // Stops before the newline so that the loop still ends the line there.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      inBlock = true;
      ++i;
      continue;
    }
    current += c;
  }
  return lines;
}

// Files with these extensions count as headers: their directives are obeyed but their other lines
// give no tokens. The extension is compared without regard to case.
bool HeaderOnly(const std::string& path) {
  const std::string extension = fs::path(path).extension().string();
  for (const char* header : {".h", ".hpp", ".hh", ".c", ".cpp"})
    if (strcasecmp(extension.c_str(), header) == 0) return true;
  return false;
}

// A file that cannot be opened reads as empty, which is why Run probes the script first and
// #include looks for a regular file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<Token> Preprocessor::Run(const std::string& path) {
  std::ifstream probe(path, std::ios::binary);
  if (!probe) throw CompileError({path, 0}, "cannot read the script");
  return RunText(ReadFile(path), path);
}

std::vector<Token> Preprocessor::RunText(const std::string& text, const std::string& path) {
  // Just the tokens are reset; macros_, files_ and includes_ keep what earlier runs put there.
  out_.clear();
  ProcessText(text, path, true, 0);
  return std::move(out_);
}

std::map<std::string, uint32_t> Preprocessor::NumericMacros() const {
  std::map<std::string, uint32_t> numbers;
  for (const auto& [name, macro] : macros_) {
    // Macros with no body, such as include guards, and those with arguments have no value to give.
    if (macro.functionLike || macro.body.empty()) continue;
    std::vector<Token> body;
    std::set<std::string> active;
    for (const Token& token : macro.body) Expand(token, body, active);
    Cursor cursor(body, {});
    try {
      const uint32_t value = EvaluateNumber(cursor);
      // The whole body must be used up; a number followed by something else is not a numeric
      // macro.
      if (cursor.AtEnd()) numbers[name] = value;
    } catch (const CompileError&) {
      // Not a number (a string, a style name the script cannot use).
    }
  }
  return numbers;
}

std::string Preprocessor::FindFile(const std::string& name, const std::string& fromFolder, bool quoted) const {
  std::error_code error;
  // An absolute name is not searched for; an empty result means not found here as well as below.
  if (fs::path(name).is_absolute()) return fs::is_regular_file(name, error) ? name : std::string();
  std::vector<std::string> folders;
  // The quoted form looks first in the folder of the including file, the <> form just in the
  // include folders, in their given order.
  if (quoted) folders.push_back(fromFolder);
  folders.insert(folders.end(), includeDirs_.begin(), includeDirs_.end());
  for (const std::string& folder : folders) {
    // The parent folder of a bare file name is empty and stands for the current one.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
  }
  return {};
}

void Preprocessor::ProcessText(const std::string& text, const std::string& path, bool script, int depth) {
  files_.push_back(path);
  // Groups opened by the including file are still on the stack, so only those beyond this depth
  // belong to this text.
  const size_t outerConditionals = conditionals_.size();
  for (const Line& line : LogicalLines(text)) {
    const Location where{path, line.number};
    const std::string trimmed = Trimmed(line.text);
    if (!trimmed.empty() && trimmed.front() == '#') {
      // Directives are handled even in a skipped group, since Directive has to follow the nesting
      // of #if and #endif.
      Directive(trimmed.substr(1), where, path, script, depth);
      continue;
    }
    if (!script || !Active() || trimmed.empty()) continue;
    std::set<std::string> active;
    for (const Token& token : Tokenize(line.text, where)) Expand(token, out_, active);
  }
  if (conditionals_.size() > outerConditionals)
    throw CompileError(conditionals_.back().where, "#if without #endif");
}

// `active` holds the macros now being expanded. A name found in it is passed through as it is,
// which ends cycles: with A defined as B and B as A, the token A gives A again.
void Preprocessor::Expand(const Token& token, std::vector<Token>& out, std::set<std::string>& active) const {
  const auto macro = token.kind == TokenKind::Identifier ? macros_.find(token.text) : macros_.end();
  if (macro == macros_.end() || active.count(token.text)) {
    out.push_back(token);
    return;
  }
  if (macro->second.functionLike)
    throw CompileError(token.where, "the macro " + token.text + " takes arguments, which resource scripts cannot use");
  active.insert(token.text);
  for (Token part : macro->second.body) {
    // Body tokens take the place of use, so errors point into the script, and the outermost macro
    // name is kept through nested expansions.
    part.where = token.where;
    part.macro = token.macro.empty() ? token.text : token.macro;
    Expand(part, out, active);
  }
  // Removed again so that the same macro can expand once more later in the same body.
  active.erase(token.text);
}

bool Preprocessor::EvaluateCondition(const std::vector<Token>& tokens, const Location& where) const {
  std::vector<Token> resolved;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // The name after defined must not be expanded, so it is replaced by 1 or 0 here. With FOO as
    // 3, defined(FOO) && FOO > 2 becomes 1 && 3 > 2.
    if (!tokens[i].Is(TokenKind::Identifier, "defined")) {
      std::set<std::string> active;
      Expand(tokens[i], resolved, active);
      continue;
    }
    const bool parenthesized = i + 1 < tokens.size() && tokens[i + 1].IsPunct("(");
    const size_t nameAt = i + (parenthesized ? 2 : 1);
    if (nameAt >= tokens.size() || tokens[nameAt].kind != TokenKind::Identifier)
      throw CompileError(where, "defined needs a macro name");
    if (parenthesized && (nameAt + 1 >= tokens.size() || !tokens[nameAt + 1].IsPunct(")")))
      throw CompileError(where, "defined( without )");
    resolved.push_back({TokenKind::Number, "", macros_.count(tokens[nameAt].text) ? 1u : 0u, false, where});
    // Moves to the last token used; the loop's own step goes past it.
    i = nameAt + (parenthesized ? 1 : 0);
  }
  if (resolved.empty()) throw CompileError(where, "#if without a condition");
  Cursor cursor(resolved, where);
  const int64_t value = rc::EvaluateCondition(cursor);
  if (!cursor.AtEnd()) throw CompileError(where, "unexpected \"" + cursor.Peek().text + "\" in the condition");
  return value != 0;
}

void Preprocessor::Directive(const std::string& line, const Location& where, const std::string& path, bool script,
                             int depth) {
  std::vector<Token> tokens = Tokenize(line, where);
  if (tokens.empty()) return;  // a lone '#'
  const std::string name = tokens.front().text;
  const std::vector<Token> rest(tokens.begin() + 1, tokens.end());

  if (name == "ifdef" || name == "ifndef" || name == "if") {
    bool condition = false;
    // In a skipped group the condition is not evaluated, so names or syntax that make no sense
    // there do no harm.
    if (Active()) {
      if (name == "if") {
        condition = EvaluateCondition(rest, where);
      } else {
        if (rest.empty() || rest.front().kind != TokenKind::Identifier) throw CompileError(where, "#" + name + " needs a macro name");
        condition = macros_.count(rest.front().text) == (name == "ifdef" ? 1u : 0u);
      }
    }
    // Pushed even when skipped, to pair with its #endif. The outer state is stored as well, so
    // that an #else inside a skipped group cannot switch it on.
    conditionals_.push_back({Active() && condition, condition, false, Active(), where});
    return;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditionals_.empty()) throw CompileError(where, "#" + name + " without #if");
    Conditional& top = conditionals_.back();
    if (name == "endif") {
      conditionals_.pop_back();
      return;
    }
    if (top.sawElse) throw CompileError(where, "#" + name + " after #else");
    if (name == "else") {
      top.sawElse = true;
      // Active only if no earlier branch was: after #if 0 and #elif 1 the flag taken is set and
      // the #else is skipped.
      top.active = top.outerActive && !top.taken;
      top.taken = true;
      return;
    }
    // Once a branch has been taken, later #elif conditions are not evaluated at all.
    const bool condition = top.outerActive && !top.taken && EvaluateCondition(rest, where);
    top.active = condition;
    top.taken = top.taken || condition;
    return;
  }
  // From here on directives have effects, so in a skipped group they are ignored, unknown ones
  // included.
  if (!Active()) return;

  if (name == "define") {
    if (rest.empty() || rest.front().kind != TokenKind::Identifier) throw CompileError(where, "#define needs a name");
    Macro macro;
    // A '(' right after the name (no blank) makes a function-like macro.
    const size_t nameEnd = line.find(rest.front().text) + rest.front().text.size();
    macro.functionLike = nameEnd < line.size() && line[nameEnd] == '(';
    // A macro with arguments is stored without its body: #ifdef can still see it, and Expand
    // refuses its use.
    if (!macro.functionLike) macro.body.assign(rest.begin() + 1, rest.end());
    macros_[rest.front().text] = std::move(macro);
  } else if (name == "undef") {
    if (rest.empty()) throw CompileError(where, "#undef needs a name");
    macros_.erase(rest.front().text);
  } else if (name == "include") {
    std::string file;
    bool quoted = false;
    if (!rest.empty() && rest.front().kind == TokenKind::String) {
      file = rest.front().text;
      quoted = true;
    } else if (!rest.empty() && rest.front().IsPunct("<")) {
      const auto open = line.find('<'), close = line.find('>');
      if (close == std::string::npos) throw CompileError(where, "#include <... without >");
      // Cut from the raw line, because the tokens have split the name at slashes and lost its
      // blanks.
      file = Trimmed(line.substr(open + 1, close - open - 1));
    } else {
      throw CompileError(where, "#include needs \"file\" or <file>");
    }
    // The system header of the original only gave the names this compiler
    // knows by itself.
    if (!quoted && strcasecmp(file.c_str(), "windows.h") == 0) {
      if (script) includes_.push_back({"#" + line, "", quoted, where});
      return;
    }
    // The script has depth 0, so a file at depth 32 can include nothing more.
    if (depth >= kMaxIncludeDepth) throw CompileError(where, "#include nested too deeply (a file including itself?)");
    const std::string found = FindFile(file, fs::path(path).parent_path().string(), quoted);
    if (found.empty()) throw CompileError(where, "cannot find the included file " + file);
    // Noted before the once check, so a header included again is listed again.
    if (script && HeaderOnly(found)) includes_.push_back({"#" + line, found, quoted, where});
    std::error_code error;
    const std::string canonical = fs::weakly_canonical(found, error).string();
    if (onceFiles_.count(canonical)) return;
    // Once inside a header, nothing it includes yields tokens, whatever its extension.
    ProcessText(ReadFile(found), found, script && !HeaderOnly(found), depth + 1);
  } else if (name == "pragma") {
    if (!rest.empty() && rest.front().text == "once") {
      std::error_code error;
      onceFiles_.insert(fs::weakly_canonical(path, error).string());
    }
  } else if (name == "error") {
    throw CompileError(where, "#error " + Trimmed(line.substr(line.find("error") + 5)));
  } else if (name != "line" && name != "warning") {
    throw CompileError(where, "unknown directive #" + name);
  }
}

}  // namespace rc
