// The host's object store.
#include <standin/data_folder.h>

#include <algorithm>
#include <cctype>

namespace standin {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool IsStandardName(std::string_view name) {
    if (name.empty() || name.size() > kMaxObjectNameLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::string DataFolder::Path() const {
    std::string path = name_ + ":";
    for (const DataFolder* f = parent_; f != nullptr; f = f->parent_) path = f->name_ + ":" + path;
    return path;
}

ObjectKind DataFolder::KindOf(std::string_view name) const {
    for (const auto& v : variables_)
        if (SameName(v->name, name))
            return v->IsNumeric() ? ObjectKind::NumericVariable : ObjectKind::StringVariable;
    for (const auto& c : children_)
        if (SameName(c->name_, name)) return ObjectKind::DataFolder;
    return ObjectKind::None;
}

Variable* DataFolder::FindVariable(std::string_view name) {
    for (auto& v : variables_)
        if (SameName(v->name, name)) return v.get();
    return nullptr;
}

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

}  // namespace standin
