// The script lexer: numbers (decimal, 0x hex, octal, L and U suffixes),
// strings with C escapes and "" for a quote, identifiers, punctuation.
#include "lexer.h"

#include <strings.h>

#include <cctype>

namespace rc {

// Splits one logical line into tokens. Tokenize looks at the first character of each token and
// hands quotes to ReadString and digits to ReadNumber, which share its position `at` by reference
// and leave it just past what they read. Identifiers and punctuation it cuts out itself. Malformed
// strings and numbers raise a CompileError at the line's location, which is also the location
// given to its tokens.
bool Token::IsWord(const char* word) const {
  return kind == TokenKind::Identifier && strcasecmp(text.c_str(), word) == 0;
}

namespace {

// The cast matters: the ctype functions are undefined for negative values, which bytes above 127
// can be in a plain char.
bool IdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returns -1 for a character that is no hexadecimal digit; ReadNumber also uses it for decimal and
// octal by comparing the result with the base.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects `at` on the opening quote and leaves it after the closing one.
std::string ReadString(const std::string& line, size_t& at, const Location& where) {
  std::string text;
  ++at;
  while (true) {
    if (at >= line.size()) throw CompileError(where, "string is not closed");
    char c = line[at++];
    if (c == '"') {
      // A doubled quote continues the string, so "a""b" with no blank between is one token holding
      // a"b.
      if (at < line.size() && line[at] == '"') {
        text += '"';
        ++at;
        continue;
      }
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    if (at >= line.size()) throw CompileError(where, "string is not closed");
    c = line[at++];
    switch (c) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case 'a': text += '\a'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'v': text += '\v'; break;
      // Takes two digits at most: \x41B is the character 0x41 followed by the letter B.
      case 'x': {
        int value = 0, digits = 0;
        while (digits < 2 && at < line.size() && HexValue(line[at]) >= 0) value = value * 16 + HexValue(line[at++]), ++digits;
        if (!digits) throw CompileError(where, "\\x without hexadecimal digits");
        text += static_cast<char>(value);
        break;
      }
      default:
        // Up to three octal digits, the first already read: \101 gives 1, then 8, then 65.
        if (c >= '0' && c <= '7') {
          int value = c - '0', digits = 1;
          while (digits < 3 && at < line.size() && line[at] >= '0' && line[at] <= '7') value = value * 8 + (line[at++] - '0'), ++digits;
          text += static_cast<char>(value);
        } else {
          text += c;  // \\, \", \' and unknown escapes stand for the character
        }
    }
  }
}

Token ReadNumber(const std::string& line, size_t& at, const Location& where) {
  Token token{TokenKind::Number, "", 0, false, where};
  const size_t start = at;
  uint64_t value = 0;
  int base = 10;
  if (line[at] == '0' && at + 1 < line.size() && (line[at + 1] == 'x' || line[at + 1] == 'X')) {
    base = 16;
    at += 2;
  } else if (line[at] == '0') {
    // The leading 0 is left in place and read as a digit, so a plain 0 needs no case of its own.
    base = 8;
  }
  const size_t digitsStart = at;
  while (at < line.size()) {
    const int digit = HexValue(line[at]);
    if (digit < 0 || digit >= base) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checked after each digit, so value is at most 32 bits wide before the next multiplication
    // and cannot overflow its 64 bits.
    if (value > 0xFFFFFFFFull) throw CompileError(where, "number " + line.substr(start, at - start + 1) + "... does not fit in 32 bits");
    ++at;
  }
  if (base == 16 && at == digitsStart) throw CompileError(where, "0x without hexadecimal digits");
  // Suffix letters may come in any order and number; only L is remembered.
  while (at < line.size() && (line[at] == 'L' || line[at] == 'l' || line[at] == 'U' || line[at] == 'u')) {
    if (line[at] == 'L' || line[at] == 'l') token.isLong = true;
    ++at;
  }
  // Catches digits outside the base as well as stray letters: 08 stops at the 8 and 12a at the a,
  // and both are refused rather than split into two tokens.
  if (at < line.size() && IdentifierPart(line[at]))
    throw CompileError(where, "\"" + line.substr(start, at - start + 1) + "\" is not a number");
  token.number = static_cast<uint32_t>(value);
  token.text = line.substr(start, at - start);
  return token;
}

}  // namespace

std::vector<Token> Tokenize(const std::string& line, const Location& where) {
  static const char* const kPairs[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
  std::vector<Token> tokens;
  size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
    } else if (c == '"') {
      tokens.push_back({TokenKind::String, ReadString(line, at, where), 0, false, where});
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      tokens.push_back(ReadNumber(line, at, where));
    } else if (IdentifierStart(c)) {
      const size_t start = at;
      // A dot joins the identifier only if another identifier character follows, so a final dot
      // becomes punctuation.
      while (at < line.size() && (IdentifierPart(line[at]) ||
                                  (line[at] == '.' && at + 1 < line.size() && IdentifierPart(line[at + 1]))))
        ++at;
      tokens.push_back({TokenKind::Identifier, line.substr(start, at - start), 0, false, where});
    } else {
      // A single character unless it begins one of the pairs; at the end of the line compare sees
      // one character and matches none. A minus sign is therefore its own token, also before a
      // number.
      std::string punct(1, c);
      for (const char* pair : kPairs)
        if (line.compare(at, 2, pair) == 0) punct = pair;
      at += punct.size();
      tokens.push_back({TokenKind::Punct, punct, 0, false, where});
    }
  }
  return tokens;
}

}  // namespace rc
