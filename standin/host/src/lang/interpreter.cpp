#include "lang/interpreter.h"

#include "lang/builtins.h"
#include "lang/cursor.h"
#include "lang/lang_errors.h"
#include "lang/scanner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace standin::lang {

using orvik::Err;
using orvik::Result;

namespace {

std::string_view Trimmed(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

int32_t KindMismatch(ValueKind wanted) {
    return wanted == ValueKind::Text ? kErrExpectedString
           : wanted == ValueKind::Wave ? kErrExpectedWave
                                       : kErrExpectedNumber;
}

}  // namespace

std::vector<StatementText> SplitStatements(std::string_view text) {
    std::vector<StatementText> statements;
    size_t start = 0;
    int line = 1;
    int startLine = 1;
    bool inString = false;
    bool inName = false;  // a liberal name in single quotes
    auto finish = [&](size_t end) { statements.push_back({text.substr(start, end - start), startLine}); };
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\r' || c == '\n') {
            finish(i);
            i += (c == '\r' && next == '\n') ? 2 : 1;
            ++line;
            start = i;
            startLine = line;
            inString = false;
            inName = false;
            continue;
        }
        if (inName) {
            // A name holds no escapes: the next quote ends it, and what is
            // inside (a "//" of 'a//b') neither comments nor ends anything.
            if (c == '\'') inName = false;
            ++i;
            continue;
        }
        if (inString) {
            if (c == '\\' && next != '\r' && next != '\n' && next != '\0') {
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '\'') {
            inName = true;
        } else if (c == ';') {
            finish(i);
            start = i + 1;
            startLine = line;
        } else if (c == '/' && next == '/') {
            // The comment runs to the line's end and belongs to no statement.
            finish(i);
            while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
            start = i;
            continue;
        }
        ++i;
    }
    finish(text.size());
    return statements;
}

Interpreter::CursorEntry::CursorEntry(Interpreter& interpreter, Cursor* cursor) : interpreter_(interpreter) {
    interpreter_.cursors_.push_back(cursor);
}

Interpreter::CursorEntry::~CursorEntry() { interpreter_.cursors_.pop_back(); }

namespace {

// The statements that steer a run rather than do something.
struct ControlStatement {
    enum Kind { None, Procedure, If, Endif, Return, End } kind = None;
    std::string name;           // Procedure
    std::string procedureKind;  // Procedure: the name after ':', when given
    std::string_view rest;      // If: the condition
    int32_t error = 0;          // a Procedure line that is malformed
};

ControlStatement ControlOf(std::string_view statement) {
    ControlStatement out;
    Scanner s(statement);
    Token first = s.Peek();
    if (first.kind != TokenKind::Name) return out;
    std::string word = first.text;
    for (char& ch : word) ch = char(std::tolower(uint8_t(ch)));
    s.Seek(first.end);
    if (word == "if") {
        out.kind = ControlStatement::If;
        out.rest = statement.substr(first.end);
    } else if (word == "endif" || word == "return" || word == "end") {
        if (!s.AtEnd()) return out;
        out.kind = word == "endif" ? ControlStatement::Endif
                   : word == "end" ? ControlStatement::End
                                   : ControlStatement::Return;
    } else if (word == "window") {
        // Window NAME() [: KIND]; anything else is no procedure line.
        Token name = s.Peek();
        if (name.kind != TokenKind::Name) return out;
        s.Seek(name.end);
        if (!s.Peek().IsSymbol('(')) return out;
        out.kind = ControlStatement::Procedure;
        out.name = name.text;
        s.Seek(s.Peek().end);
        if (!s.Peek().IsSymbol(')')) {
            out.error = kErrExpectedParenthesis;
            return out;
        }
        s.Seek(s.Peek().end);
        if (s.Peek().IsSymbol(':')) {
            s.Seek(s.Peek().end);
            Token kind = s.Peek();
            if (kind.kind != TokenKind::Name) {
                out.error = kErrExpectedName;
                return out;
            }
            out.procedureKind = kind.text;
            s.Seek(kind.end);
        }
        if (!s.AtEnd()) out.error = kErrExtraText;
    }
    return out;
}

// The statement that closes the block opened at `open`: the matching endif
// of an if (ifs nest), or the End of a procedure; statements.size() when
// there is none.
size_t Closing(const std::vector<StatementText>& statements, size_t open, ControlStatement::Kind closer) {
    int depth = 0;
    for (size_t k = open + 1; k < statements.size(); ++k) {
        ControlStatement::Kind kind = ControlOf(statements[k].text).kind;
        if (closer == ControlStatement::End) {
            if (kind == ControlStatement::End) return k;
            continue;
        }
        if (kind == ControlStatement::If) ++depth;
        if (kind == ControlStatement::Endif && depth-- == 0) return k;
    }
    return statements.size();
}

}  // namespace

