// Tokens of resource scripts and of the headers they include.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace rc {

enum class TokenKind { Identifier, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::Punct;
  std::string text;      // identifier, punctuation, or the string's characters after escapes
  uint32_t number = 0;   // Number
  bool isLong = false;   // Number with an L suffix
  Location where;
  std::string macro = {};  // the macro written in the script this token came from, if any

  bool Is(TokenKind k, const char* t) const { return kind == k && text == t; }
  bool IsPunct(const char* t) const { return Is(TokenKind::Punct, t); }
  // Keywords compare without regard to case.
  bool IsWord(const char* word) const;
};

// One logical line (comments already removed) into tokens. Identifiers may
// hold dots (file.bmp) so that unquoted file names stay one token.
std::vector<Token> Tokenize(const std::string& line, const Location& where);

}  // namespace rc
