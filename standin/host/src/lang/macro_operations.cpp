// The operations that window procedures use besides the plug-ins' own: an
// alert the user answers, the two that only quieten the host while a window
// is built, and placing the front window.
#include "lang/builtins.h"

#include "lang/cursor.h"
#include "lang/interpreter.h"
#include "lang/lang_errors.h"

#include <cmath>

namespace standin::lang {

namespace {

bool TakeComma(Cursor& c) {
    if (c.PeekSymbol() != ',') return false;
    c.TakeSymbol();
    return true;
}

}  // namespace

// DoAlert kind, "message": V_flag is set to the answer (1 OK or Yes, 2 No,
// 3 Cancel).
int32_t RunDoAlert(Interpreter& in, Cursor& c) {
    double kind = 0;
    std::string message;
    if (int32_t code = c.Number(kind)) return code;
    if (!TakeComma(c)) return kErrExpectedComma;
    if (int32_t code = c.String(message)) return code;
    if (int32_t code = c.End()) return code;
    if (kind != 0 && kind != 1 && kind != 2) return kErrBadAlertKind;
    orvik::Result<int32_t> answer = in.env().Alert(int32_t(kind), message);
    if (!answer) return answer.error();
    ObjectName flag{{}, "V_flag"};
    if (int32_t code = in.env().MakeVariable(flag, VariableKind::Numeric, false)) return code;
    return in.env().SetNumber(flag, *answer);
}

// PauseUpdate: the host draws nothing while a procedure runs anyway.
int32_t RunPauseUpdate(Interpreter&, Cursor& c) { return c.End(); }

// Silent n: the host prints no more or less for it.
int32_t RunSilent(Interpreter&, Cursor& c) {
    double level = 0;
    if (c.PeekSymbol() != 0)
        if (int32_t code = c.Number(level)) return code;
    return c.End();
}

// MoveWindow left, top, right, bottom: the front window's content in points.
int32_t RunMoveWindow(Interpreter& in, Cursor& c) {
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !TakeComma(c)) return kErrExpectedComma;
        if (int32_t code = c.Number(v[i])) return code;
    }
    if (int32_t code = c.End()) return code;
    bool minimise = v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0;
    for (double x : v)
        if (!std::isfinite(x)) return kErrBadWindowRect;
    if (!minimise && (v[2] <= v[0] || v[3] <= v[1])) return kErrBadWindowRect;
    return in.env().MoveFrontWindow(v[0], v[1], v[2], v[3]);
}

}  // namespace standin::lang