std::vector<std::string> ProceduresDefinedIn(std::string_view text) {
    std::vector<std::string> names;
    std::vector<StatementText> statements = SplitStatements(text);
    for (size_t i = 0; i < statements.size(); ++i) {
        ControlStatement c = ControlOf(statements[i].text);
        if (c.kind != ControlStatement::Procedure || c.error != 0) continue;
        size_t end = Closing(statements, i, ControlStatement::End);
        if (end == statements.size()) break;
        names.push_back(c.name);
        i = end;
    }
    return names;
}

RunOutcome Interpreter::Run(std::string_view text) {
    RunOutcome outcome;
    std::vector<StatementText> statements = SplitStatements(text);
    if (depth_ >= kMaxRunDepth) {
        outcome.code = kErrNestingTooDeep;
        outcome.line = statements.front().line;
        outcome.statement = std::string(Trimmed(statements.front().text));
        return outcome;
    }
    ++depth_;
    // Command text run from inside a wave assignment does not see its p.
    const PointScope* outerScope = scope_;
    scope_ = nullptr;
    auto fail = [&](const StatementText& statement, int32_t code) {
        outcome.code = code;
        outcome.line = statement.line;
        outcome.statement = std::string(Trimmed(statement.text));
    };
    // The ifs whose condition held and whose endif has not come yet.
    std::vector<size_t> openIfs;
    bool returned = false;
    for (size_t i = 0; i < statements.size() && outcome.code == 0 && !returned; ++i) {
        const StatementText& statement = statements[i];
        if (depth_ == 1) lastBareWave_.clear();
        ControlStatement control = ControlOf(statement.text);
        switch (control.kind) {
        case ControlStatement::None:
            if (int32_t code = RunStatement(statement.text)) fail(statement, code);
            break;
        case ControlStatement::Procedure: {
            if (control.error != 0) {
                fail(statement, control.error);
                break;
            }
            size_t end = Closing(statements, i, ControlStatement::End);
            if (end == statements.size()) {
                fail(statement, kErrProcedureWithoutEnd);
                break;
            }
            // The body is the text between the two lines, comments included.
            size_t from = i + 1 < end ? size_t(statements[i + 1].text.data() - text.data()) : 0;
            size_t to = size_t(statements[end].text.data() - text.data());
            std::string body = i + 1 < end ? std::string(text.substr(from, to - from)) : std::string();
            if (int32_t code = env_.DefineProcedure(control.name, control.procedureKind, body)) fail(statement, code);
            i = end;
            break;
        }
        case ControlStatement::If: {
            Result<Value> condition = EvaluateText(control.rest);
            if (!condition) {
                fail(statement, condition.error());
                break;
            }
            if (condition->kind != ValueKind::Number) {
                fail(statement, kErrExpectedNumber);
                break;
            }
            // NaN counts as false.
            if (condition->number != 0 && !std::isnan(condition->number)) {
                openIfs.push_back(i);
                break;
            }
            size_t endif = Closing(statements, i, ControlStatement::Endif);
            if (endif == statements.size()) fail(statement, kErrIfWithoutEndif);
            i = endif;
            break;
        }
        case ControlStatement::Endif:
            if (openIfs.empty()) fail(statement, kErrEndifWithoutIf);
            else openIfs.pop_back();
            break;
        case ControlStatement::End:
            fail(statement, kErrEndWithoutProcedure);
            break;
        case ControlStatement::Return:
            returned = true;
            break;
        }
    }
    if (outcome.code == 0 && !returned && !openIfs.empty()) fail(statements[openIfs.back()], kErrIfWithoutEndif);
    scope_ = outerScope;
    --depth_;
    return outcome;
}

