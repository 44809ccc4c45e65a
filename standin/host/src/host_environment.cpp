/*
 * Lets the command-language interpreter act on the host: environment calls turn a parsed name,
 * folder path or wave handle into host objects, and most report failure as an error code, with 0
 * for success. Names go through Resolve to a data folder and are looked up there; wave handles are
 * looked up in the host again when a call uses them. Functions are sought among the user functions
 * first and then among running plug-ins in load order, while operations come from plug-ins alone.
 * Host::Execute feeds text to the one interpreter, and a user function's body goes back through
 * Execute, so runs nest.
 */
#include "host_environment.h"

#include "host_codes.h"
#include "lang/interpreter.h"
#include "lang/lang_errors.h"

#include <orvik/host_record.h>
#include <standin/win32.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace standin {

using orvik::Err;
using orvik::Result;

namespace {

// Message 13's kind for a wave.
constexpr int32_t kObjectKindWave = 1;

// Host::Send answers 0 for a plug-in that fails either test, which would look like success, so
// such plug-ins must not be found by name.
bool IsRunning(const Plugin& p) { return p.HasEntry() && p.startupResult == 0; }

// The first running plug-in (in load order) with an operation or function of
// that name, and its index there.
template <class Entries>
std::pair<Plugin*, int> FindEntry(Host& host, const std::string& name, Entries Plugin::*list) {
    for (Plugin* p : host.Plugins()) {
        if (!IsRunning(*p)) continue;
        // The member pointer picks the list, operations or functions, so one search serves both.
        const auto& entries = p->*list;
        for (size_t i = 0; i < entries.size(); ++i)
            if (SameName(entries[i].name, name)) return {p, int(i)};
    }
    // The index means nothing without a plug-in, so callers test the pointer first.
    return {nullptr, -1};
}

// The wave bit is tested first, so a type with both the wave and the text bit counts as a wave. A
// type with neither is a number.
lang::ValueKind KindOfParam(uint16_t type) {
    if (type & orvik::ParamWave) return lang::ValueKind::Wave;
    if (type & orvik::ParamText) return lang::ValueKind::Text;
    return lang::ValueKind::Number;
}

lang::ObjectKind LanguageKind(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::NumericVariable: return lang::ObjectKind::NumericVariable;
    case ObjectKind::StringVariable: return lang::ObjectKind::StringVariable;
    case ObjectKind::DataFolder: return lang::ObjectKind::DataFolder;
    case ObjectKind::Wave: return lang::ObjectKind::Wave;
    // Other host kinds read as None here, so None does not prove that a name is free. MakeVariable
    // and NewDataFolder therefore ask the folder itself.
    default: return lang::ObjectKind::None;
    }
}

}  // namespace

// Walks the path one step at a time from the root or the current folder. A relative path with the
// steps parent, then "a", goes to the current folder's parent and then to its child "a"; a path
// without steps gives the starting folder. The first step that leads nowhere ends the walk with
// null, which callers must test.
DataFolder* HostEnvironment::Resolve(const lang::FolderPath& path) {
    DataFolder* folder = path.absolute ? &host_.RootFolder() : &host_.CurrentFolder();
    for (const lang::FolderStep& step : path.steps) {
        folder = step.parent ? folder->Parent() : folder->FindChild(step.name);
        if (folder == nullptr) return nullptr;
    }
    return folder;
}

// ---- variables ------------------------------------------------------------------

lang::ObjectKind HostEnvironment::KindOf(const lang::ObjectName& name) {
    DataFolder* folder = Resolve(name.folder);
    return folder ? LanguageKind(folder->KindOf(name.name)) : lang::ObjectKind::None;
}

Result<double> HostEnvironment::GetNumber(const lang::ObjectName& name) {
    DataFolder* folder = Resolve(name.folder);
    Variable* v = folder ? folder->FindVariable(name.name) : nullptr;
    // A missing folder, a missing variable and a string variable all give the same error. For a
    // complex variable only the real part is returned.
    if (v == nullptr || !v->IsNumeric()) return Err(lang::kErrUnknownName);
    return v->real;
}

