// The host's object store: folders, their variables and waves, names, and
// the paths that lead to folders and objects.
#include <standin/data_folder.h>
#include <standin/host.h>

#include "host_codes.h"

#include <algorithm>
#include <cctype>

namespace standin {

using orvik::Err;
using orvik::Result;

namespace {

constexpr char kRootName[] = "root";

bool IsStandardNameStart(unsigned char c) { return std::isalpha(c) != 0; }

// The name as a path writes it: quoted unless standard.
std::string Quoted(const std::string& name) {
    return IsStandardName(name) ? name : "'" + name + "'";
}

// One element of a path: a name in single quotes loses them.
std::string_view Unquoted(std::string_view element) {
    if (element.size() >= 2 && element.front() == '\'' && element.back() == '\'')
        return element.substr(1, element.size() - 2);
    return element;
}

}  // namespace

// Sizes are compared first because std::equal reads as many characters of b as a has. The unsigned
// char parameters matter: std::tolower is undefined for most negative values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// "wave_1" passes; "_w", "1w" and "my wave" do not, and Path puts such names in quotes.
bool IsStandardName(std::string_view name) {
    if (name.empty() || name.size() > kMaxObjectNameLength) return false;
    if (!IsStandardNameStart(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Colons and single quotes are barred since the path functions split at colons, quoted or not, and
// strip the quotes. Spaces and bytes above 0x7F pass.
bool IsLiberalName(std::string_view name) {
    if (name.empty() || name.size() > kMaxObjectNameLength) return false;
    return std::none_of(name.begin(), name.end(), [](unsigned char c) {
        return c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == ':' || c == ';';
    });
}

// The slot holds this object's own address, so a folder must stay where it was built; AddChild
// gives each one its own heap block.
DataFolder::DataFolder(std::string name, DataFolder* parent)
    : name_(std::move(name)), parent_(parent), referenceSlot_(reinterpret_cast<char*>(this)) {}

// Out of line: the waves' destructor is needed here.
DataFolder::~DataFolder() = default;

DataFolder& DataFolder::Root() {
    DataFolder* f = this;
    while (f->parent_ != nullptr) f = f->parent_;
    return *f;
}

// Built from this folder upwards, each ancestor put in front: "root:'my data':sub:". The folder
// without a parent is not quoted.
std::string DataFolder::Path() const {
    std::string path = (parent_ ? Quoted(name_) : name_) + ":";
    for (const DataFolder* f = parent_; f != nullptr; f = f->parent_)
        path = (f->parent_ ? Quoted(f->name_) : f->name_) + ":" + path;
    return path;
}

std::string DataFolder::PlainPath() const {
    std::string path = name_ + ":";
    for (const DataFolder* f = parent_; f != nullptr; f = f->parent_) path = f->name_ + ":" + path;
    return path;
}

// Variables are searched first, then waves, then child folders, and the first match decides.
// MakeWave relies on this to refuse a name that another kind holds.
ObjectKind DataFolder::KindOf(std::string_view name) const {
    for (const auto& v : variables_)
        if (SameName(v->name, name))
            return v->IsNumeric() ? ObjectKind::NumericVariable : ObjectKind::StringVariable;
    for (const auto& w : waves_)
        if (SameName(w->Name(), name)) return ObjectKind::Wave;
    for (const auto& c : children_)
        if (SameName(c->name_, name)) return ObjectKind::DataFolder;
    return ObjectKind::None;
}

Variable* DataFolder::FindVariable(std::string_view name) {
    for (auto& v : variables_)
        if (SameName(v->name, name)) return v.get();
    return nullptr;
}

// Neither the name nor a clash is checked here; that is left to the caller. The reference stays
// good as the list grows, since each variable has its own heap block.
Variable& DataFolder::AddVariable(std::string name, Variable::Type type, bool flagged) {
    auto v = std::make_unique<Variable>();
    v->name = std::move(name);
    v->type = type;
    v->flagged = flagged;
    variables_.push_back(std::move(v));
    return *variables_.back();
}

bool DataFolder::RemoveVariable(std::string_view name) {
    return std::erase_if(variables_, [&](const auto& v) { return SameName(v->name, name); }) > 0;
}

DataFolder* DataFolder::FindChild(std::string_view name) {
    for (auto& c : children_)
        if (SameName(c->name_, name)) return c.get();
    return nullptr;
}

DataFolder& DataFolder::AddChild(std::string name) {
    children_.push_back(std::make_unique<DataFolder>(std::move(name), this));
    return *children_.back();
}

Wave* DataFolder::FindWave(std::string_view name) {
    for (auto& w : waves_)
        if (SameName(w->Name(), name)) return w.get();
    return nullptr;
}

// Name and shape are checked before anything changes. With overwrite, an existing wave is laid out
// anew in place, so pointers to the Wave stay good but its old data is not kept.
Result<Wave*> DataFolder::MakeWave(std::string_view name, int32_t numType, const WaveSizes& sizes,
                                   bool overwrite) {
    if (!IsLiberalName(name)) return Err(kHostBadName);
    if (int32_t error = CheckWaveShape(numType, sizes); error != 0) return Err(error);
    if (Wave* existing = FindWave(name)) {
        if (!overwrite) return Err(kHostNameInUse);
        if (int32_t error = existing->Layout(numType, sizes, /*keep=*/false); error != 0) return Err(error);
        return existing;
    }
    if (KindOf(name) != ObjectKind::None) return Err(kHostNameInUse);
    std::unique_ptr<Wave> wave(new Wave(*this, std::string(name)));
    if (int32_t error = wave->Layout(numType, sizes, /*keep=*/false); error != 0) return Err(error);
    // The wave joins the folder only once its layout has succeeded, so a failure leaves the folder
    // as it was.
    waves_.push_back(std::move(wave));
    return waves_.back().get();
}

// Destroys the wave, so the reference passed in is dead afterwards.
void DataFolder::KillWave(Wave& wave) {
    std::erase_if(waves_, [&](const auto& w) { return w.get() == &wave; });
}

// From root:a:b, "::c" leads to root:a:c, while "c" and ":c" both lead to root:a:b:c. An empty
// path is the start folder.
Result<DataFolder*> ResolveFolderPath(DataFolder& start, std::string_view path) {
    if (path.size() > kMaxFolderPathLength) return Err(kHostFolderPathTooLong);
    DataFolder* folder = &start;
    size_t pos = 0;
    if (path.empty()) return folder;
    if (path[0] == ':') {
        // Relative: the first colon stays here, each further one goes up.
        pos = 1;
        while (pos < path.size() && path[pos] == ':') {
            folder = folder->Parent();
            if (folder == nullptr) return Err(kHostNoSuchFolder);
            ++pos;
        }
    } else {
        // Without a leading colon, a first element "root", in upper or lower case, means the root;
        // another name is a child of the start folder. A child that is itself called root needs
        // ":root".
        size_t end = std::min(path.find(':'), path.size());
        if (SameName(Unquoted(path.substr(0, end)), kRootName)) {
            folder = &start.Root();
            pos = end < path.size() ? end + 1 : end;
        }
    }
    while (pos < path.size()) {
        size_t end = std::min(path.find(':', pos), path.size());
        std::string_view element = path.substr(pos, end - pos);
        if (element.empty()) {
            // "::" inside a path: up one folder.
            folder = folder->Parent();
        } else {
            folder = folder->FindChild(Unquoted(element));
        }
        // Catches both a missing child and a step above the root.
        if (folder == nullptr) return Err(kHostNoSuchFolder);
        // Skips the colon. After a closing one pos equals the size, so "root:a:" and "root:a" lead
        // to the same folder.
        pos = end + 1;
    }
    return folder;
}

// Only the folder has to exist; the object is not looked for, so the path may name one still to be
// made. "root:a:'my wave'" gives folder a and the name without its quotes.
Result<std::pair<DataFolder*, std::string>> ResolveObjectPath(DataFolder& start, std::string_view path) {
    if (path.empty() || path.back() == ':') return Err(kHostBadName);
    size_t colon = path.rfind(':');
    std::string_view folderPart = colon == std::string_view::npos ? std::string_view() : path.substr(0, colon + 1);
    std::string name(Unquoted(colon == std::string_view::npos ? path : path.substr(colon + 1)));
    // "w" and ":w" are in the start folder; "root:w" goes through the root.
    Result<DataFolder*> folder = ResolveFolderPath(start, folderPart);
    if (!folder) return Err(folder.error());
    return std::pair<DataFolder*, std::string>(*folder, std::move(name));
}

// ---- references ------------------------------------------------------------

namespace {

Wave* FindWaveIn(DataFolder& folder, Handle block) {
    for (const auto& w : folder.Waves())
        if (w->Block() == block) return w.get();
    for (const auto& c : folder.Children())
        if (Wave* w = FindWaveIn(*c, block)) return w;
    return nullptr;
}

DataFolder* FindFolderIn(DataFolder& folder, Handle reference) {
    if (folder.Reference() == reference) return &folder;
    for (const auto& c : folder.Children())
        if (DataFolder* f = FindFolderIn(*c, reference)) return f;
    return nullptr;
}

}  // namespace

// Handles are compared, not followed, so one that belongs to no wave gives null once the whole
// tree has been searched.
Wave* Host::FindWave(Handle wave) {
    if (wave == nullptr) return nullptr;
    // Most requests are about a wave of the current folder.
    for (const auto& w : CurrentFolder().Waves())
        if (w->Block() == wave) return w.get();
    return FindWaveIn(RootFolder(), wave);
}

DataFolder* Host::FindFolder(Handle folder) {
    if (folder == nullptr) return nullptr;
    return FindFolderIn(RootFolder(), folder);
}

}  // namespace standin
