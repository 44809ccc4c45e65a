// Object names and data-folder paths as the command language writes them:
// `w`, `'liberal name'`, `root:data:w`, `:sub:w`, `::w`.
#pragma once

#include <orvik/result.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace standin::lang {

class Scanner;

constexpr size_t kMaxNameLength = 31;

// One step of a folder path: into the child folder `name`, or up to the
// parent.
struct FolderStep {
    bool parent = false;
    std::string name;

    bool operator==(const FolderStep&) const = default;
};

// A data-folder path: from the root folder when absolute, else from the
// current folder. The empty relative path is the current folder.
struct FolderPath {
    bool absolute = false;
    std::vector<FolderStep> steps;

    bool IsCurrent() const { return !absolute && steps.empty(); }
    // "root:a:b:", ":a:", "::", or "" for the current folder.
    std::string Text() const;
    bool operator==(const FolderPath&) const = default;
};

// An object name with the folder it is looked up in.
struct ObjectName {
    FolderPath folder;
    std::string name;

    // The path text followed by the name, quoted when liberal.
    std::string Text() const;
    bool operator==(const ObjectName&) const = default;
};

// ASCII letters compared without case.
bool EqualNoCase(std::string_view a, std::string_view b);

// A letter followed by letters, digits and '_', at most 31 characters.
bool IsStandardName(std::string_view name);
// What a quoted name may hold: 1 to 31 printable characters other than the
// quotes, ':' and ';'.
bool IsLegalLiberalName(std::string_view name);
// The name as command text writes it: quoted unless standard.
std::string QuoteIfLiberal(std::string_view name);

// Reads a path with an object name at its end (`root:data:w`, `w`) from the
// scanner's position after blanks; no blanks inside. 59 when no name is
// there (nothing consumed); a path that ends in ':' gives 59 too.
orvik::Result<ObjectName> ReadObjectName(Scanner& scanner);
// Reads a data-folder path (`root:`, `root:data`, `:sub:`, `::`, `sub`); the
// last name is a folder too. 59 when no path is there.
orvik::Result<FolderPath> ReadFolderPath(Scanner& scanner);

// The same readers over a whole text (blanks around it allowed).
orvik::Result<ObjectName> ParseObjectName(std::string_view text);
orvik::Result<FolderPath> ParseFolderPath(std::string_view text);

}  // namespace standin::lang