int32_t Interpreter::RunStatement(std::string_view statement) {
    Scanner s(statement);
    if (s.AtEnd()) return 0;
    Token first = s.Peek();
    if (first.kind == TokenKind::Name && s.CharAt(first.end) != ':') {
        if (const BuiltinOperation* op = FindBuiltinOperation(first.text)) {
            CursorEntry noCursor(*this, nullptr);
            Cursor cursor(*this, statement, first.end);
            return op->run(*this, cursor);
        }
        if (IsWindowCommand(first.text)) {
            env_.RecordWindowCommand(std::string(Trimmed(statement)));
            return 0;
        }
        if (env_.HasOperation(first.text)) {
            Cursor cursor(*this, statement, first.end);
            CursorEntry entry(*this, &cursor);
            return env_.RunOperation(first.text, cursor);
        }
    }
    return RunAssignmentOrCall(statement);
}

int32_t Interpreter::RunAssignmentOrCall(std::string_view statement) {
    CursorEntry noCursor(*this, nullptr);
    Scanner s(statement);
    s.SkipBlanks();
    size_t start = s.Position();
    Token first = s.Peek();
    if (first.kind == TokenKind::Error) return first.error;
    if (!first.IsName() && !first.IsSymbol(':')) return kErrSyntax;
    Result<ObjectName> target = ReadObjectName(s);
    if (!target) return target.error();

    if (s.Peek().IsSymbol('(')) {
        // A function called for its effect; the result is dropped.
        s.Seek(start);
        Result<ExprPtr> call = ParseExpression(s);
        if (!call) return call.error();
        if (!s.AtEnd()) return kErrExtraText;
        Result<Value> result = Evaluate(**call);
        return result ? 0 : result.error();
    }

    std::vector<ExprPtr> indices;
    while (s.Peek().IsSymbol('[')) {
        if (indices.size() == kMaxIndices) return kErrSyntax;
        s.Seek(s.Peek().end);
        Result<ExprPtr> index = ParseExpression(s);
        if (!index) return index.error();
        if (!s.Peek().IsSymbol(']')) return kErrExpectedBracket;
        s.Seek(s.Peek().end);
        indices.push_back(std::move(*index));
    }
    if (!s.Peek().IsSymbol('=')) {
        bool bareWord = first.kind == TokenKind::Name && target->folder.IsCurrent() && indices.empty();
        return bareWord ? kErrUnknownOperation : kErrExpectedEquals;
    }
    s.Seek(s.Peek().end);
    Result<ExprPtr> expression = ParseExpression(s);
    if (!expression) return expression.error();
    if (!s.AtEnd()) return kErrExtraText;

    ObjectKind kind = env_.KindOf(*target);
    if (!indices.empty() || kind == ObjectKind::Wave) {
        if (kind != ObjectKind::Wave) return kind == ObjectKind::None ? kErrUnknownName : kErrExpectedWave;
        Handle wave = env_.FindWave(*target);
        if (indices.empty()) return AssignWave(wave, **expression);
        Result<WaveShape> shape = env_.ShapeOf(wave);
        if (!shape) return shape.error();
        Expr at;
        at.operands = std::move(indices);
        Result<int32_t> point = PointIndex(*shape, at);
        if (!point) return point.error();
        Result<Value> value = Evaluate(**expression);
        if (!value) return value.error();
        ValueKind wanted = shape->IsText() ? ValueKind::Text : ValueKind::Number;
        if (value->kind != wanted) return KindMismatch(wanted);
        int32_t code = wanted == ValueKind::Text ? env_.WriteText(wave, *point, value->text)
                                                 : env_.WriteNumber(wave, *point, value->number);
        if (code == 0) env_.WaveModified(wave);
        return code;
    }
    if (kind == ObjectKind::None) return kErrUnknownName;
    if (kind != ObjectKind::NumericVariable && kind != ObjectKind::StringVariable) return kErrExpectedVariable;
    ValueKind wanted = kind == ObjectKind::StringVariable ? ValueKind::Text : ValueKind::Number;
    Result<Value> value = Evaluate(**expression);
    if (!value) return value.error();
    if (value->kind != wanted) return KindMismatch(wanted);
    return wanted == ValueKind::Text ? env_.SetString(*target, value->text) : env_.SetNumber(*target, value->number);
}

