// Expressions of the command language, parsed into a tree before anything is
// evaluated, so that a reader can tell a string expression from a numeric
// one without calling a function twice.
//
//   expression := sum [ '!=' sum ]                                  1 or 0
//   sum        := term { ('+' | '-') term }
//   term       := unary { ('*' | '/') unary }
//   unary      := ('-' | '+') unary | operand
//   operand    := number | string | '(' expression ')'
//               | name '(' [expression {',' expression}] ')'     a function call
//               | path-name { '[' expression ']' }               up to 4 indices
//               | path-name                                      variable or wave
#pragma once

#include "lang/names.h"

#include <orvik/result.h>

#include <memory>
#include <string>
#include <vector>

namespace standin::lang {

class Scanner;

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum class Kind { Number, Text, Name, Index, Call, Negate, Add, Subtract, Multiply, Divide, NotEqual };

    Kind kind = Kind::Number;
    size_t position = 0;            // where it starts in the statement
    double number = 0;              // Number
    std::string text;               // Text: the literal; Call: the function's name
    ObjectName name;                // Name and Index
    std::vector<ExprPtr> operands;  // Negate 1, binary 2, Index its indices, Call its arguments
};

// Brackets, signs and calls nest at most this deep, and an expression has at
// most this many parts, so that neither parsing nor evaluating it can run
// out of stack.
constexpr int kMaxExpressionDepth = 200;
constexpr int kMaxExpressionNodes = 2000;
constexpr size_t kMaxIndices = 4;

// A whole expression from the scanner's position; on an error the position
// is left where it was.
orvik::Result<ExprPtr> ParseExpression(Scanner& scanner);
// The value after a flag's '=': a unary expression without top-level
// operators, so that `/A=3/B` reads 3 and leaves `/B`; `/N=(n+1)` for more.
orvik::Result<ExprPtr> ParseFlagValue(Scanner& scanner);

}  // namespace standin::lang