int32_t HostEnvironment::SetNumber(const lang::ObjectName& name, double value) {
    DataFolder* folder = Resolve(name.folder);
    Variable* v = folder ? folder->FindVariable(name.name) : nullptr;
    if (v == nullptr || !v->IsNumeric()) return lang::kErrUnknownName;
    // The language works with real numbers: a complex variable gets a real
    // value.
    v->real = value;
    // Without this a complex variable would keep the imaginary part of its former value.
    v->imaginary = 0;
    return 0;
}

Result<std::string> HostEnvironment::GetString(const lang::ObjectName& name) {
    DataFolder* folder = Resolve(name.folder);
    Variable* v = folder ? folder->FindVariable(name.name) : nullptr;
    if (v == nullptr || v->IsNumeric()) return Err(lang::kErrUnknownName);
    return v->text;
}

int32_t HostEnvironment::SetString(const lang::ObjectName& name, const std::string& value) {
    DataFolder* folder = Resolve(name.folder);
    Variable* v = folder ? folder->FindVariable(name.name) : nullptr;
    if (v == nullptr || v->IsNumeric()) return lang::kErrUnknownName;
    v->text = value;
    return 0;
}

int32_t HostEnvironment::MakeVariable(const lang::ObjectName& name, lang::VariableKind kind, bool global) {
    DataFolder* folder = Resolve(name.folder);
    if (folder == nullptr) return lang::kErrNoSuchFolder;
    // Variables have standard names, as request 45 makes them.
    if (!IsStandardName(name.name)) return kHostBadName;
    Variable::Type type = kind == lang::VariableKind::String    ? Variable::Type::String
                          : kind == lang::VariableKind::Complex ? Variable::Type::Complex
                                                                : Variable::Type::Numeric;
    // Making a variable that exists with the same type succeeds and leaves its value alone; the
    // global flag is not applied to it. A differing type is refused, and numeric and complex count
    // as different here.
    if (Variable* v = folder->FindVariable(name.name)) return v->type == type ? 0 : lang::kErrNameInUse;
    // This comes after the variable lookup because an existing variable would also give a kind
    // other than None.
    if (folder->KindOf(name.name) != ObjectKind::None) return lang::kErrNameInUse;
    // /G makes the flagged kind that request 45 makes with 0x4000.
    folder->AddVariable(name.name, type, global);
    return 0;
}

int32_t HostEnvironment::KillVariable(const lang::ObjectName& name) {
    DataFolder* folder = Resolve(name.folder);
    if (folder == nullptr) return lang::kErrNoSuchFolder;
    return folder->RemoveVariable(name.name) ? 0 : lang::kErrUnknownName;
}

// ---- waves ----------------------------------------------------------------------

Handle HostEnvironment::FindWave(const lang::ObjectName& name) {
    DataFolder* folder = Resolve(name.folder);
    Wave* wave = folder ? folder->FindWave(name.name) : nullptr;
    // Null stands for a missing folder as well as a missing wave.
    return wave ? wave->Block() : nullptr;
}

Result<Handle> HostEnvironment::MakeWave(const lang::ObjectName& name, int32_t numType,
                                         const std::array<int32_t, 4>& dims, bool overwrite) {
    DataFolder* folder = Resolve(name.folder);
    if (folder == nullptr) return Err(lang::kErrNoSuchFolder);
    Result<Wave*> wave = folder->MakeWave(name.name, numType, dims, overwrite);
    if (!wave) return Err(wave.error());
    return (*wave)->Block();
}

Result<lang::WaveShape> HostEnvironment::ShapeOf(Handle handle) {
    Wave* wave = host_.FindWave(handle);
    if (wave == nullptr) return Err(lang::kErrExpectedWave);
    lang::WaveShape shape;
    shape.numType = wave->NumType();
    shape.dims = wave->Sizes();
    // Scaling is copied for every possible dimension, whatever number of them the wave uses.
    for (int d = 0; d < kMaxWaveDimensions; ++d) {
        shape.delta[size_t(d)] = wave->Delta(d);
        shape.offset[size_t(d)] = wave->Offset(d);
    }
    return shape;
}