bool Interpreter::LocalValue(const ObjectName& name, double& value) const {
    if (scope_ == nullptr || !name.folder.IsCurrent() || name.name.size() != 1) return false;
    static constexpr char kIndexNames[] = "pqrs";
    static constexpr char kScaledNames[] = "xyzt";
    char c = char(name.name[0] | 0x20);
    for (int d = 0; d < 4; ++d) {
        if (c == kIndexNames[d]) {
            value = scope_->index[d];
            return true;
        }
        if (c == kScaledNames[d]) {
            value = scope_->scaled[d];
            return true;
        }
    }
    return false;
}

Result<int32_t> Interpreter::PointIndex(const WaveShape& shape, const Expr& e) {
    std::array<int32_t, 4> at{};
    size_t count = e.operands.size();
    if (count > 1 && count > size_t(shape.DimensionCount())) return Err(kErrIndexOutOfRange);
    for (size_t k = 0; k < count; ++k) {
        Result<Value> v = Evaluate(*e.operands[k]);
        if (!v) return Err(v.error());
        if (v->kind != ValueKind::Number) return Err(kErrExpectedNumber);
        double index = std::trunc(v->number);
        int32_t limit = count == 1 ? shape.Points() : shape.dims[k];
        if (!(index >= 0 && index < double(limit))) return Err(kErrIndexOutOfRange);
        at[k] = int32_t(index);
    }
    if (count == 1) return at[0];
    int32_t point = 0;
    int32_t stride = 1;
    for (size_t k = 0; k < count; ++k) {
        point += at[k] * stride;
        stride *= shape.dims[k];
    }
    return point;
}

Result<ValueKind> Interpreter::KindOf(const Expr& e) {
    switch (e.kind) {
    case Expr::Kind::Number:
    case Expr::Kind::Negate:
    case Expr::Kind::Subtract:
    case Expr::Kind::Multiply:
    case Expr::Kind::Divide:
    case Expr::Kind::NotEqual:
        return ValueKind::Number;
    case Expr::Kind::Text:
        return ValueKind::Text;
    case Expr::Kind::Add:
        return KindOf(*e.operands[0]);
    case Expr::Kind::Name: {
        double local;
        if (LocalValue(e.name, local)) return ValueKind::Number;
        switch (env_.KindOf(e.name)) {
        case ObjectKind::NumericVariable: return ValueKind::Number;
        case ObjectKind::StringVariable: return ValueKind::Text;
        case ObjectKind::Wave: return ValueKind::Wave;
        case ObjectKind::DataFolder: return Err(kErrExpectedVariable);
        case ObjectKind::None: break;
        }
        return Err(kErrUnknownName);
    }
    case Expr::Kind::Index: {
        Handle wave = env_.FindWave(e.name);
        if (wave == nullptr) return Err(kErrExpectedWave);
        Result<WaveShape> shape = env_.ShapeOf(wave);
        if (!shape) return Err(shape.error());
        return shape->IsText() ? ValueKind::Text : ValueKind::Number;
    }
    case Expr::Kind::Call: {
        if (const BuiltinFunction* f = FindBuiltinFunction(e.text)) return f->signature.result;
        std::optional<FunctionSignature> f = env_.FindFunction(e.text);
        if (!f) return Err(kErrUnknownFunction);
        return f->result;
    }
    }
    return Err(kErrSyntax);
}

