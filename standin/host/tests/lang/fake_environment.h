// An environment of maps for the language's tests: variables and waves keyed
// by their absolute path text ("root:data:v"), data folders, symbolic paths,
// functions and operations given by the test, and a list of the calls that
// change something.
#pragma once

#include "lang/cursor.h"
#include "lang/environment.h"
#include "lang/interpreter.h"
#include "lang/lang_errors.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace langtest {

using namespace standin::lang;
using orvik::Err;
using orvik::Result;

// Keeps a whole program state in plain maps, so a test can set it up directly, run command text
// and read the results back. Run hands the text to the interpreter, which was built on this same
// object and calls the overridden methods to reach names, waves, folders and operations. Those
// methods turn a parsed name into an absolute key through FolderKey and Key, both relative to the
// current folder. Waves are passed around as handles, which WaveOf and KeyOf trace back by
// scanning the map.
class FakeEnvironment : public Environment {
public:
    struct Wave {
        WaveShape shape;
        std::vector<double> numbers;
        std::vector<std::string> texts;
        char* master = nullptr;  // the wave's handle is its address
        // Since the handle is an address inside the object, a Wave must stay where it was
        // allocated. The map therefore holds unique_ptrs, and moving the pointer leaves the handle
        // valid.
        Handle handle() { return &master; }
    };
    struct Function {
        FunctionSignature signature;
        std::function<Result<Value>(const std::vector<Value>&)> body;
    };

    // The interpreter is declared first, so it receives a reference to this object before the maps
    // below it are constructed. The root folder is added in the body, once they exist; without it,
    // making a wave or folder below root would fail with kErrNoSuchFolder.
    FakeEnvironment() : interpreter(*this) { folders["root:"] = std::make_unique<char*>(); }

    Interpreter interpreter;

    // Outermost name first: {"data", "sub"} stands for root:data:sub:, and an empty vector for
    // root itself.
    std::vector<std::string> current;  // the current folder, below root
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> strings;
    // Keys of variables made as complex; their value still sits in numbers as a single double.
    std::set<std::string> complexNames;
    std::map<std::string, std::unique_ptr<Wave>> waves;
    // Folder keys end in a colon, unlike those of variables and waves. The allocated pointer is
    // only there for its address, which FindFolder gives out as the folder's reference.
    std::map<std::string, std::unique_ptr<char*>> folders;
    std::map<std::string, int16_t> paths;
    std::map<std::string, Function> functions;
    std::map<std::string, std::function<int32_t(Cursor&)>> operations;
    std::set<Handle> held;  // waves a plug-in says it holds
    // In call order, outer calls before the ones they cause. Some methods log before their checks,
    // so a refused KillWave appears too, while MakeWave logs only success. SetNumber, SetString,
    // the wave writes and SetDataFolder leave no entry.
    std::vector<std::string> calls;
    std::vector<std::string> windowCommands;
    std::string history;

    // The absolute key of a folder path ("root:a:"), empty when it leads
    // above the root.
    std::string FolderKey(const FolderPath& path) const {
        // A relative path starts from a copy of the current folder. With current {"data"}, one
        // parent step gives "root:", and a second one gives the empty key.
        std::vector<std::string> at = path.absolute ? std::vector<std::string>{} : current;
        for (const FolderStep& step : path.steps) {
            if (!step.parent) {
                at.push_back(step.name);
            } else if (at.empty()) {
                return {};
            } else {
                at.pop_back();
            }
        }
        std::string key = "root:";
        for (const std::string& f : at) key += f + ":";
        return key;
    }
    std::string Key(const ObjectName& name) const {
        std::string folder = FolderKey(name.folder);
        // Passes the empty result on, because "" + name would otherwise look like a usable key.
        return folder.empty() ? std::string() : folder + name.name;
    }
    Wave* WaveAt(const std::string& key) {
        auto it = waves.find(key);
        return it == waves.end() ? nullptr : it->second.get();
    }
    Wave* WaveOf(Handle h) {
        for (auto& [key, w] : waves)
            if (w->handle() == h) return w.get();
        return nullptr;
    }
    std::string KeyOf(Handle h) {
        for (auto& [key, w] : waves)
            if (w->handle() == h) return key;
        return {};
    }
    // Sets up a one-dimensional wave without MakeWave's folder and name checks and without a log
    // entry, replacing a wave already at that key. The returned reference stays good until that
    // wave is killed or replaced.
    Wave& AddWave(const std::string& key, std::vector<double> values) {
        auto w = std::make_unique<Wave>();
        w->shape.dims = {int32_t(values.size()), 0, 0, 0};
        w->numbers = std::move(values);
        Wave& ref = *w;
        waves[key] = std::move(w);
        return ref;
    }
    void AddFunction(const std::string& name, FunctionSignature signature,
                     std::function<Result<Value>(const std::vector<Value>&)> body) {
        functions[name] = {std::move(signature), std::move(body)};
    }
    RunOutcome Run(std::string_view text) { return interpreter.Run(text); }

