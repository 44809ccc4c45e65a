#include "lang/expression.h"

#include "lang/lang_errors.h"
#include "lang/scanner.h"

namespace standin::lang {

using orvik::Err;
using orvik::Result;

namespace {

class Parser {
public:
    explicit Parser(Scanner& s) : s_(s) {}

    Result<ExprPtr> Expression() {
        DepthGuard guard(*this);
        if (depth_ > kMaxExpressionDepth) return Err(kErrExpressionTooDeep);
        Result<ExprPtr> left = Sum();
        if (!left) return left;
        // "!=" compares two sums; a '!' alone is no operator.
        Token t = s_.Peek();
        if (t.IsSymbol('!') && s_.CharAt(t.end) == '=') {
            s_.Seek(t.end + 1);
            Result<ExprPtr> right = Sum();
            if (!right) return right;
            left = Binary(Expr::Kind::NotEqual, std::move(*left), std::move(*right));
        }
        return left;
    }

    Result<ExprPtr> Sum() {
        Result<ExprPtr> left = Term();
        if (!left) return left;
        while (true) {
            Token t = s_.Peek();
            Expr::Kind kind;
            if (t.IsSymbol('+')) kind = Expr::Kind::Add;
            else if (t.IsSymbol('-')) kind = Expr::Kind::Subtract;
            else break;
            s_.Seek(t.end);
            Result<ExprPtr> right = Term();
            if (!right) return right;
            left = Binary(kind, std::move(*left), std::move(*right));
        }
        return left;
    }

    Result<ExprPtr> Unary() {
        DepthGuard guard(*this);
        if (depth_ > kMaxExpressionDepth) return Err(kErrExpressionTooDeep);
        Token t = s_.Peek();
        if (t.IsSymbol('-') || t.IsSymbol('+')) {
            s_.Seek(t.end);
            Result<ExprPtr> operand = Unary();
            if (!operand) return operand;
            if (t.IsSymbol('+')) return operand;
            auto e = NewNode();
            e->kind = Expr::Kind::Negate;
            e->position = t.begin;
            e->operands.push_back(std::move(*operand));
            return e;
        }
        return Operand();
    }

private:
    ExprPtr NewNode() {
        ++nodes_;
        return std::make_unique<Expr>();
    }

    struct DepthGuard {
        explicit DepthGuard(Parser& p) : p_(p) { ++p_.depth_; }
        ~DepthGuard() { --p_.depth_; }
        Parser& p_;
    };

    ExprPtr Binary(Expr::Kind kind, ExprPtr left, ExprPtr right) {
        auto e = NewNode();
        e->kind = kind;
        e->position = left->position;
        e->operands.push_back(std::move(left));
        e->operands.push_back(std::move(right));
        return e;
    }

    Result<ExprPtr> Term() {
        Result<ExprPtr> left = Unary();
        if (!left) return left;
        // A string literal is never multiplied or divided: a '/' after it
        // starts the operation's next flag (/S="Sheet1"/R=(A1,B2)).
        if ((*left)->kind == Expr::Kind::Text) return left;
        while (true) {
            Token t = s_.Peek();
            Expr::Kind kind;
            if (t.IsSymbol('*')) kind = Expr::Kind::Multiply;
            else if (t.IsSymbol('/')) kind = Expr::Kind::Divide;
            else break;
            s_.Seek(t.end);
            Result<ExprPtr> right = Unary();
            if (!right) return right;
            left = Binary(kind, std::move(*left), std::move(*right));
        }
        return left;
    }

    Result<ExprPtr> Operand() {
        if (nodes_ >= kMaxExpressionNodes) return Err(kErrExpressionTooDeep);
        Token t = s_.Peek();
        auto e = NewNode();
        e->position = t.begin;
        switch (t.kind) {
        case TokenKind::Error:
            return Err(t.error);
        case TokenKind::Number:
            s_.Seek(t.end);
            e->kind = Expr::Kind::Number;
            e->number = t.number;
            return e;
        case TokenKind::String:
            s_.Seek(t.end);
            e->kind = Expr::Kind::Text;
            e->text = std::move(t.text);
            return e;
        case TokenKind::Symbol:
            if (t.IsSymbol('(')) {
                s_.Seek(t.end);
                Result<ExprPtr> inner = Expression();
                if (!inner) return inner;
                if (!s_.Peek().IsSymbol(')')) return Err(kErrExpectedParenthesis);
                s_.Seek(s_.Peek().end);
                return inner;
            }
            if (t.IsSymbol(':')) return NameOperand(std::move(e));
            return Err(kErrExpectedNumber);
        case TokenKind::Name:
        case TokenKind::Liberal:
            return NameOperand(std::move(e));
        case TokenKind::End:
            break;
        }
        return Err(kErrExpectedNumber);
    }

    Result<ExprPtr> NameOperand(ExprPtr e) {
        s_.SkipBlanks();
        Result<ObjectName> name = ReadObjectName(s_);
        if (!name) return Err(name.error());
        bool plain = name->folder.IsCurrent() && IsStandardName(name->name);
        Token next = s_.Peek();
        if (plain && next.IsSymbol('(')) {
            s_.Seek(next.end);
            e->kind = Expr::Kind::Call;
            e->text = name->name;
            if (s_.Peek().IsSymbol(')')) {
                s_.Seek(s_.Peek().end);
                return e;
            }
            while (true) {
                Result<ExprPtr> arg = Expression();
                if (!arg) return arg;
                e->operands.push_back(std::move(*arg));
                Token sep = s_.Peek();
                if (sep.IsSymbol(',')) {
                    s_.Seek(sep.end);
                    continue;
                }
                if (sep.IsSymbol(')')) {
                    s_.Seek(sep.end);
                    return e;
                }
                return Err(kErrExpectedParenthesis);
            }
        }
        if (next.IsSymbol('[')) {
            e->kind = Expr::Kind::Index;
            e->name = std::move(*name);
            while (s_.Peek().IsSymbol('[')) {
                if (e->operands.size() == kMaxIndices) return Err(kErrSyntax);
                s_.Seek(s_.Peek().end);
                Result<ExprPtr> index = Expression();
                if (!index) return index;
                if (!s_.Peek().IsSymbol(']')) return Err(kErrExpectedBracket);
                s_.Seek(s_.Peek().end);
                e->operands.push_back(std::move(*index));
            }
            return e;
        }
        double constant;
        if (plain && NumberConstant(name->name, constant)) {
            e->kind = Expr::Kind::Number;
            e->number = constant;
            return e;
        }
        e->kind = Expr::Kind::Name;
        e->name = std::move(*name);
        return e;
    }

    Scanner& s_;
    int depth_ = 0;
    int nodes_ = 0;
};

Result<ExprPtr> Restoring(Scanner& s, Result<ExprPtr> (Parser::*rule)()) {
    size_t start = s.Position();
    Parser parser(s);
    Result<ExprPtr> e = (parser.*rule)();
    if (!e) s.Seek(start);
    return e;
}

}  // namespace

Result<ExprPtr> ParseExpression(Scanner& scanner) { return Restoring(scanner, &Parser::Expression); }

Result<ExprPtr> ParseFlagValue(Scanner& scanner) { return Restoring(scanner, &Parser::Unary); }

}  // namespace standin::lang