namespace {

// The wave of the handle when the point is one of its points.
Wave* PointOf(Host& host, Handle handle, int32_t point) {
    // Valid points run from 0 to PointCount() - 1: a wave of 5 points accepts 0 to 4, and an empty
    // wave accepts none. An unknown handle also gives null, so the callers report it as an index
    // out of range too.
    Wave* wave = host.FindWave(handle);
    return wave && point >= 0 && point < wave->PointCount() ? wave : nullptr;
}

}  // namespace

Result<double> HostEnvironment::ReadNumber(Handle handle, int32_t point) {
    Wave* wave = PointOf(host_, handle, point);
    if (wave == nullptr) return Err(lang::kErrIndexOutOfRange);
    return wave->Real(point);
}

Result<std::string> HostEnvironment::ReadText(Handle handle, int32_t point) {
    Wave* wave = PointOf(host_, handle, point);
    if (wave == nullptr) return Err(lang::kErrIndexOutOfRange);
    return wave->Text(point);
}

int32_t HostEnvironment::WriteNumber(Handle handle, int32_t point, double value) {
    Wave* wave = PointOf(host_, handle, point);
    if (wave == nullptr) return lang::kErrIndexOutOfRange;
    wave->SetPoint(point, value);
    return 0;
}

int32_t HostEnvironment::WriteText(Handle handle, int32_t point, const std::string& value) {
    Wave* wave = PointOf(host_, handle, point);
    if (wave == nullptr) return lang::kErrIndexOutOfRange;
    wave->SetText(point, value);
    return 0;
}

void HostEnvironment::WaveModified(Handle handle) {
    if (Wave* wave = host_.FindWave(handle)) wave->MarkModified();
}

// Works in two passes: running plug-ins are asked in load order, and the first answer of 1 stops
// the kill before anything is removed. Any other answer counts as consent.
int32_t HostEnvironment::KillWave(Handle handle) {
    Wave* wave = host_.FindWave(handle);
    if (wave == nullptr) return lang::kErrExpectedWave;
    // Every plug-in is asked first; one that holds the wave keeps it alive.
    for (Plugin* p : host_.Plugins())
        if (IsRunning(*p) &&
            host_.Send(*p, MessageObjectInUse, {int32_t(reinterpret_cast<uintptr_t>(handle)), kObjectKindWave}) == 1)
            return lang::kErrWaveInUse;
    // A plug-in's answer may have done anything to the store.
    if ((wave = host_.FindWave(handle)) != nullptr) wave->Folder().KillWave(*wave);
    // Also reached when the wave vanished while the plug-ins were being asked; it is gone either
    // way, so that is success.
    return 0;
}

// ---- data folders and symbolic paths -----------------------------------------------

Result<lang::FolderRef> HostEnvironment::FindFolder(const lang::FolderPath& path) {
    DataFolder* folder = Resolve(path);
    if (folder == nullptr) return Err(lang::kErrNoSuchFolder);
    // The data-folder handle plug-ins receive.
    return lang::FolderRef(folder->Reference());
}

// With overwrite, an existing folder is reused with its contents; nothing is emptied. Each error
// returns before the current folder is changed.
int32_t HostEnvironment::NewDataFolder(const lang::ObjectName& name, bool overwrite, bool makeCurrent) {
    DataFolder* parent = Resolve(name.folder);
    if (parent == nullptr) return lang::kErrNoSuchFolder;
    DataFolder* folder = parent->FindChild(name.name);
    if (folder != nullptr) {
        if (!overwrite) return lang::kErrFolderExists;
    } else {
        // Reached only when no child folder has the name, so a kind other than None means another
        // sort of object holds it.
        if (parent->KindOf(name.name) != ObjectKind::None) return lang::kErrNameInUse;
        folder = &parent->AddChild(name.name);
    }
    if (makeCurrent) host_.SetCurrentFolder(*folder);
    return 0;
}

int32_t HostEnvironment::SetDataFolder(const lang::FolderPath& path) {
    DataFolder* folder = Resolve(path);
    if (folder == nullptr) return lang::kErrNoSuchFolder;
    host_.SetCurrentFolder(*folder);
    return 0;
}

int32_t HostEnvironment::NewPath(const std::string& name, const std::string& directory, bool overwrite,
                                 bool) {
    return host_.Files().AddSymbolicPath(name, directory, overwrite);
}

