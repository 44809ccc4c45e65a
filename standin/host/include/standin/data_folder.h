// The host's object store: data folders, from the root down, each holding its
// variables, waves and child folders. Names compare without regard to the
// case of ASCII letters; a name stands for one object per folder.
#pragma once

#include <standin/waves.h>

#include <orvik_host.h>
#include <orvik/result.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// What a name in a folder stands for.
enum class ObjectKind { None, NumericVariable, StringVariable, DataFolder, Wave };

struct Variable {
    enum class Type { Numeric, Complex, String };

    std::string name;
    Type type = Type::Numeric;
    // The flagged kind (type bit 0x4000 of request 45). The host keeps the
    // mark; nothing else depends on it.
    bool flagged = false;
    double real = 0;
    double imaginary = 0;  // always 0 for a plain numeric variable
    std::string text;

    bool IsNumeric() const { return type != Type::String; }
};

bool SameName(std::string_view a, std::string_view b);
// A standard object name: 1 to 31 characters, a letter first, then letters,
// digits and underscores.
bool IsStandardName(std::string_view name);
constexpr size_t kMaxObjectNameLength = 31;
// A name waves and data folders may have: 1 to 31 characters, none of them a
// quote, ':', ';' or a control character. Command text writes it in single
// quotes unless it is standard.
bool IsLiberalName(std::string_view name);
// Data-folder paths hold at most 400 characters.
constexpr size_t kMaxFolderPathLength = 400;

class DataFolder {
public:
    DataFolder(std::string name, DataFolder* parent);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::string& Name() const { return name_; }
    DataFolder* Parent() const { return parent_; }
    DataFolder& Root();
    // "root:", "root:sub:", "root:'my data':" (liberal names quoted).
    std::string Path() const;
    // The same without quotes: "root:my data:".
    std::string PlainPath() const;
    // The reference plug-ins receive for this folder (a data-folder handle),
    // valid while the folder exists. Host::FindFolder turns it back.
    Handle Reference() { return reinterpret_cast<Handle>(&referenceSlot_); }

    // The kind of the object of that name in this folder, None when the name
    // is free.
    ObjectKind KindOf(std::string_view name) const;

    Variable* FindVariable(std::string_view name);
    const std::vector<std::unique_ptr<Variable>>& Variables() const { return variables_; }
    // Adds a variable with a zero or empty value; the name must be free.
    Variable& AddVariable(std::string name, Variable::Type type, bool flagged);
    bool RemoveVariable(std::string_view name);

    DataFolder* FindChild(std::string_view name);
    const std::vector<std::unique_ptr<DataFolder>>& Children() const { return children_; }
    // Adds a child folder; the name must be free.
    DataFolder& AddChild(std::string name);

    // Waves, in the order made.
    Wave* FindWave(std::string_view name);
    const std::vector<std::unique_ptr<Wave>>& Waves() const { return waves_; }
    // Makes a wave of the type and sizes, zeroed, with delta 1 and offset 0,
    // as requests 42 and 77 do. An existing wave of that name is replaced in
    // place (its handle stays) when `overwrite` is set. Codes: 2011 not a
    // liberal name, 730 the name is taken (by a wave without overwrite, or by
    // another kind of object), 17 bad type, 380 bad size, 1 too large.
    orvik::Result<Wave*> MakeWave(std::string_view name, int32_t numType, const WaveSizes& sizes,
                                  bool overwrite);
    // Removes the wave and frees its block: its handle is dead afterwards.
    // Whether plug-ins hold the wave is the caller's question.
    void KillWave(Wave& wave);

private:
    std::string name_;
    DataFolder* parent_;
    char* referenceSlot_;  // what the reference points to: the folder itself
    std::vector<std::unique_ptr<Variable>> variables_;  // in the order made
    std::vector<std::unique_ptr<Wave>> waves_;
    std::vector<std::unique_ptr<DataFolder>> children_;
};

// The folder a path names, from `start` for a relative path: "" or ":" is
// `start`; "sub", ":sub" and ":sub:" a child; each further leading colon,
// and "::" inside, goes up one folder; "root", "root:" and "root:a:b:" start
// at the root (in any letter case). Names may be written in single quotes or
// plain. 731 when a folder on the way does not exist (or the path climbs
// above the root), 394 for a path over 400 characters.
orvik::Result<DataFolder*> ResolveFolderPath(DataFolder& start, std::string_view path);
// The same for an object: the folder part and the last name ("root:a:w" gives
// root:a and "w"). 731 as above; 2011 when the path ends in ':'.
orvik::Result<std::pair<DataFolder*, std::string>> ResolveObjectPath(DataFolder& start,
                                                                     std::string_view path);

}  // namespace standin