Result<Value> Interpreter::Evaluate(const Expr& e) {
    switch (e.kind) {
    case Expr::Kind::Number:
        return Value::Num(e.number);
    case Expr::Kind::Text:
        return Value::Str(e.text);
    case Expr::Kind::Negate: {
        Result<Value> v = Evaluate(*e.operands[0]);
        if (!v) return v;
        if (v->kind != ValueKind::Number) return Err(kErrExpectedNumber);
        return Value::Num(-v->number);
    }
    case Expr::Kind::Add:
    case Expr::Kind::Subtract:
    case Expr::Kind::Multiply:
    case Expr::Kind::Divide: {
        Result<Value> left = Evaluate(*e.operands[0]);
        if (!left) return left;
        Result<Value> right = Evaluate(*e.operands[1]);
        if (!right) return right;
        if (e.kind == Expr::Kind::Add && left->kind == ValueKind::Text) {
            if (right->kind != ValueKind::Text) return Err(kErrExpectedString);
            return Value::Str(left->text + right->text);
        }
        if (left->kind != ValueKind::Number || right->kind != ValueKind::Number) return Err(kErrExpectedNumber);
        double a = left->number, b = right->number;
        switch (e.kind) {
        case Expr::Kind::Add: return Value::Num(a + b);
        case Expr::Kind::Subtract: return Value::Num(a - b);
        case Expr::Kind::Multiply: return Value::Num(a * b);
        default: return Value::Num(a / b);
        }
    }
    case Expr::Kind::Name: {
        double local;
        if (LocalValue(e.name, local)) return Value::Num(local);
        switch (env_.KindOf(e.name)) {
        case ObjectKind::NumericVariable: {
            Result<double> v = env_.GetNumber(e.name);
            if (!v) return Err(v.error());
            return Value::Num(*v);
        }
        case ObjectKind::StringVariable: {
            Result<std::string> v = env_.GetString(e.name);
            if (!v) return Err(v.error());
            return Value::Str(std::move(*v));
        }
        case ObjectKind::Wave: {
            Handle wave = env_.FindWave(e.name);
            if (wave == nullptr) return Err(kErrUnknownName);
            lastBareWave_ = e.name.name;
            return Value::WaveRef(wave);
        }
        case ObjectKind::DataFolder: return Err(kErrExpectedVariable);
        case ObjectKind::None: break;
        }
        return Err(kErrUnknownName);
    }
    case Expr::Kind::Index: {
        Handle wave = env_.FindWave(e.name);
        if (wave == nullptr) return Err(env_.KindOf(e.name) == ObjectKind::None ? kErrUnknownName : kErrExpectedWave);
        Result<WaveShape> shape = env_.ShapeOf(wave);
        if (!shape) return Err(shape.error());
        Result<int32_t> point = PointIndex(*shape, e);
        if (!point) return Err(point.error());
        if (shape->IsText()) {
            Result<std::string> text = env_.ReadText(wave, *point);
            if (!text) return Err(text.error());
            return Value::Str(std::move(*text));
        }
        Result<double> number = env_.ReadNumber(wave, *point);
        if (!number) return Err(number.error());
        return Value::Num(*number);
    }
    case Expr::Kind::NotEqual: {
        // Two numbers (NaN differs from everything) or two texts, compared
        // byte for byte.
        Result<Value> left = Evaluate(*e.operands[0]);
        if (!left) return left;
        Result<Value> right = Evaluate(*e.operands[1]);
        if (!right) return right;
        if (left->kind == ValueKind::Text || right->kind == ValueKind::Text) {
            if (left->kind != right->kind) return Err(kErrExpectedString);
            return Value::Num(left->text != right->text ? 1 : 0);
        }
        if (left->kind != ValueKind::Number || right->kind != ValueKind::Number) return Err(kErrExpectedNumber);
        return Value::Num(left->number != right->number ? 1 : 0);
    }
    case Expr::Kind::Call:
        return Call(e);
    }
    return Err(kErrSyntax);
}

