// The execute strings of the program-group conversation:
// [Name(arg,arg,...)][Name2(...)]. Arguments are data: a field with a
// control character or brackets that do not pair up is refused whole,
// quoted or not, so nothing later has to guess where a field ends.
#include <cctype>
#include <string>

#include "platform/dde.h"

namespace platform::dde {
namespace {

bool IsBlank(char c) { return c == ' '; }

// The string serves as a stack of open brackets, and each closing one must match the latest:
// "(a[b])" passes, while "(a[b)]" fails at the first ")".
bool Balanced(const std::string& field) {
  std::string open;
  for (char c : field) {
    if (c == '(' || c == '[') open += c;
    if (c == ')' || c == ']') {
      if (open.empty() || open.back() != (c == ')' ? '(' : '[')) return false;
      open.pop_back();
    }
  }
  return open.empty();
}

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// A single pass with one cursor: Run reads the commands and hands each argument list to Arguments,
// which leaves the cursor just after ")". The text is only viewed, so it must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<std::vector<GroupCommand>> Run(std::string* error) {
    // The whole text is checked before any parsing. Bytes from 0x80 up pass, as they are letters
    // in the programs' character set.
    for (unsigned char c : text_) {
      if (c < 0x20 || c == 0x7F) return Fail(error, "a control character in the command");
    }
    std::vector<GroupCommand> commands;
    SkipBlanks();
    if (AtEnd()) return Fail(error, "no command");
    while (!AtEnd()) {
      if (Peek() != '[') return Fail(error, "text outside brackets");
      ++at_;
      GroupCommand command;
      SkipBlanks();
      while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_')) command.name += text_[at_++];
      if (command.name.empty()) return Fail(error, "a command without a name");
      SkipBlanks();
      // The argument list is optional: "[Name]" gives a command with no arguments.
      if (!AtEnd() && Peek() == '(') {
        ++at_;
        if (!Arguments(&command, error)) return std::nullopt;
      }
      SkipBlanks();
      if (AtEnd() || Peek() != ']') return Fail(error, "unbalanced brackets");
      ++at_;
      commands.push_back(std::move(command));
      SkipBlanks();
    }
    // Reached only if the whole string parsed; a mistake in a later command also discards the
    // earlier ones, so a caller never gets half a string.
    return commands;
  }

 private:
  // After "(": fields up to the closing ")".
  bool Arguments(GroupCommand* command, std::string* error) {
    // Each round reads one field and the separator after it. "()" therefore gives one empty
    // argument, and "(a,)" gives two.
    while (true) {
      SkipBlanks();
      std::string field;
      if (!AtEnd() && Peek() == '"') {
        ++at_;
        while (true) {
          if (AtEnd()) return Fail(error, "an unclosed quote"), false;
          if (Peek() == '"') {
            // A doubled quote stands for one quote inside the field: "a""b" is read as a"b. A
            // single quote ends the field.
            if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
              field += '"';
              at_ += 2;
              continue;
            }
            ++at_;
            break;
          }
          field += text_[at_++];
        }
        SkipBlanks();
      } else {
        // Brackets other than the closing ")" are refused in an unquoted field; a quoted one may
        // hold them if they pair up.
        while (!AtEnd() && Peek() != ',' && Peek() != ')') {
          const char c = text_[at_++];
          if (c == '(' || c == '[' || c == ']' || c == '"') return Fail(error, "unbalanced brackets"), false;
          field += c;
        }
        // Only unquoted fields lose their trailing blanks; blanks inside quotes belong to the
        // field.
        field = Trimmed(field);
      }
      if (!Balanced(field)) return Fail(error, "unbalanced brackets"), false;
      command->args.push_back(std::move(field));
      if (AtEnd()) return Fail(error, "unbalanced brackets"), false;
      const char c = text_[at_++];
      if (c == ')') return true;
      // Also catches text after a closing quote, as in ("a" b).
      if (c != ',') return Fail(error, "unbalanced brackets"), false;
    }
  }

  // Run returns this result directly, while Arguments drops it through the comma operator and
  // returns false.
  std::nullopt_t Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
  }
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return text_[at_]; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) ++at_;
  }

  std::string_view text_;
  // Index of the next unread character. Peek does not check it, so AtEnd must be asked first.
  size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<GroupCommand>> ParseGroupCommands(std::string_view text, std::string* error) {
  return Parser(text).Run(error);
}

}  // namespace platform::dde