    // ---- Environment ----
    ObjectKind KindOf(const ObjectName& name) override {
        std::string key = Key(name);
        if (numbers.count(key)) return ObjectKind::NumericVariable;
        if (strings.count(key)) return ObjectKind::StringVariable;
        if (waves.count(key)) return ObjectKind::Wave;
        // The name "root:data" is a folder if "root:data:" is in the map.
        if (folders.count(key + ":")) return ObjectKind::DataFolder;
        return ObjectKind::None;
    }
    Result<double> GetNumber(const ObjectName& name) override {
        auto it = numbers.find(Key(name));
        if (it == numbers.end()) return Err(kErrUnknownName);
        return it->second;
    }
    int32_t SetNumber(const ObjectName& name, double value) override {
        auto it = numbers.find(Key(name));
        // Looks up with find, because operator[] would create the variable and hide an assignment
        // to an unknown name.
        if (it == numbers.end()) return kErrUnknownName;
        it->second = value;
        return 0;
    }
    Result<std::string> GetString(const ObjectName& name) override {
        auto it = strings.find(Key(name));
        if (it == strings.end()) return Err(kErrUnknownName);
        return it->second;
    }
    int32_t SetString(const ObjectName& name, const std::string& value) override {
        auto it = strings.find(Key(name));
        if (it == strings.end()) return kErrUnknownName;
        it->second = value;
        return 0;
    }
    int32_t MakeVariable(const ObjectName& name, VariableKind kind, bool global) override {
        std::string key = Key(name);
        calls.push_back(std::string("MakeVariable ") + key + (global ? " global" : ""));
        ObjectKind existing = KindOf(name);
        bool isString = kind == VariableKind::String;
        // Declaring again with the same kind succeeds and keeps the old value, so a new one has to
        // be set by the caller afterwards. Complex variables count as numeric here.
        if (existing == (isString ? ObjectKind::StringVariable : ObjectKind::NumericVariable)) return 0;
        if (existing != ObjectKind::None) return kErrNameInUse;
        if (isString) strings[key] = "";
        else numbers[key] = 0;
        if (kind == VariableKind::Complex) complexNames.insert(key);
        return 0;
    }
    int32_t KillVariable(const ObjectName& name) override {
        std::string key = Key(name);
        calls.push_back("KillVariable " + key);
        // The two erase counts are added before the ?: is applied, so removing either a number or
        // a string counts as success.
        return numbers.erase(key) + strings.erase(key) ? 0 : kErrUnknownName;
    }
    Handle FindWave(const ObjectName& name) override {
        Wave* w = WaveAt(Key(name));
        return w ? w->handle() : nullptr;
    }
    Result<Handle> MakeWave(const ObjectName& name, int32_t numType, const std::array<int32_t, 4>& dims,
                            bool overwrite) override {
        std::string key = Key(name);
        if (key.empty() || !folders.count(FolderKey(name.folder))) return Err(kErrNoSuchFolder);
        ObjectKind existing = KindOf(name);
        // Overwriting works for waves only; a variable or folder of that name blocks the call even
        // with overwrite set.
        if (existing != ObjectKind::None && !(existing == ObjectKind::Wave && overwrite)) return Err(kErrNameInUse);
        auto w = std::make_unique<Wave>();
        w->shape.numType = numType;
        w->shape.dims = dims;
        size_t points = size_t(w->shape.Points());
        // numType 0 means text. Filling just one of the two vectors makes reads and writes of the
        // other kind fail as out of range.
        if (numType == 0) w->texts.assign(points, "");
        else w->numbers.assign(points, 0.0);
        Handle h = w->handle();
        // An overwritten wave is destroyed here, so its old handle no longer finds anything;
        // callers must go on with the returned one.
        waves[key] = std::move(w);
        calls.push_back("MakeWave " + key);
        return h;
    }
    Result<WaveShape> ShapeOf(Handle wave) override {
        Wave* w = WaveOf(wave);
        if (!w) return Err(kErrExpectedWave);
        return w->shape;
    }
    Result<double> ReadNumber(Handle wave, int32_t point) override {
        Wave* w = WaveOf(wave);
        if (!w || point < 0 || size_t(point) >= w->numbers.size()) return Err(kErrIndexOutOfRange);
        return w->numbers[size_t(point)];
    }
    Result<std::string> ReadText(Handle wave, int32_t point) override {
        Wave* w = WaveOf(wave);
        if (!w || point < 0 || size_t(point) >= w->texts.size()) return Err(kErrIndexOutOfRange);
        return w->texts[size_t(point)];
    }
    int32_t WriteNumber(Handle wave, int32_t point, double value) override {
        Wave* w = WaveOf(wave);
        if (!w || point < 0 || size_t(point) >= w->numbers.size()) return kErrIndexOutOfRange;
        w->numbers[size_t(point)] = value;
        return 0;
    }
    int32_t WriteText(Handle wave, int32_t point, const std::string& value) override {
        Wave* w = WaveOf(wave);
        if (!w || point < 0 || size_t(point) >= w->texts.size()) return kErrIndexOutOfRange;
        w->texts[size_t(point)] = value;
        return 0;
    }
    void WaveModified(Handle wave) override { calls.push_back("WaveModified " + KeyOf(wave)); }
    int32_t KillWave(Handle wave) override {
        std::string key = KeyOf(wave);
        calls.push_back("KillWave " + key);
        // A held wave stays in the map, and the attempt has already been logged.
        if (held.count(wave)) return kErrWaveInUse;
        waves.erase(key);
        return 0;
    }
    Result<FolderRef> FindFolder(const FolderPath& path) override {
        auto it = folders.find(FolderKey(path));
        if (it == folders.end()) return Err(kErrNoSuchFolder);
        return FolderRef(&*it->second);
    }
    int32_t NewDataFolder(const ObjectName& name, bool overwrite, bool makeCurrent) override {
        std::string parent = FolderKey(name.folder);
        if (!folders.count(parent)) return kErrNoSuchFolder;
        std::string key = parent + name.name + ":";
        calls.push_back("NewDataFolder " + key);
        if (folders.count(key)) {
            // With overwrite, an existing folder is kept along with everything in it.
            if (!overwrite) return kErrFolderExists;
        } else {
            folders[key] = std::make_unique<char*>();
        }
        if (makeCurrent) {
            FolderPath path = name.folder;
            // Extends the parent path by the new folder, so that SetDataFolder resolves it from
            // the same current folder.
            path.steps.push_back({false, name.name});
            return SetDataFolder(path);
        }
        return 0;
    }
    int32_t SetDataFolder(const FolderPath& path) override {
        // The key is worked out before current is cleared, since a relative path depends on it. A
        // failed lookup leaves current untouched.
        std::string key = FolderKey(path);
        if (!folders.count(key)) return kErrNoSuchFolder;
        current.clear();
        std::string rest = key.substr(5);  // after "root:"
        // Each name ends in a colon, so "data:sub:" yields "data", then "sub", and the loop stops
        // on the empty rest.
        for (size_t at; (at = rest.find(':')) != std::string::npos; rest = rest.substr(at + 1))
            current.push_back(rest.substr(0, at));
        return 0;
    }
    int32_t NewPath(const std::string& name, const std::string& directory, bool overwrite, bool quiet) override {
        calls.push_back("NewPath " + name + " " + directory + (overwrite ? " /O" : "") + (quiet ? " /Q" : ""));
        if (paths.count(name) && !overwrite) return kErrNameInUse;
        // The right side is evaluated before paths[name] inserts, so the first path gets -32768
        // and a second new name -32767.
        paths[name] = int16_t(-32768 + int16_t(paths.size()));
        return 0;
    }
    Result<int16_t> SymbolicPathReference(const std::string& name) override {
        auto it = paths.find(name);
        if (it == paths.end()) return Err(kErrNoSuchPath);
        return it->second;
    }
    std::optional<FunctionSignature> FindFunction(const std::string& name) override {
        auto it = functions.find(name);
        if (it == functions.end()) return std::nullopt;
        return it->second.signature;
    }
    Result<Value> CallFunction(const std::string& name, const std::vector<Value>& args) override {
        calls.push_back("CallFunction " + name);
        // at() throws for an unregistered name, so callers must have found it through FindFunction
        // first.
        return functions.at(name).body(args);
    }
    bool HasOperation(const std::string& name) override { return operations.count(name) != 0; }
    int32_t RunOperation(const std::string& name, Cursor& cursor) override {
        calls.push_back("RunOperation " + name);
        // As with functions, the name must be registered, which HasOperation tells. The
        // operation's code is returned unchanged.
        return operations.at(name)(cursor);
    }
    void Print(const std::string& text) override { history += text; }
    void RecordWindowCommand(const std::string& text) override { windowCommands.push_back(text); }
};

}  // namespace langtest