Result<int16_t> HostEnvironment::SymbolicPathReference(const std::string& name) {
    return host_.Files().SymbolicPathReference(name);
}

// ---- plug-in functions and operations ---------------------------------------------------

std::optional<lang::FunctionSignature> HostEnvironment::FindFunction(const std::string& name) {
    // User functions come first here and in CallFunction, so the signature the caller gets belongs
    // to the function that will run, even when a plug-in offers the same name.
    if (const UserFunction* user = host_.FindUserFunction(name)) {
        // Parameters come as texts; the result is 0 unless the body fails.
        return lang::FunctionSignature{lang::ValueKind::Number,
                                       std::vector<lang::ValueKind>(user->params.size(), lang::ValueKind::Text)};
    }
    auto [plugin, index] = FindEntry(host_, name, &Plugin::functions);
    if (plugin == nullptr) return std::nullopt;
    const orvik::FunctionEntry& f = plugin->functions[size_t(index)];
    lang::FunctionSignature signature;
    // Only the text bit of the return type is looked at; everything else is treated as a number.
    signature.result = (f.returnType & orvik::ParamText) ? lang::ValueKind::Text : lang::ValueKind::Number;
    for (uint16_t type : f.paramTypes) signature.params.push_back(KindOfParam(type));
    return signature;
}

Result<lang::Value> HostEnvironment::CallFunction(const std::string& name, const std::vector<lang::Value>& args) {
    if (const UserFunction* user = host_.FindUserFunction(name)) return CallUserFunction(*user, args);
    auto [plugin, index] = FindEntry(host_, name, &Plugin::functions);
    if (plugin == nullptr) return Err(lang::kErrUnknownFunction);
    // Arguments are passed on in order, each by its own kind. Neither their number nor their kinds
    // are compared with the signature here.
    std::vector<FunctionArg> callArgs;
    for (const lang::Value& v : args) {
        switch (v.kind) {
        case lang::ValueKind::Number: callArgs.push_back(FunctionArg::Num(v.number)); break;
        case lang::ValueKind::Text: callArgs.push_back(FunctionArg::Str(v.text)); break;
        case lang::ValueKind::Wave: callArgs.push_back(FunctionArg::WaveArg(v.wave)); break;
        }
    }
    FunctionResult r = host_.CallFunction(*plugin, index, callArgs);
    // The error is tested before the value, so a failed call never hands on its text or number.
    if (r.error != 0) return Err(r.error);
    return r.isText ? lang::Value::Str(std::move(r.text)) : lang::Value::Num(r.number);
}

bool HostEnvironment::HasOperation(const std::string& name) {
    return FindEntry(host_, name, &Plugin::operations).first != nullptr;
}

// The operation is named to the plug-in by its position in the plug-in's own list: the third one
// is sent as the items 0 and 2. The plug-in's result becomes the command's code.
int32_t HostEnvironment::RunOperation(const std::string& name, lang::Cursor&) {
    auto [plugin, index] = FindEntry(host_, name, &Plugin::operations);
    if (plugin == nullptr) return lang::kErrUnknownOperation;
    // The plug-in reads its command through the parsing requests, which
    // read the interpreter's active cursor: this one.
    return host_.Send(*plugin, MessageRunOperation, {0, index});
}

int32_t HostEnvironment::SetScaling(Handle handle, int dimension, double delta, double offset,
                                    const std::string& units) {
    Wave* wave = host_.FindWave(handle);
    if (wave == nullptr) return lang::kErrExpectedWave;
    // Checked before either setter runs, so units that are too long leave the wave's scaling as it
    // was. A length of exactly kMaxUnitsLength is accepted.
    if (units.size() > kMaxUnitsLength) return lang::kErrStringTooLong;
    wave->SetScaling(dimension, delta, offset);
    wave->SetUnits(dimension, units);
    return 0;
}

bool HostEnvironment::IsUserFunction(const std::string& name) { return host_.FindUserFunction(name) != nullptr; }

