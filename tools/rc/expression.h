// Reading tokens one by one, and numeric expressions: in scripts the
// operators | & + - * / % ~ and parentheses over numbers and the built-in
// names (styles, keys, dialog results); in #if the C operators as well.
#pragma once

#include <cstdint>
#include <vector>

#include "lexer.h"

namespace rc {

class Cursor {
 public:
  // `end` locates errors that run past the last token.
  Cursor(const std::vector<Token>& tokens, Location end) : tokens_(tokens), end_(std::move(end)) {}

  bool AtEnd() const { return at_ >= tokens_.size(); }
  // The current token; running out is an error.
  const Token& Peek() const;
  Token Next();
  bool Accept(const char* punct);
  bool AcceptWord(const char* word);
  void Expect(const char* punct);
  const Location& Where() const;
  bool PeekPunct(const char* punct) const { return !AtEnd() && tokens_[at_].IsPunct(punct); }
  bool PeekWord(const char* word) const { return !AtEnd() && tokens_[at_].IsWord(word); }
  // The tokens read so far: their count, and one of them.
  size_t Position() const { return at_; }
  const Token& At(size_t position) const { return tokens_[position]; }

 private:
  const std::vector<Token>& tokens_;
  size_t at_ = 0;
  Location end_;
};

// A script number: 32 bits, wrapping as the compiler's unsigned arithmetic did.
uint32_t EvaluateNumber(Cursor& cursor);
// A style: terms joined by |, where "NOT term" clears the term's bits from
// `defaults` and from what came before.
uint32_t ParseStyle(Cursor& cursor, uint32_t defaults);
// An #if condition; names still there are 0.
int64_t EvaluateCondition(Cursor& cursor);

}  // namespace rc
