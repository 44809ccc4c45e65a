/*
 * Reads, checks and prints object names and folder paths in the command language's colon notation.
 * ReadRawPath gathers the segments from a Scanner; ReadObjectName then takes the last one as the
 * object and the rest as its folder, while ReadFolderPath keeps them all as folders. FolderOf
 * settles for both whether a leading root makes the path absolute. The Text methods write the
 * notation back, quoting names through QuoteIfLiberal.
 */
#include "lang/names.h"

#include "lang/lang_errors.h"
#include "lang/scanner.h"

namespace standin::lang {

using orvik::Err;
using orvik::Result;

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

void AppendSteps(std::string& text, const std::vector<FolderStep>& steps) {
    for (const FolderStep& step : steps) {
        if (!step.parent) text += QuoteIfLiberal(step.name);
        text += ':';
    }
}

// The common path reader. `segments` are the names in order; `trailingColon`
// tells whether the last one was followed by ':' (so it is a folder).
struct RawPath {
    bool leadingColon = false;
    std::vector<FolderStep> steps;  // every segment, parents included
    bool trailingColon = false;
};

// Names are taken with NextNameHere, which skips no blanks, so `a: b` ends after the colon. `a::b`
// gives the steps a, parent, b.
Result<RawPath> ReadRawPath(Scanner& s) {
    s.SkipBlanks();
    size_t start = s.Position();
    RawPath path;
    // Leading colons: the first makes the path relative, each further one
    // goes up a folder.
    while (s.Current() == ':') {
        if (path.leadingColon) path.steps.push_back({true, {}});
        path.leadingColon = true;
        s.Seek(s.Position() + 1);
    }
    // Colons alone count as ending in ':', so ReadObjectName refuses `::` while ReadFolderPath
    // takes it as one step up.
    path.trailingColon = path.leadingColon;
    while (true) {
        Token t = s.NextNameHere();
        if (t.kind == TokenKind::Error) {
            s.Seek(start);
            return Err(t.error);
        }
        if (!t.IsName()) break;
        path.steps.push_back({false, t.text});
        path.trailingColon = false;
        if (s.Current() != ':') break;
        s.Seek(s.Position() + 1);
        path.trailingColon = true;
        while (s.Current() == ':') {
            path.steps.push_back({true, {}});
            s.Seek(s.Position() + 1);
        }
    }
    // A lone ':' leaves no steps either, yet it is a path: the current folder.
    if (path.steps.empty() && !path.leadingColon) {
        s.Seek(start);
        return Err(kErrExpectedName);
    }
    return path;
}

// Root means the top folder just where no colon leads: `root:a` is absolute with the step a, while
// `:root:a` goes into a child folder called root.
FolderPath FolderOf(bool leadingColon, std::vector<FolderStep> steps) {
    FolderPath folder;
    if (!leadingColon && !steps.empty() && !steps[0].parent && EqualNoCase(steps[0].name, "root")) {
        folder.absolute = true;
        steps.erase(steps.begin());
    }
    folder.steps = std::move(steps);
    return folder;
}

}  // namespace

std::string FolderPath::Text() const {
    if (!absolute && steps.empty()) return {};
    std::string text = absolute ? "root:" : ":";
    AppendSteps(text, steps);
    return text;
}

std::string ObjectName::Text() const { return folder.Text() + QuoteIfLiberal(name); }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool IsStandardName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || !IsNameStart((unsigned char)name[0])) return false;
    for (char c : name)
        if (!IsNameChar((unsigned char)c)) return false;
    return true;
}

bool IsLegalLiberalName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (char ch : name) {
        // Unsigned, so that bytes from 0x80 up pass the control-character test where char is
        // signed.
        unsigned char c = (unsigned char)ch;
        if (c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == ':' || c == ';') return false;
    }
    return true;
}

// A legal liberal name needs no escaping, since IsLegalLiberalName refuses the quote itself.
std::string QuoteIfLiberal(std::string_view name) {
    if (IsStandardName(name)) return std::string(name);
    return "'" + std::string(name) + "'";
}

Result<ObjectName> ReadObjectName(Scanner& s) {
    size_t start = s.Position();
    Result<RawPath> raw = ReadRawPath(s);
    if (!raw) return Err(raw.error());
    if (raw->trailingColon || raw->steps.empty() || raw->steps.back().parent) {
        s.Seek(start);
        return Err(kErrExpectedName);
    }
    // The name comes off before FolderOf looks at the steps, so a bare `root` is an object of that
    // name in the current folder.
    ObjectName name;
    name.name = raw->steps.back().name;
    raw->steps.pop_back();
    name.folder = FolderOf(raw->leadingColon, std::move(raw->steps));
    return name;
}

Result<FolderPath> ReadFolderPath(Scanner& s) {
    Result<RawPath> raw = ReadRawPath(s);
    if (!raw) return Err(raw.error());
    return FolderOf(raw->leadingColon, std::move(raw->steps));
}

Result<ObjectName> ParseObjectName(std::string_view text) {
    Scanner s(text);
    Result<ObjectName> name = ReadObjectName(s);
    // AtEnd also accepts a trailing `//` comment; other text, as in `w x`, is a syntax error.
    if (name && !s.AtEnd()) return Err(kErrSyntax);
    return name;
}

Result<FolderPath> ParseFolderPath(std::string_view text) {
    Scanner s(text);
    Result<FolderPath> path = ReadFolderPath(s);
    if (path && !s.AtEnd()) return Err(kErrSyntax);
    return path;
}

}  // namespace standin::lang