// The parameters live as string variables of the current folder while the
// body runs; a name already taken by another object refuses the call.
Result<lang::Value> HostEnvironment::CallUserFunction(const UserFunction& function,
                                                      const std::vector<lang::Value>& args) {
    UserFunction copy = function;  // the body may redefine it
    std::vector<lang::ObjectName> made;
    int32_t code = 0;
    // Stops at the shorter of the two lists: surplus arguments are ignored, and parameters without
    // an argument get no variable.
    for (size_t i = 0; i < copy.params.size() && i < args.size() && code == 0; ++i) {
        lang::ObjectName param{{}, copy.params[i]};
        // MakeVariable alone would not do: it accepts an existing string variable, whose value
        // would then be overwritten and which would be killed after the call.
        if (KindOf(param) != lang::ObjectKind::None) {
            code = lang::kErrNameInUse;
            break;
        }
        code = MakeVariable(param, lang::VariableKind::String, false);
        if (code == 0) {
            // Noted before the value is set, so that the variable is still cleaned up if setting
            // it fails.
            made.push_back(param);
            code = SetString(param, args[i].text);
        }
    }
    if (code == 0) code = host_.Execute(copy.body).code;
    // Runs after a failure too, and covers only variables this call made. With parameters a and b
    // where b is already taken, a is made, b is refused, the body is skipped and a is killed,
    // while the object named b stays untouched.
    for (const lang::ObjectName& param : made) KillVariable(param);
    if (code != 0) return Err(code);
    return lang::Value::Num(0);
}

// Reference 0 is the only one accepted; its bytes are added to the end of the host's reply data.
int32_t HostEnvironment::WriteBinary(int32_t refNum, const std::string& bytes) {
    if (refNum != 0) return lang::kErrNoSuchFileReference;
    host_.ReplyData() += bytes;
    return 0;
}

Result<std::string> HostEnvironment::ReadFileBytes(const std::string& windowsPath) {
    const int fd = win32::OpenOnDrive(windowsPath, O_RDONLY);
    if (fd < 0) return Err(lang::kErrCannotReadFile);
    std::string bytes;
    char chunk[65536];
    ssize_t n;
    // A read may return less than a full chunk, so only 0 means the end of the file. A read
    // interrupted by a signal is repeated; any other error leaves the loop with n negative.
    while ((n = read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(chunk, size_t(n));
    close(fd);
    // Tested after the close so that the descriptor is released on failure as well. Bytes read
    // before the error are dropped rather than returned as a shorter file.
    if (n < 0) return Err(lang::kErrCannotReadFile);
    return bytes;
}

// ---- output -----------------------------------------------------------------------------------

void HostEnvironment::Print(const std::string& text) { host_.PrintToHistory(text); }

void HostEnvironment::RecordWindowCommand(const std::string& text) { host_.WindowCommands().push_back(text); }

// ---- the host's interpreter ------------------------------------------------------------------

std::string Host::BareWaveOfLastCommand() { return Interpreter().LastBareWave(); }

lang::Interpreter& Host::Interpreter() {
    // One interpreter for the one host: nested runs (command text sent from
    // inside an operation) share its cursor stack.
    static HostEnvironment environment(*this);
    // Declared after the environment it uses: statics are destroyed in reverse order, so the
    // interpreter goes first.
    static lang::Interpreter interpreter(environment);
    return interpreter;
}

namespace {

std::string FoldCase(std::string name) {
    // The cast matters: tolower is undefined for negative values other than EOF, which a plain
    // char above 127 can become.
    for (char& c : name) c = char(std::tolower(uint8_t(c)));
    return name;
}

}  // namespace

// Names are stored in lower case, so "Fit" and "FIT" share one entry and a later definition
// replaces the earlier one.
void Host::DefineUserFunction(const std::string& name, UserFunction function) {
    userFunctions_[FoldCase(name)] = std::move(function);
}

// The pointer leads to the stored entry itself. Redefining the function changes what it points to,
// and Reset clears the table, so a caller that runs commands needs its own copy.
const UserFunction* Host::FindUserFunction(const std::string& name) const {
    auto it = userFunctions_.find(FoldCase(name));
    return it == userFunctions_.end() ? nullptr : &it->second;
}

// Can be entered again while a run is active, as CallUserFunction does for a function's body.
CommandOutcome Host::Execute(const std::string& text) {
    lang::RunOutcome outcome = Interpreter().Run(text);
    return {outcome.code, outcome.line, std::move(outcome.statement)};
}

}  // namespace standin
