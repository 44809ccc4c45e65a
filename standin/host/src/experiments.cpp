// Experiments: a new one, saving the current one to a file and loading one
// back, with the messages that let plug-ins keep their state in it (4 new,
// 5 loaded, 6 saved, 7 settings asked for, 8 settings given back).
#include "experiment_file.h"
#include "host_codes.h"
#include "request_families.h"
#include "window_macros.h"

#include <standin/waves.h>

#include <orvik/host_record.h>

#include <windows.h>

#include <cctype>
#include <cstring>

namespace standin {

namespace {

using orvik::Err;
using orvik::Result;

// Files beyond this size are not experiments this host wrote.
constexpr DWORD kLargestExperimentFile = 64u << 20;

std::string LowerName(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = char(std::tolower(uint8_t(c)));
    return out;
}

ExperimentWave CollectWave(const Wave& w) {
    ExperimentWave out;
    out.folder = w.Folder().Path();
    out.name = w.Name();
    out.numType = w.NumType();
    out.sizes = w.Sizes();
    for (int d = 0; d < kMaxWaveDimensions; ++d) {
        out.delta[size_t(d)] = w.Delta(d);
        out.offset[size_t(d)] = w.Offset(d);
    }
    out.top = w.FullScaleTop();
    out.bottom = w.FullScaleBottom();
    for (int d = -1; d < kMaxWaveDimensions; ++d) out.units[d] = w.Units(d);
    out.note = w.Note();
    if (w.IsText()) {
        out.texts = w.Texts();
        out.texts.resize(size_t(w.PointCount()));
    } else {
        size_t bytes = size_t(w.PointCount()) * size_t(num_type::ElementSize(w.NumType())) * (w.IsComplex() ? 2 : 1);
        const char* data = w.Data();
        out.data.assign(data, data + bytes);
    }
    return out;
}

// A name as a path writes it: in single quotes unless standard.
std::string PathName(const std::string& name) { return IsStandardName(name) ? name : "'" + name + "'"; }

// The history line for an object of the experiment that comes back under
// another name or not at all.
std::string ObjectLine(const char* kind, const std::string& folder, const std::string& name, const std::string& what) {
    return std::string("Experiment ") + kind + " \"" + name + "\" in " + folder + " " + what + "\r";
}

// A wave made anew in its folder. One whose name the host cannot take (too
// long, a character no name holds, or the name of another object there)
// comes back under a legal name free in the folder; the history says so,
// and says which wave is left out when it cannot be made at all.
void RestoreWave(Host& host, DataFolder& folder, const ExperimentWave& w) {
    orvik::Result<Wave*> made = folder.MakeWave(w.name, w.numType, w.sizes, false);
    if (!made && (made.error() == kHostBadName || made.error() == kHostNameInUse)) {
        const std::string legal = FreeLegalName(folder, w.name, /*liberal=*/true);
        made = folder.MakeWave(legal, w.numType, w.sizes, false);
        if (made) host.PrintToHistory(ObjectLine("wave", folder.Path(), w.name, "loaded as " + PathName(legal)));
    }
    if (!made) {
        host.PrintToHistory(ObjectLine("wave", folder.Path(), w.name, "left out: " + host.ErrorText(nullptr, made.error())));
        return;
    }
    Wave& wave = **made;
    for (int d = 0; d < kMaxWaveDimensions; ++d) wave.SetScaling(d, w.delta[size_t(d)], w.offset[size_t(d)]);
    wave.SetFullScale(w.top, w.bottom);
    for (const auto& [dimension, units] : w.units) wave.SetUnits(dimension, units);
    if (!w.note.empty()) wave.SetNote(w.note);
    if (!w.data.empty()) std::memcpy(wave.Data(), w.data.data(), w.data.size());
    for (size_t i = 0; i < w.texts.size(); ++i) wave.SetText(int32_t(i), w.texts[i]);
}

// A variable made anew in its folder, under a standard name free there when
// its own is not one; the history says so.
void RestoreVariable(Host& host, DataFolder& folder, const ExperimentVariable& v) {
    std::string name = v.name;
    if (!IsStandardName(name) || folder.KindOf(name) != ObjectKind::None) {
        name = FreeLegalName(folder, v.name, /*liberal=*/false);
        host.PrintToHistory(ObjectLine("variable", folder.Path(), v.name, "loaded as " + name));
    }
    Variable::Type type = v.type == ExperimentVariable::Type::String    ? Variable::Type::String
                          : v.type == ExperimentVariable::Type::Complex ? Variable::Type::Complex
                                                                        : Variable::Type::Numeric;
    Variable& made = folder.AddVariable(name, type, v.flagged);
    made.real = v.real;
    made.imaginary = type == Variable::Type::Complex ? v.imaginary : 0;
    made.text = v.text;
}

void CollectFolder(const DataFolder& folder, ExperimentContent& content) {
    std::string path = folder.Path();
    if (folder.Parent() != nullptr) content.folders.push_back(path);
    for (const auto& v : folder.Variables()) {
        ExperimentVariable out;
        out.folder = path;
        out.name = v->name;
        out.type = v->type == Variable::Type::String    ? ExperimentVariable::Type::String
                   : v->type == Variable::Type::Complex ? ExperimentVariable::Type::Complex
                                                        : ExperimentVariable::Type::Numeric;
        out.flagged = v->flagged;
        out.real = v->real;
        out.imaginary = v->imaginary;
        out.text = v->text;
        content.variables.push_back(std::move(out));
    }
    for (const auto& w : folder.Waves()) content.waves.push_back(CollectWave(*w));
    for (const auto& child : folder.Children()) CollectFolder(*child, content);
}

// The name one element of a saved path stands for: a standard name as it
// is, a liberal one in the single quotes the path writes it in; "" for an
// element that is neither.
std::string ElementName(const std::string& element) {
    if (IsStandardName(element)) return element;
    if (element.size() < 2 || element.front() != '\'' || element.back() != '\'') return {};
    std::string name = element.substr(1, element.size() - 2);
    return IsLiberalName(name) ? name : std::string();
}

// The folder a path "root:a:'b c':" names, made with its parents when `make`.
DataFolder* FolderAt(DataFolder& root, const std::string& path, bool make) {
    if (path.rfind("root:", 0) != 0) return nullptr;
    DataFolder* folder = &root;
    size_t start = 5;
    while (start < path.size()) {
        size_t colon = path.find(':', start);
        if (colon == std::string::npos) return nullptr;
        std::string name = ElementName(path.substr(start, colon - start));
        if (name.empty()) return nullptr;
        DataFolder* child = folder->FindChild(name);
        if (child == nullptr) {
            if (!make || folder->KindOf(name) != ObjectKind::None) return nullptr;
            child = &folder->AddChild(name);
        }
        folder = child;
        start = colon + 1;
    }
    return folder;
}

Result<std::string> ReadWholeFile(const std::string& windowsPath) {
    HANDLE h = CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Err(QZGetLastError());
    DWORD size = GetFileSize(h, nullptr);
    if (size == INVALID_FILE_SIZE || size > kLargestExperimentFile) {
        CloseHandle(h);
        return Err(kHostBadExperimentFile);
    }
    std::string text(size, '\0');
    DWORD read = 0;
    BOOL ok = size == 0 || ReadFile(h, text.data(), size, &read, nullptr);
    int32_t error = ok ? 0 : QZGetLastError();
    CloseHandle(h);
    if (error != 0) return Err(error);
    if (read != size) return Err(eofErr);
    return text;
}

// The loaded plug-in whose operation a recreation macro runs (the one that
// handed it over), for the text of the macro's error; null for none.
Plugin* MacroOwner(Host& host, const std::string& macro) {
    for (size_t at = 0; at < macro.size();) {
        if (!std::isalpha(uint8_t(macro[at]))) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < macro.size() && (std::isalnum(uint8_t(macro[end])) || macro[end] == '_')) ++end;
        const std::string word = macro.substr(at, end - at);
        for (Plugin* p : host.Plugins())
            for (const auto& op : p->operations)
                if (SameName(op.name, word)) return p;
        at = end;
    }
    return nullptr;
}

int32_t WriteWholeFile(const std::string& windowsPath, const std::string& text) {
    HANDLE h = CreateFileA(windowsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return QZGetLastError();
    DWORD written = 0;
    BOOL ok = WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
    int32_t error = ok ? (written == text.size() ? 0 : dskFulErr) : QZGetLastError();
    if (!CloseHandle(h) && error == 0) error = QZGetLastError();
    return error;
}

}  // namespace

int32_t Host::NewExperiment() {
    for (Plugin* p : Plugins()) Send(*p, MessageNewExperiment);
    root_ = std::make_unique<DataFolder>("root", nullptr);
    current_ = root_.get();
    std::vector<std::string> names;
    for (const SymbolicPath& p : files_.SymbolicPaths()) names.push_back(p.name);
    for (const std::string& name : names) files_.RemoveSymbolicPath(name);
    windows_.recreationMacros.clear();
    experiment_ = {};
    return 0;
}

int32_t Host::SaveExperiment(const std::string& windowsPath) {
    // The plug-ins' windows are kept as their recreation macros.
    CollectWindowMacros(*this);
    for (Plugin* p : Plugins()) Send(*p, MessageSaveExperiment, {0, 0, kExperimentReference});
    for (Plugin* p : Plugins()) {
        // The block a plug-in hands over on message 7 is the host's from then
        // on: the host keeps its bytes and disposes of it.
        auto block = reinterpret_cast<Handle>(uintptr_t(uint32_t(Send(*p, MessageSaveSettings))));
        std::string key = LowerName(p->name);
        if (block != nullptr && memory_.IsHandle(block)) {
            const char* bytes = *block;
            experiment_.settings[key].assign(bytes, bytes + memory_.HandleSize(block));
            memory_.DisposeHandle(block);
        } else {
            experiment_.settings.erase(key);
        }
    }

    ExperimentContent content;
    for (const SymbolicPath& p : files_.SymbolicPaths()) content.paths.emplace_back(p.name, p.directory);
    CollectFolder(*root_, content);
    content.macros = windows_.recreationMacros;
    content.settings = experiment_.settings;
    content.textWindows = experiment_.textWindows;
    if (int32_t error = WriteWholeFile(windowsPath, WriteExperimentText(content))) return error;
    experiment_.path = windowsPath;
    return 0;
}

int32_t Host::LoadExperiment(const std::string& windowsPath) {
    // The file is read whole and checked before anything of the current
    // experiment goes.
    Result<std::string> text = ReadWholeFile(windowsPath);
    if (!text) return text.error();
    Result<ExperimentContent> content = ReadExperimentText(*text);
    if (!content) return content.error();

    NewExperiment();
    // A path whose directory has gone is left out.
    for (const auto& [name, directory] : content->paths) files_.AddSymbolicPath(name, directory, true);
    for (const std::string& folder : content->folders) FolderAt(*root_, folder, true);
    // An object whose folder cannot be made is left out, and the history
    // says which.
    for (const ExperimentVariable& v : content->variables) {
        if (DataFolder* folder = FolderAt(*root_, v.folder, true))
            RestoreVariable(*this, *folder, v);
        else
            PrintToHistory(ObjectLine("variable", v.folder, v.name, "left out: its folder cannot be made"));
    }
    for (const ExperimentWave& w : content->waves) {
        if (DataFolder* folder = FolderAt(*root_, w.folder, true))
            RestoreWave(*this, *folder, w);
        else
            PrintToHistory(ObjectLine("wave", w.folder, w.name, "left out: its folder cannot be made"));
    }
    windows_.recreationMacros = content->macros;
    experiment_.settings = content->settings;
    experiment_.textWindows = content->textWindows;
    experiment_.path = windowsPath;

    for (Plugin* p : Plugins()) Send(*p, MessageLoadExperiment, {0, 0, kExperimentReference});
    for (Plugin* p : Plugins()) {
        // Each plug-in gets a copy of its block for the message; the host
        // keeps its own and disposes of the copy afterwards.
        auto stored = experiment_.settings.find(LowerName(p->name));
        Handle block = nullptr;
        if (stored != experiment_.settings.end()) {
            block = memory_.NewHandle(int32_t(stored->second.size()), /*injectable=*/false);
            if (block != nullptr && !stored->second.empty())
                std::memcpy(*block, stored->second.data(), stored->second.size());
        }
        Send(*p, MessageLoadSettings, {int32_t(reinterpret_cast<uintptr_t>(block))});
        if (block != nullptr && memory_.IsHandle(block)) memory_.DisposeHandle(block);
    }
    // The windows come back from their recreation macros once the plug-ins
    // have their settings: each macro's procedures are defined and run, in
    // the order the windows were stacked, so the front one ends in front. A
    // macro whose operation is not there fails on its own and the others
    // still run; the host shows its alert for the code under the macro's
    // name (nothing for a cancel).
    for (const auto& [name, macro] : content->macros) {
        const int32_t code = RunStoredMacro(*this, macro);
        if (code == 0 || code == -1) continue;
        Plugin* owner = MacroOwner(*this, macro);
        alerts_.push_back({owner != nullptr ? owner->name : std::string(), name, code, ErrorText(owner, code)});
    }
    return 0;
}

}  // namespace standin
