// What the command language needs from the host: its objects, functions,
// operations and history. The host implements this over its object model
// and its plug-ins; tests implement it with maps.
//
// Error results are host error codes (lang_errors.h lists the language's
// own and the ones suggested for the answers below).
#pragma once

#include "lang/lang_errors.h"
#include "lang/names.h"
#include "lang/value.h"

#include <orvik/result.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin::lang {

class Cursor;

enum class ObjectKind { None, NumericVariable, StringVariable, Wave, DataFolder };

enum class VariableKind { Numeric, Complex, String };

// The host's reference to a data folder, as a plug-in receives it.
using FolderRef = void*;

// A wave's number type (the host's NumType: 0 text, 2 and 4 floats, 8, 16,
// 32 integers, +0x40 unsigned, +1 complex), its dimension sizes (0 after the
// last dimension) and the scaling of each dimension (value of index i:
// offset + i * delta).
struct WaveShape {
    int32_t numType = 2;
    std::array<int32_t, 4> dims{};
    std::array<double, 4> delta{1, 1, 1, 1};
    std::array<double, 4> offset{};

    bool IsText() const { return numType == 0; }
    int32_t Points() const;
    int DimensionCount() const;
};

// The parameter and result kinds of a function: Number or Text results;
// Number, Text or Wave parameters.
struct FunctionSignature {
    ValueKind result = ValueKind::Number;
    std::vector<ValueKind> params;
};

class Environment {
public:
    virtual ~Environment() = default;

    // Objects and variables. Names may carry a folder path; an empty path
    // means the current data folder. Numbers are read and written as their
    // real part (a complex variable's imaginary part is the host's business).
    virtual ObjectKind KindOf(const ObjectName& name) = 0;
    virtual orvik::Result<double> GetNumber(const ObjectName& name) = 0;
    virtual int32_t SetNumber(const ObjectName& name, double value) = 0;
    virtual orvik::Result<std::string> GetString(const ObjectName& name) = 0;
    virtual int32_t SetString(const ObjectName& name, const std::string& value) = 0;
    // Makes the variable with value 0 or ""; one of that name and kind that
    // exists already is kept (0). Another object of that name: an error
    // (kErrNameInUse).
    virtual int32_t MakeVariable(const ObjectName& name, VariableKind kind, bool global) = 0;
    virtual int32_t KillVariable(const ObjectName& name) = 0;

    // Waves. Points are numbered over all dimensions, the first dimension
    // running fastest.
    virtual Handle FindWave(const ObjectName& name) = 0;
    // An existing wave without overwrite: kErrNameInUse.
    virtual orvik::Result<Handle> MakeWave(const ObjectName& name, int32_t numType,
                                           const std::array<int32_t, 4>& dims, bool overwrite) = 0;
    virtual orvik::Result<WaveShape> ShapeOf(Handle wave) = 0;
    virtual orvik::Result<double> ReadNumber(Handle wave, int32_t point) = 0;
    virtual orvik::Result<std::string> ReadText(Handle wave, int32_t point) = 0;
    virtual int32_t WriteNumber(Handle wave, int32_t point, double value) = 0;
    virtual int32_t WriteText(Handle wave, int32_t point, const std::string& value) = 0;
    // Told once after an assignment wrote the wave's points.
    virtual void WaveModified(Handle wave) = 0;
    // Asks every plug-in whether it holds the wave (message 13) first and
    // refuses (kErrWaveInUse) while one does.
    virtual int32_t KillWave(Handle wave) = 0;

    // Data folders and symbolic paths.
    virtual orvik::Result<FolderRef> FindFolder(const FolderPath& path) = 0;
    // Makes `name` inside the folder `name.folder`; with overwrite an
    // existing folder is no error (else kErrFolderExists); with makeCurrent
    // it becomes the current folder.
    virtual int32_t NewDataFolder(const ObjectName& name, bool overwrite, bool makeCurrent) = 0;
    virtual int32_t SetDataFolder(const FolderPath& path) = 0;
    virtual int32_t NewPath(const std::string& name, const std::string& directory, bool overwrite,
                            bool quiet) = 0;
    // The 16-bit reference of a symbolic path (negative: bit 15 set), or an
    // error (kErrNoSuchPath).
    virtual orvik::Result<int16_t> SymbolicPathReference(const std::string& name) = 0;

    // Functions and operations of the plug-ins (the built-in ones are the
    // language's). Names as typed; the host compares them without case.
    virtual std::optional<FunctionSignature> FindFunction(const std::string& name) = 0;
    // Arguments already checked against the signature.
    virtual orvik::Result<Value> CallFunction(const std::string& name, const std::vector<Value>& args) = 0;
    virtual bool HasOperation(const std::string& name) = 0;
    // Runs the plug-in operation (message 3). The cursor stands after the
    // operation's name and is the interpreter's active cursor meanwhile.
    virtual int32_t RunOperation(const std::string& name, Cursor& cursor) = 0;

    // A dimension's scaling (value of index i: offset + i * delta) and units.
    virtual int32_t SetScaling(Handle, int, double, double, const std::string&) { return kErrExpectedWave; }

    // User functions: command text the host keeps under a name (exists()
    // answers 6 for them).
    virtual bool IsUserFunction(const std::string&) { return false; }

    // Binary output of FBinWrite to a file reference (0 is the reply to the
    // command text being run for another program), and a file's bytes by
    // Windows path. Hosts without them refuse.
    virtual int32_t WriteBinary(int32_t, const std::string&) { return kErrNoSuchFileReference; }
    virtual orvik::Result<std::string> ReadFileBytes(const std::string&) {
        return orvik::Err(kErrNoSuchFileReference);
    }

    // Procedures (`Window NAME() : KIND` ... `End`): the body is kept under
    // the name, replacing one of that name, and `NAME()` runs it. Hosts
    // without them refuse.
    virtual int32_t DefineProcedure(const std::string&, const std::string&, const std::string&) {
        return kErrUnknownOperation;
    }
    // An alert the user answers: kind 0 OK, 1 Yes and No, 2 Yes, No and
    // Cancel. The answer is 1 (OK or Yes), 2 (No) or 3 (Cancel).
    virtual orvik::Result<int32_t> Alert(int32_t, const std::string&) { return orvik::Err(kErrUnknownOperation); }
    // Places the front window so that its content fills the rectangle, in
    // points; all four 0 minimises it.
    virtual int32_t MoveFrontWindow(double, double, double, double) { return kErrNoWindow; }

    // Output.
    virtual void Print(const std::string& text) = 0;
    // A command for one of the host's own windows, as written.
    virtual void RecordWindowCommand(const std::string& text) = 0;
};

}  // namespace standin::lang
