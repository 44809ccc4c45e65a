// The host's object store: data folders, from the root down, each holding its
// variables (and, beside them, the other objects a folder can hold). Names
// compare without regard to the case of ASCII letters.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// What a name in a folder stands for.
enum class ObjectKind { None, NumericVariable, StringVariable, DataFolder };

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

class DataFolder {
public:
    DataFolder(std::string name, DataFolder* parent) : name_(std::move(name)), parent_(parent) {}
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::string& Name() const { return name_; }
    DataFolder* Parent() const { return parent_; }
    // "root:", "root:sub:".
    std::string Path() const;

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

private:
    std::string name_;
    DataFolder* parent_;
    std::vector<std::unique_ptr<Variable>> variables_;  // in the order made
    std::vector<std::unique_ptr<DataFolder>> children_;
};

}  // namespace standin