Result<Value> Interpreter::Call(const Expr& e) {
    const BuiltinFunction* builtin = FindBuiltinFunction(e.text);
    std::optional<FunctionSignature> external;
    if (builtin == nullptr) {
        external = env_.FindFunction(e.text);
        if (!external) return Err(kErrUnknownFunction);
    }
    const FunctionSignature& signature = builtin ? builtin->signature : *external;
    if (e.operands.size() != signature.params.size()) return Err(kErrArgumentCount);

    std::vector<Value> args;
    for (size_t i = 0; i < e.operands.size(); ++i) {
        const Expr& arg = *e.operands[i];
        ValueKind wanted = signature.params[i];
        if (wanted == ValueKind::Wave) {
            // A wave parameter takes a wave's name, not a value.
            Handle wave = arg.kind == Expr::Kind::Name ? env_.FindWave(arg.name) : nullptr;
            if (wave == nullptr) return Err(kErrExpectedWave);
            args.push_back(Value::WaveRef(wave));
            continue;
        }
        Result<Value> v = Evaluate(arg);
        if (!v) return v;
        if (v->kind != wanted) return Err(KindMismatch(wanted));
        args.push_back(std::move(*v));
    }
    CursorEntry noCursor(*this, nullptr);
    if (builtin) return builtin->call(env_, args);
    Result<Value> result = env_.CallFunction(e.text, args);
    if (result && result->kind != signature.result) return Err(KindMismatch(signature.result));
    return result;
}

Result<Value> Interpreter::EvaluateText(std::string_view expression) {
    Scanner s(expression);
    Result<ExprPtr> e = ParseExpression(s);
    if (!e) return Err(e.error());
    if (!s.AtEnd()) return Err(kErrExtraText);
    CursorEntry noCursor(*this, nullptr);
    return Evaluate(**e);
}

int32_t Interpreter::AssignWave(Handle wave, const Expr& e) {
    Result<WaveShape> shape = env_.ShapeOf(wave);
    if (!shape) return shape.error();
    PointScope scope;
    struct ScopeGuard {
        Interpreter& in;
        const PointScope* outer;
        ~ScopeGuard() { in.scope_ = outer; }
    } guard{*this, scope_};
    scope_ = &scope;

    ValueKind wanted = shape->IsText() ? ValueKind::Text : ValueKind::Number;
    Result<ValueKind> kind = KindOf(e);
    if (!kind) return kind.error();
    if (*kind != wanted) return KindMismatch(wanted);

    std::array<int32_t, 4> sizes;
    for (int d = 0; d < 4; ++d) sizes[d] = std::max(shape->dims[d], 1);
    int32_t points = shape->Points();
    int32_t code = 0;
    for (int32_t i = 0; i < points && code == 0; ++i) {
        int32_t rest = i;
        for (int d = 0; d < 4; ++d) {
            scope.index[d] = rest % sizes[d];
            rest /= sizes[d];
            // In one rounding: a point's value lies between the ends even
            // where index x step alone is beyond the range of numbers.
            scope.scaled[d] = std::fma(double(scope.index[d]), shape->delta[d], shape->offset[d]);
        }
        Result<Value> v = Evaluate(e);
        if (!v) code = v.error();
        else if (v->kind != wanted) code = KindMismatch(wanted);
        else code = wanted == ValueKind::Text ? env_.WriteText(wave, i, v->text) : env_.WriteNumber(wave, i, v->number);
    }
    if (points > 0) env_.WaveModified(wave);
    return code;
}

}  // namespace standin::lang
