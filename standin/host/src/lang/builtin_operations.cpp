// The operations the language runs itself, against the environment. Each
// reads its flags first, then its arguments; a list of objects is separated
// by commas.
#include "lang/builtins.h"

#include "lang/cursor.h"
#include "lang/interpreter.h"
#include "lang/lang_errors.h"
#include "lang/names.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace standin::lang {

using orvik::Err;
using orvik::Result;

namespace {

// The host's number types.
constexpr int32_t kTypeText = 0;
constexpr int32_t kTypeFloat32 = 2;
constexpr int32_t kTypeFloat64 = 4;
constexpr int32_t kTypeInt8 = 8;
constexpr int32_t kTypeInt16 = 0x10;
constexpr int32_t kTypeInt32 = 0x20;
// This and kTypeComplex are bits that NumberType joins to one of the types above. The sizes
// themselves exclude one another, and text takes neither bit.
constexpr int32_t kTypeUnsigned = 0x40;
constexpr int32_t kTypeComplex = 1;

// A wave made without /N has this many points.
constexpr int32_t kDefaultPoints = 128;

// Leaves the cursor alone unless a comma is next, so the do-while loops over a list stop at
// whatever follows the last item, and c.End() then judges what is left.
bool TakeComma(Cursor& c) {
    if (c.PeekSymbol() != ',') return false;
    c.TakeSymbol();
    return true;
}

// Reads the flags of `letters` and hands each letter to `onFlag`; a letter
// not among them is a bad flag.
template <class OnFlag>
int32_t ReadFlags(Cursor& c, const char* letters, OnFlag onFlag) {
    // NextFlag counts letters from one so that 0 can mean no more flags: 'D' in "ONDIWBUCT" comes
    // back as 3, and letters[2] is 'D' again. onFlag has to consume the flag's value, if there is
    // one, or the next turn would not start at a slash and the flags would end early.
    while (true) {
        int32_t flag = c.NextFlag(letters);
        if (flag == 0) return 0;
        if (flag < 0) return kErrBadFlag;
        if (int32_t code = onFlag(letters[flag - 1])) return code;
    }
}

// Does not skip a leading comma, as Cursor::Number and Cursor::String do, so the caller takes the
// separator first. What follows the expression stays unread for the caller to check.
Result<Value> EvaluateNext(Interpreter& in, Cursor& c) {
    Result<ExprPtr> e = ParseExpression(c.scanner());
    if (!e) return Err(e.error());
    return in.Evaluate(**e);
}

// ---- Make -------------------------------------------------------------------

struct MakeFlags {
    // These only record what was written, in whatever order. Whether they go together is settled
    // afterwards by NumberType.
    bool overwrite = false, float64 = false, int32 = false, int16 = false, int8 = false;
    bool isUnsigned = false, isComplex = false, isText = false;
    std::array<int32_t, 4> dims{kDefaultPoints, 0, 0, 0};
};

// Cuts the fraction off before the range test, so 3.9 gives 3, -0.5 gives 0 and -1 is an error.
// The test is written as a negation because NaN fails both comparisons and must be refused before
// the conversion to an integer.
Result<int32_t> DimensionSize(double value) {
    double whole = std::trunc(value);
    if (!(whole >= 0 && whole <= 2147483647.0)) return Err(kErrNotAnInteger);
    return int32_t(whole);
}

// /N=n or /N=(n0, n1, ...) with up to four dimensions.
int32_t ReadDimensions(Cursor& c, std::array<int32_t, 4>& dims) {
    if (c.PeekSymbol() != '=') return kErrExpectedEquals;
    c.TakeSymbol();
    // Filled apart from `dims`, which therefore keeps its old contents on an error. The zeros are
    // the unused dimensions: /N=5 gives 5, 0, 0, 0.
    std::array<int32_t, 4> sizes{};
    if (c.PeekSymbol() == '(') {
        c.TakeSymbol();
        for (size_t d = 0;; ++d) {
            // A comma after the fourth size leads here with d at 4, and stopping now keeps a fifth
            // size from being stored past the end of the array.
            if (d == sizes.size()) return kErrExpectedParenthesis;
            double value;
            char taken = 0;
            if (int32_t code = c.DelimitedNumber(value, kDelimitComma | kDelimitParenthesis, &taken)) return code;
            Result<int32_t> size = DimensionSize(value);
            if (!size) return size.error();
            sizes[d] = *size;
            // DelimitedNumber has already consumed the delimiter, so `taken` is the only way to
            // tell a further size from the end of the list.
            if (taken == ')') break;
        }
    } else {
        double value;
        if (int32_t code = c.FlagNumber(value)) return code;
        Result<int32_t> size = DimensionSize(value);
        if (!size) return size.error();
        sizes[0] = *size;
    }
    // Each product is checked before it is formed: four sizes of up to 2^31
    // each would overflow any integer.
    int64_t points = 1;
    // Sizes of zero are left out of the product, which also keeps the division below from dividing
    // by zero. /N=0 is thus accepted.
    for (int32_t size : sizes)
        if (size > 0) {
            // For 65536 by 32768 the limit is 2147483647 / 32768 = 65535, which 65536 exceeds, so
            // the product of 2^31 is refused. With 32767 the limit is 65538 and the size passes.
            if (points > 2147483647 / size) return kErrOutOfMemory;
            points *= size;
        }
    dims = sizes;
    return 0;
}

// Joins the flags into one type value: /W/U gives 0x10 | 0x40 = 0x50, /C alone gives 2 | 1 = 3,
// and no flag at all gives a 32-bit float. Text goes with no number flag.
Result<int32_t> NumberType(const MakeFlags& f) {
    int sizeFlags = int(f.float64) + int(f.int32) + int(f.int16) + int(f.int8);
    if (f.isText) {
        if (sizeFlags > 0 || f.isUnsigned || f.isComplex) return Err(kErrBadNumberType);
        return kTypeText;
    }
    if (sizeFlags > 1) return Err(kErrBadNumberType);
    int32_t type = f.float64 ? kTypeFloat64 : f.int32 ? kTypeInt32 : f.int16 ? kTypeInt16 : f.int8 ? kTypeInt8 : kTypeFloat32;
    if (f.isUnsigned) {
        // Unsigned needs one of the integer sizes. /U on its own falls back to the 32-bit float
        // and is refused just like /D/U.
        if (type == kTypeFloat32 || type == kTypeFloat64) return Err(kErrBadNumberType);
        type |= kTypeUnsigned;
    }
    if (f.isComplex) type |= kTypeComplex;
    return type;
}

// `= {a, b, ...}`: the list gives the wave its points.
int32_t MakeFromList(Interpreter& in, Cursor& c, const ObjectName& name, int32_t type, bool overwrite) {
    ValueKind wanted = type == kTypeText ? ValueKind::Text : ValueKind::Number;
    std::vector<Value> values;
    // The opening brace is already taken. An empty list is caught here because the loop below
    // expects an expression before each comma or closing brace.
    if (c.PeekSymbol() == '}') {
        c.TakeSymbol();
    } else {
        while (true) {
            Result<Value> v = EvaluateNext(in, c);
            if (!v) return v.error();
            if (v->kind != wanted) return wanted == ValueKind::Text ? kErrExpectedString : kErrExpectedNumber;
            values.push_back(std::move(*v));
            int32_t symbol = c.TakeSymbol();
            if (symbol == '}') break;
            if (symbol != ',') return kErrExpectedBrace;
        }
    }
    // The wave is made only once the whole list has been evaluated, so a bad item neither creates
    // nor overwrites anything, and the items are worked out before a wave of the same name is
    // replaced.
    Environment& env = in.env();
    // The list alone sets the size, in one dimension: {1, 2, 3} makes 3 points whatever /N said.
    Result<Handle> wave = env.MakeWave(name, type, {int32_t(values.size()), 0, 0, 0}, overwrite);
    if (!wave) return wave.error();
    for (size_t i = 0; i < values.size(); ++i) {
        int32_t code = wanted == ValueKind::Text ? env.WriteText(*wave, int32_t(i), values[i].text)
                                                 : env.WriteNumber(*wave, int32_t(i), values[i].number);
        if (code != 0) return code;
    }
    // An empty list wrote no points, so there is no change to announce.
    if (!values.empty()) env.WaveModified(*wave);
    return 0;
}

// Handles one name of the list in its three forms: bare, followed by a braced list, or followed by
// an expression that AssignWave applies to the new wave.
int32_t MakeOne(Interpreter& in, Cursor& c, const ObjectName& name, int32_t type, const MakeFlags& f) {
    if (c.PeekSymbol() != '=') {
        Result<Handle> wave = in.env().MakeWave(name, type, f.dims, f.overwrite);
        return wave ? 0 : wave.error();
    }
    c.TakeSymbol();
    if (c.PeekSymbol() == '{') {
        c.TakeSymbol();
        return MakeFromList(in, c, name, type, f.overwrite);
    }
    Result<ExprPtr> e = ParseExpression(c.scanner());
    if (!e) return e.error();
    // The expression has been parsed by now, so one that cannot be read creates no wave. It is
    // handed on unevaluated, since AssignWave needs the wave to exist.
    Result<Handle> wave = in.env().MakeWave(name, type, f.dims, f.overwrite);
    if (!wave) return wave.error();
    return in.AssignWave(*wave, **e);
}

// The flags come once, before the first name, and hold for all the waves in the list.
int32_t RunMake(Interpreter& in, Cursor& c) {
    MakeFlags f;
    int32_t code = ReadFlags(c, "ONDIWBUCT", [&](char letter) -> int32_t {
        switch (letter) {
        case 'O': return c.FlagBit(f.overwrite);
        case 'N': return ReadDimensions(c, f.dims);
        case 'D': return c.FlagBit(f.float64);
        case 'I': return c.FlagBit(f.int32);
        case 'W': return c.FlagBit(f.int16);
        case 'B': return c.FlagBit(f.int8);
        case 'U': return c.FlagBit(f.isUnsigned);
        case 'C': return c.FlagBit(f.isComplex);
        default: return c.FlagBit(f.isText);
        }
    });
    if (code != 0) return code;
    // Settled before any name is read, so flags that contradict each other make no wave at all.
    Result<int32_t> type = NumberType(f);
    if (!type) return type.error();
    do {
        Result<ObjectName> name = ReadObjectName(c.scanner());
        if (!name) return name.error();
        // Each wave is made as soon as its item is read. When a later item fails, or End finds
        // extra text, the waves before it stay.
        if (int32_t made = MakeOne(in, c, *name, *type, f)) return made;
    } while (TakeComma(c));
    return c.End();
}

// ---- Variable and String ------------------------------------------------------

int32_t DeclareVariables(Interpreter& in, Cursor& c, VariableKind kind, bool global) {
    // Each kind but String takes a plain number as its initial value, complex variables included.
    ValueKind wanted = kind == VariableKind::String ? ValueKind::Text : ValueKind::Number;
    Environment& env = in.env();
    do {
        Result<ObjectName> name = ReadObjectName(c.scanner());
        if (!name) return name.error();
        // The initial value is worked out before the variable exists, so a
        // declaration cannot read the variable it declares.
        Value value = wanted == ValueKind::Text ? Value::Str({}) : Value::Num(0);
        if (c.PeekSymbol() == '=') {
            c.TakeSymbol();
            Result<Value> v = EvaluateNext(in, c);
            if (!v) return v.error();
            if (v->kind != wanted) return wanted == ValueKind::Text ? kErrExpectedString : kErrExpectedNumber;
            value = std::move(*v);
        }
        // The variable is made and set before the next item is read. In `Variable a = 1, b = a`, a
        // already holds 1 when the value for b is worked out.
        if (int32_t code = env.MakeVariable(*name, kind, global)) return code;
        int32_t code = wanted == ValueKind::Text ? env.SetString(*name, value.text) : env.SetNumber(*name, value.number);
        if (code != 0) return code;
    } while (TakeComma(c));
    return c.End();
}

int32_t RunVariable(Interpreter& in, Cursor& c) {
    bool global = false, isComplex = false;
    int32_t code = ReadFlags(c, "GC", [&](char letter) {
        return letter == 'G' ? c.FlagBit(global) : c.FlagBit(isComplex);
    });
    if (code != 0) return code;
    return DeclareVariables(in, c, isComplex ? VariableKind::Complex : VariableKind::Numeric, global);
}

int32_t RunString(Interpreter& in, Cursor& c) {
    bool global = false;
    int32_t code = ReadFlags(c, "G", [&](char) { return c.FlagBit(global); });
    if (code != 0) return code;
    return DeclareVariables(in, c, VariableKind::String, global);
}

// ---- KillWaves and KillVariables ------------------------------------------------

// With /Z a name that is missing, of the wrong kind or refused is skipped.
template <class KillOne>
int32_t KillEach(Cursor& c, KillOne killOne) {
    bool quiet = false;
    int32_t code = ReadFlags(c, "Z", [&](char) { return c.FlagBit(quiet); });
    if (code != 0) return code;
    do {
        Result<ObjectName> name = ReadObjectName(c.scanner());
        if (!name) return name.error();
        code = killOne(*name);
        // /Z silences only what killOne reports. A name that cannot be read, or extra text at the
        // end, is still an error.
        if (code != 0 && !quiet) return code;
    } while (TakeComma(c));
    return c.End();
}

int32_t RunKillWaves(Interpreter& in, Cursor& c) {
    Environment& env = in.env();
    return KillEach(c, [&](const ObjectName& name) {
        // The lookup finds waves only, so the name of a variable gets the same error as a name
        // nothing has.
        Handle wave = env.FindWave(name);
        return wave == nullptr ? kErrExpectedWave : env.KillWave(wave);
    });
}

int32_t RunKillVariables(Interpreter& in, Cursor& c) {
    Environment& env = in.env();
    return KillEach(c, [&](const ObjectName& name) {
        ObjectKind kind = env.KindOf(name);
        if (kind == ObjectKind::NumericVariable || kind == ObjectKind::StringVariable) return env.KillVariable(name);
        // Tells a name that nothing has from one that belongs to another kind of object, such as a
        // wave.
        return kind == ObjectKind::None ? kErrUnknownName : kErrExpectedVariable;
    });
}

// ---- data folders and symbolic paths ----------------------------------------------

int32_t RunNewDataFolder(Interpreter& in, Cursor& c) {
    bool overwrite = false, makeCurrent = false;
    int32_t code = ReadFlags(c, "OS", [&](char letter) {
        return letter == 'O' ? c.FlagBit(overwrite) : c.FlagBit(makeCurrent);
    });
    if (code != 0) return code;
    Result<ObjectName> name = ReadObjectName(c.scanner());
    if (!name) return name.error();
    // The end is checked before the environment is called, so a command with extra text changes
    // nothing. SetDataFolder and NewPath keep the same order.
    if (int32_t end = c.End()) return end;
    return in.env().NewDataFolder(*name, overwrite, makeCurrent);
}

int32_t RunSetDataFolder(Interpreter& in, Cursor& c) {
    Result<FolderPath> path = ReadFolderPath(c.scanner());
    if (!path) return path.error();
    if (int32_t end = c.End()) return end;
    return in.env().SetDataFolder(*path);
}

int32_t RunNewPath(Interpreter& in, Cursor& c) {
    bool overwrite = false, quiet = false;
    int32_t code = ReadFlags(c, "OQ", [&](char letter) {
        return letter == 'O' ? c.FlagBit(overwrite) : c.FlagBit(quiet);
    });
    if (code != 0) return code;
    std::string name, directory;
    // The name is taken as written, while the directory is an expression and may be computed. Both
    // readers skip one comma, so a comma between the two is optional.
    if (int32_t read = c.Name(name)) return read;
    if (int32_t read = c.String(directory)) return read;
    if (int32_t end = c.End()) return end;
    return in.env().NewPath(name, directory, overwrite, quiet);
}

// ---- Print ---------------------------------------------------------------------------

// The values separated by two blanks, as one history line.
int32_t RunPrint(Interpreter& in, Cursor& c) {
    std::string line;
    // Print without arguments is allowed and gives an empty line.
    if (!c.scanner().AtEnd()) {
        bool first = true;
        do {
            Result<Value> v = EvaluateNext(in, c);
            if (!v) return v.error();
            if (v->kind == ValueKind::Wave) return kErrExpectedNumber;
            if (!first) line += "  ";
            first = false;
            line += v->kind == ValueKind::Text ? v->text : FormatNumber(v->number);
        } while (TakeComma(c));
    }
    if (int32_t end = c.End()) return end;
    // The line goes out in one piece after all values are evaluated, so an error in a later value
    // prints nothing.
    in.env().Print(line + "\r");
    return 0;
}

// ---- SetScale ---------------------------------------------------------------------------

// The step from `first` to `last` over `steps` steps; worked out so that it
// stays a number when their difference is beyond the range of numbers but
// the step is not.
double SpanStep(double first, double last, double steps) {
    // From -1e308 to 1e308 in 4 steps the difference overflows to infinity, while the second form
    // gives 2.5e307 + 2.5e307 = 5e307.
    const double step = (last - first) / steps;
    return std::isfinite(step) ? step : last / steps - first / steps;
}

// SetScale[/P|/I] x|y|z|t num1, num2, "units", wave: /P gives the offset and
// delta, /I the values of the first and last points, neither the value of
// the first point and of the point after the last.
int32_t RunSetScale(Interpreter& in, Cursor& c) {
    bool perPoint = false, inclusive = false;
    int32_t code = ReadFlags(c, "PI", [&](char letter) { return c.FlagBit(letter == 'P' ? perPoint : inclusive); });
    if (code != 0) return code;
    std::string axis;
    if (int32_t read = c.Name(axis)) return read;
    static constexpr std::string_view kAxes = "xyzt";
    // The index in "xyzt" is the dimension: x is 0 and t is 3, in either case. The cast is needed
    // because tolower takes no negative character values.
    size_t dimension = axis.size() == 1 ? kAxes.find(char(std::tolower(uint8_t(axis[0])))) : std::string_view::npos;
    if (dimension == std::string_view::npos) return kErrSyntax;
    double first = 0, second = 0;
    if (int32_t read = c.Number(first)) return read;
    if (!TakeComma(c)) return kErrExpectedComma;
    if (int32_t read = c.Number(second)) return read;
    if (!TakeComma(c)) return kErrExpectedComma;
    std::string units;
    if (int32_t read = c.String(units)) return read;
    if (!TakeComma(c)) return kErrExpectedComma;
    Handle wave = c.Wave();
    if (wave == nullptr) return kErrExpectedWave;
    if (int32_t end = c.End()) return end;
    Result<WaveShape> shape = in.env().ShapeOf(wave);
    if (!shape) return shape.error();
    double points = shape->dims[dimension];
    // An inclusive span has one step fewer than points. With 11 points from 0 to 10, /I gives 10 /
    // 10 = 1, and no flag gives 10 / 11, about 0.909.
    const double steps = inclusive ? points - 1 : points;
    // /P wins when both flags are given. A wave without points, or with a single point under /I,
    // has no step to divide by and gets a delta of 1.
    double delta = perPoint ? second : steps > 0 ? SpanStep(first, second, steps) : 1;
    // Ends a finite step cannot join (the whole range of numbers in one
    // step) are refused, and the wave keeps its scaling.
    if (!std::isfinite(delta) && std::isfinite(first) && std::isfinite(second)) return kErrScaleSpan;
    // SetScaling takes the delta before the offset, the reverse of the order in the command.
    return in.env().SetScaling(wave, int(dimension), delta, first, units);
}

// ---- binary output ----------------------------------------------------------------------

// FBinWrite/F=n refNum, value: a number as an 8-bit (1), 16-bit (2) or
// 32-bit (3) integer, or a 32-bit (4) or 64-bit (5, the default) float,
// little-endian; a text as its bytes.
int32_t RunFBinWrite(Interpreter& in, Cursor& c) {
    double format = 5;
    int32_t code = ReadFlags(c, "F", [&](char) { return c.FlagNumber(format); });
    if (code != 0) return code;
    int32_t refNum = 0;
    if (int32_t read = c.Long(refNum)) return read;
    if (!TakeComma(c)) return kErrExpectedComma;
    // The value may be a number or a text, so it is evaluated without asking for a kind, and the
    // kind then decides how it is written.
    Result<Value> v = EvaluateNext(in, c);
    if (!v) return v.error();
    if (int32_t end = c.End()) return end;
    if (v->kind == ValueKind::Wave) return kErrExpectedNumber;
    std::string bytes;
    if (v->kind == ValueKind::Text) {
        // A text is written as it stands and /F is not looked at.
        bytes = v->text;
    } else {
        // Copies the value as it lies in memory, so the order of the bytes is that of the machine,
        // which is little-endian on Windows.
        auto put = [&](const void* p, size_t n) { bytes.assign(static_cast<const char*>(p), n); };
        double x = v->number;
        // The fraction of the format is dropped, so /F=2.7 counts as 2. The integer cases cut the
        // fraction off the value in the same way: 3.9 is written as 3.
        switch (int(format)) {
        case 1: { int8_t i = int8_t(x); put(&i, 1); break; }
        case 2: { int16_t i = int16_t(x); put(&i, 2); break; }
        case 3: { int32_t i = int32_t(x); put(&i, 4); break; }
        case 4: { float f = float(x); put(&f, 4); break; }
        case 5: put(&x, 8); break;
        default: return kErrBadFlag;
        }
    }
    return in.env().WriteBinary(refNum, bytes);
}

// WritePacket/K=kind/T=numType refNum, name, text: one packet of a reply's
// data section: its total length, kind (2 text unless given), the name in a
// zero-filled 32-byte field, the number type, then the text's bytes.
int32_t RunWritePacket(Interpreter& in, Cursor& c) {
    double kind = 2, numType = 0;
    int32_t code = ReadFlags(c, "KT", [&](char letter) {
        return c.FlagNumber(letter == 'K' ? kind : numType);
    });
    if (code != 0) return code;
    int32_t refNum = 0;
    std::string name, text;
    if (int32_t read = c.Long(refNum)) return read;
    if (!TakeComma(c)) return kErrExpectedComma;
    if (int32_t read = c.String(name)) return read;
    if (!TakeComma(c)) return kErrExpectedComma;
    if (int32_t read = c.String(text)) return read;
    if (int32_t end = c.End()) return end;
    // The header is 4 bytes of length, 4 of kind, 32 of name and 4 of number type, which puts the
    // fields at offsets 0, 4, 8 and 40.
    constexpr size_t kHeader = 44, kNameField = 32;
    // At most 31 bytes fit, so at least one zero always follows the name in its field.
    if (name.size() >= kNameField) return kErrNameTooLong;
    std::string packet(kHeader, '\0');
    // The length counts the header too: a text of 5 bytes gives 49.
    uint32_t total = uint32_t(kHeader + text.size());
    int32_t k = int32_t(kind), t = int32_t(numType);
    std::memcpy(&packet[0], &total, 4);
    std::memcpy(&packet[4], &k, 4);
    std::memcpy(&packet[8], name.data(), name.size());
    std::memcpy(&packet[40], &t, 4);
    return in.env().WriteBinary(refNum, packet + text);
}

// A new operation needs only its function and a row here. The name may be written in any case, as
// the lookup ignores it.
const BuiltinOperation kOperations[] = {
    {"Make", RunMake},
    {"Variable", RunVariable},
    {"String", RunString},
    {"KillWaves", RunKillWaves},
    {"KillVariables", RunKillVariables},
    {"NewDataFolder", RunNewDataFolder},
    {"SetDataFolder", RunSetDataFolder},
    {"NewPath", RunNewPath},
    {"Print", RunPrint},
    {"SetScale", RunSetScale},
    {"FBinWrite", RunFBinWrite},
    {"WritePacket", RunWritePacket},
    {"DoAlert", RunDoAlert},
    {"PauseUpdate", RunPauseUpdate},
    {"Silent", RunSilent},
    {"MoveWindow", RunMoveWindow},
};

}  // namespace

// The pointer is into the constant table, so it stays valid for the whole run and the caller does
// not free it.
const BuiltinOperation* FindBuiltinOperation(std::string_view name) {
    for (const BuiltinOperation& op : kOperations)
        if (EqualNoCase(op.name, name)) return &op;
    return nullptr;
}

}  // namespace standin::lang
