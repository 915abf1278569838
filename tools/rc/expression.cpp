// Precedence climbing over the token cursor. Values are kept in 64 bits
// while they are worked out, so #if compares signed as C does and script
// numbers wrap to 32 bits only at the end.
#include "expression.h"

#include "symbols.h"

namespace rc {

// Cursor hands out the script's tokens and turns reading past the last one into a CompileError.
// Evaluator works on it by recursion: Expression takes an operand from Unary, folds in the
// operators that bind tightly enough and lets Apply work out each pair. EvaluateNumber and
// ParseStyle run it with the script's few operators, EvaluateCondition with the full set for #if.
// Each stops in front of the first token that does not continue the expression, and the caller
// goes on from there.
const Token& Cursor::Peek() const {
  if (AtEnd()) throw CompileError(end_, "unexpected end of the script");
  return tokens_[at_];
}

Token Cursor::Next() {
  const Token& token = Peek();
  ++at_;
  return token;
}

// Moves on only when the token matches, so callers can try one alternative after another.
bool Cursor::Accept(const char* punct) {
  if (!PeekPunct(punct)) return false;
  ++at_;
  return true;
}

bool Cursor::AcceptWord(const char* word) {
  if (!PeekWord(word)) return false;
  ++at_;
  return true;
}

void Cursor::Expect(const char* punct) {
  // Tested before Peek is reached, whose own error could not name the punctuation that was wanted.
  if (AtEnd()) throw CompileError(end_, std::string("expected \"") + punct + "\" before the end of the script");
  if (!Accept(punct)) throw CompileError(Peek().where, std::string("expected \"") + punct + "\", found \"" + Peek().text + "\"");
}

const Location& Cursor::Where() const { return AtEnd() ? end_ : tokens_[at_].where; }

namespace {

// Outside #if a conditionalOnly operator is not found by Find, so the expression ends in front of
// it and the caller has to deal with it.
struct Operator {
  const char* text;
  int precedence;
  bool conditionalOnly;
};

// Higher binds tighter, as in C.
constexpr Operator kOperators[] = {
    {"||", 1, true}, {"&&", 2, true}, {"|", 3, false}, {"^", 4, true}, {"&", 5, false}, {"==", 6, true},
    {"!=", 6, true}, {"<", 7, true},  {">", 7, true},  {"<=", 7, true}, {">=", 7, true}, {"<<", 8, true},
    {">>", 8, true}, {"+", 9, false}, {"-", 9, false}, {"*", 10, false}, {"/", 10, false}, {"%", 10, false},
};

class Evaluator {
 public:
  Evaluator(Cursor& cursor, bool conditional) : cursor_(cursor), conditional_(conditional) {}

  // Folds in operators of at least `minimum` precedence. The right side is read one level higher,
  // which groups equal operators from the left: in 10 - 4 - 3 the first minus reads its right side
  // with minimum 10, gets just 4, and the loop goes on with 6 - 3.
  int64_t Expression(int minimum) {
    int64_t left = Unary();
    while (!cursor_.AtEnd()) {
      const Operator* op = Find(cursor_.Peek());
      if (!op || op->precedence < minimum) break;
      const Location where = cursor_.Next().where;
      const int64_t right = Expression(op->precedence + 1);
      left = Apply(op->text, left, right, where);
    }
    return left;
  }

  // Stops before '|' so that style terms can be read one by one.
  int64_t Term() { return Expression(4); }

 private:
  const Operator* Find(const Token& token) const {
    if (token.kind != TokenKind::Punct) return nullptr;
    for (const Operator& op : kOperators)
      if (token.text == op.text && (conditional_ || !op.conditionalOnly)) return &op;
    return nullptr;
  }

  // Prefix operators recurse into Unary and not Expression, so they bind tighter than any binary
  // one: -2 + 5 is 3, not -7.
  int64_t Unary() {
    const Token token = cursor_.Next();
    if (token.IsPunct("-")) return -Unary();
    if (token.IsPunct("+")) return Unary();
    if (token.IsPunct("~")) return ~Unary();
    if (conditional_ && token.IsPunct("!")) return !Unary();
    if (token.IsPunct("(")) {
      const int64_t value = Expression(0);
      cursor_.Expect(")");
      return value;
    }
    if (token.kind == TokenKind::Number) return token.number;
    if (token.kind == TokenKind::Identifier) {
      // Names still left in a condition count as 0, as in the C preprocessor; in script numbers
      // they must be built-in symbols.
      if (conditional_) return 0;
      if (const auto value = BuiltinSymbol(token.text)) return *value;
      throw CompileError(token.where, "unknown name " + token.text + " (not #defined, and not a built-in style or key name)");
    }
    if (token.kind == TokenKind::String) throw CompileError(token.where, "expected a number, found the string \"" + token.text + "\"");
    throw CompileError(token.where, "expected a number, found \"" + token.text + "\"");
  }

  static int64_t Apply(const std::string& op, int64_t a, int64_t b, const Location& where) {
    if ((op == "/" || op == "%") && b == 0) throw CompileError(where, "division by zero");
    if (op == "||") return a || b;
    if (op == "&&") return a && b;
    if (op == "|") return a | b;
    if (op == "^") return a ^ b;
    if (op == "&") return a & b;
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    // Shifting as unsigned and masking the count to 0..63 keeps negative values and large counts
    // defined; a count of 64 shifts by 0.
    if (op == "<<") return static_cast<int64_t>(static_cast<uint64_t>(a) << (b & 63));
    if (op == ">>") return a >> (b & 63);
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "*") return a * b;
    if (op == "/") return a / b;
    return a % b;
  }

  Cursor& cursor_;
  bool conditional_;
};

}  // namespace

uint32_t EvaluateNumber(Cursor& cursor) {
  Evaluator evaluator(cursor, false);
  // The cast wraps modulo 2^32, so -1 becomes 0xFFFFFFFF.
  return static_cast<uint32_t>(evaluator.Expression(0));
}

// Applies the terms from left to right on top of `defaults`: a plain term sets its bits and NOT
// clears them. With defaults 0x50000000, NOT 0x10000000 | 1 gives 0x40000001. NOT covers a single
// term, because Term leaves the "|" for the loop.
uint32_t ParseStyle(Cursor& cursor, uint32_t defaults) {
  Evaluator evaluator(cursor, false);
  uint32_t style = defaults;
  do {
    if (cursor.AcceptWord("NOT")) style &= ~static_cast<uint32_t>(evaluator.Term());
    else style |= static_cast<uint32_t>(evaluator.Term());
  } while (cursor.Accept("|"));
  return style;
}

int64_t EvaluateCondition(Cursor& cursor) { return Evaluator(cursor, true).Expression(0); }

}  // namespace rc
