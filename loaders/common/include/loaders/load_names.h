// The names one load gives the waves and variables it makes, and the names
// of the variables it reports in. The host takes names without regard to
// letter case and cuts a long name to 31 characters, and the names a file
// gives are made legal before use, so two objects of one file may wish
// names the host takes for one: made one after the other, the second would
// replace the first (with overwrite), and a report would replace an object
// the file gave, or find its name held. Every name a loader gives an object
// of the file goes through Claim, which gives each object a name no other
// object of the load and no output variable has.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

// Object names hold at most this many characters.
constexpr size_t kLoadNameLength = 31;
// The host's "Name already in use".
constexpr int32_t kLoadNameInUse = 730;

// The variables SetLoadVariables sets, which every loader that calls it
// reports in.
inline constexpr const char* kLoadVariableNames[] = {"S_path", "S_fileName", "S_waveNames", "V_flag"};

// Whether the host takes the two names for one: ASCII letter case is not
// told apart.
bool SameObjectName(std::string_view a, std::string_view b);

// The base followed by the suffix, the base shortened so that the whole
// holds 31 characters: names numbered from one base stay apart.
std::string NumberedName(std::string_view base, std::string_view suffix);

class LoadNames {
public:
    LoadNames() = default;
    explicit LoadNames(std::initializer_list<const char*> outputVariables);
    explicit LoadNames(std::span<const char* const> outputVariables);

    // Reserves an output variable's name, which no object of the file takes.
    void Reserve(std::string_view name);
    // Forgets the names the load gave (a new load); the reserved stay.
    void Clear() { given_.clear(); }
    // Whether an object of this load or an output variable has the name,
    // letter case ignored.
    bool Taken(std::string_view name) const;

    // Turns a wished name into the name the host would give the object:
    // legal, and free or to be overwritten as the loader makes its objects;
    // 0 or the host's code. An empty name passes the wish over, for a
    // loader that keeps a name for something else.
    using Settle = std::function<int32_t(const std::string& wish, std::string& name)>;

    // The name of a new object: the first of the wish, then the wish
    // followed by `firstNumber`, the number after it, ... (NumberedName),
    // that `settle` turns into a name the load has not taken; it is taken
    // from then on. `renamed` tells that a number had to be added, which the
    // loader says in its history as it says the host's own renames. 0, the
    // code of `settle`, or kLoadNameInUse when no number helps.
    int32_t Claim(const std::string& wish, const Settle& settle, std::string& name, bool* renamed = nullptr,
                  int32_t firstNumber = 0);
    // The same for a name numbered from the start: the base followed by
    // `number`, then by the numbers after it; `number` is left after the one
    // used. A number whose name `settle` turns into another (the host's own
    // for a name another kind of object holds) is passed over, as is one
    // whose name is the base itself (a base of 31 characters ending in
    // digits), so that a second load gives the same names.
    int32_t ClaimNumbered(const std::string& base, int32_t& number, const Settle& settle, std::string& name,
                          bool* renamed = nullptr);

private:
    int32_t ClaimFrom(bool plainFirst, const std::string& base, int32_t& number, const Settle& settle,
                      std::string& name, bool* renamed);

    std::unordered_set<std::string> reserved_;
    std::unordered_set<std::string> given_;
};

// A Settle that keeps the wish as it is, for loaders whose host takes the
// name as given (or refuses it).
int32_t KeepWish(const std::string& wish, std::string& name);
