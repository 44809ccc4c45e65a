// Names of one load's objects, apart from one another and from its output
// variables.
#include "loaders/load_names.h"

#include <algorithm>

namespace {

constexpr size_t kMaxNumberedWishes = 65536;

// The host's names compare without regard to ASCII letter case.
std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

}  // namespace

bool SameObjectName(std::string_view a, std::string_view b) { return Key(a) == Key(b); }

std::string NumberedName(std::string_view base, std::string_view suffix) {
    const size_t keep = suffix.size() >= kLoadNameLength ? 0 : kLoadNameLength - suffix.size();
    std::string name(base.substr(0, std::min(base.size(), keep)));
    name += suffix;
    if (name.size() > kLoadNameLength) name.resize(kLoadNameLength);
    return name;
}

LoadNames::LoadNames(std::initializer_list<const char*> outputVariables) {
    for (const char* name : outputVariables) Reserve(name);
}

LoadNames::LoadNames(std::span<const char* const> outputVariables) {
    for (const char* name : outputVariables) Reserve(name);
}

void LoadNames::Reserve(std::string_view name) { reserved_.insert(Key(name)); }

bool LoadNames::Taken(std::string_view name) const {
    const std::string key = Key(name);
    return given_.count(key) != 0 || reserved_.count(key) != 0;
}

int32_t LoadNames::Claim(const std::string& wish, const Settle& settle, std::string& name, bool* renamed,
                         int32_t firstNumber) {
    int32_t number = firstNumber;
    return ClaimFrom(true, wish, number, settle, name, renamed);
}

int32_t LoadNames::ClaimNumbered(const std::string& base, int32_t& number, const Settle& settle, std::string& name,
                                 bool* renamed) {
    return ClaimFrom(false, base, number, settle, name, renamed);
}

int32_t LoadNames::ClaimFrom(bool plainFirst, const std::string& base, int32_t& number, const Settle& settle,
                             std::string& name, bool* renamed) {
    if (renamed != nullptr) *renamed = false;
    // Each numbered wish is a name of its own: among one more of them than
    // the names taken, one is free, unless the host holds the others (a
    // settle that passes over the names of existing objects); a host that
    // answers one name whatever is wished must not hold the load forever.
    const size_t attempts = given_.size() + reserved_.size() + kMaxNumberedWishes;
    for (size_t i = 0; i < attempts; ++i) {
        const bool numberedWish = !plainFirst || i > 0;
        const std::string wish = numberedWish ? NumberedName(base, std::to_string(number++)) : base;
        // An output variable's name is passed over before the host is asked:
        // once the variable is there, the host would rename the object to a
        // free name of its own, and a second load would name it otherwise.
        // So is a numbered name that a base of 31 characters ending in
        // digits makes the base itself, a name the user gave and no number.
        if (reserved_.count(Key(wish)) != 0 || (numberedWish && Key(wish) == Key(base))) {
            if (renamed != nullptr) *renamed = true;
            continue;
        }
        std::string settled;
        if (int32_t error = settle(wish, settled)) return error;
        // A name numbered from the start is the base and its number or
        // none: a name the host would give instead (another kind of object
        // holds the numbered one) is passed over for the next number, so
        // that a second load gives the same names.
        const bool strayed = !plainFirst && Key(settled) != Key(wish);
        if (settled.empty() || Taken(settled) || strayed) {
            if (renamed != nullptr) *renamed = true;
            continue;
        }
        given_.insert(Key(settled));
        name = settled;
        return 0;
    }
    return kLoadNameInUse;
}

int32_t KeepWish(const std::string& wish, std::string& name) {
    name = wish;
    return 0;
}
