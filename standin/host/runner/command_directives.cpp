// Host commands in scripts, and the directives around them: drives and
// symbolic paths, menus, idle time, dumps of the object store and the
// expectations about variables, waves and recorded commands.
#include "failure_causes.h"
#include "script.h"

#include <standin/win32.h>
#include <standin/window_activations.h>

#include <orvik/host_record.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace standin {

namespace {

bool IsRunning(const Plugin& p) { return p.HasEntry() && p.startupResult == 0; }

// A number as the language prints it: "%g", with NaN and Inf spelled so.
std::string FormatNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The plug-in whose operation the statement starts with, or null.
Plugin* OperationOwner(Host& host, const std::string& statement) {
    size_t begin = statement.find_first_not_of(" \t");
    if (begin == std::string::npos) return nullptr;
    size_t end = begin;
    while (end < statement.size() && (std::isalnum(uint8_t(statement[end])) || statement[end] == '_')) ++end;
    std::string word = statement.substr(begin, end - begin);
    for (Plugin* p : host.Plugins())
        for (const auto& op : p->operations)
            if (SameName(op.name, word)) return p;
    return nullptr;
}

// The plug-in whose operation a statement runs, for the text of its error.
Plugin* OwnerOf(Host& host, const std::string& statement) {
    if (Plugin* p = OperationOwner(host, statement)) return p;
    // Else the first plug-in function the statement calls.
    for (size_t at = 0; at < statement.size();) {
        if (!std::isalpha(uint8_t(statement[at])) && statement[at] != '_') {
            ++at;
            continue;
        }
        size_t stop = at;
        while (stop < statement.size() && (std::isalnum(uint8_t(statement[stop])) || statement[stop] == '_')) ++stop;
        std::string name = statement.substr(at, stop - at);
        for (Plugin* p : host.Plugins())
            for (const auto& f : p->functions)
                if (SameName(f.name, name)) return p;
        at = stop;
    }
    return nullptr;
}

const char* TypeName(int32_t numType) {
    switch (numType & ~num_type::kComplex) {
    case num_type::kText: return "text";
    case num_type::kFloat32: return "float32";
    case num_type::kFloat64: return "float64";
    case num_type::kInt8: return "int8";
    case num_type::kInt16: return "int16";
    case num_type::kInt32: return "int32";
    case num_type::kUInt8: return "uint8";
    case num_type::kUInt16: return "uint16";
    case num_type::kUInt32: return "uint32";
    default: return "unknown";
    }
}

std::string Quoted(const std::string& text) { return '"' + Printable(text) + '"'; }

// A complex number as the dumps show it: "(real, imaginary)".
std::string ComplexText(double real, double imaginary) {
    return "(" + FormatNumber(real) + ", " + FormatNumber(imaginary) + ")";
}

std::string VariableText(const Variable& v) {
    switch (v.type) {
    case Variable::Type::String: return Quoted(v.text);
    case Variable::Type::Complex: return ComplexText(v.real, v.imaginary);
    default: return FormatNumber(v.real);
    }
}

// Wave values as the dumps show them: at most this many.
constexpr int32_t kDumpedPoints = 64;

std::string WaveText(const Wave& w) {
    std::string text = std::string(TypeName(w.NumType())) + (w.IsComplex() ? " complex" : "") + ", ";
    WaveSizes sizes = w.Sizes();
    for (int d = 0; d < w.DimensionCount(); ++d) text += (d ? "x" : "") + std::to_string(sizes[size_t(d)]);
    text += ") = {";
    for (int32_t i = 0; i < w.PointCount() && i < kDumpedPoints; ++i) {
        if (i) text += ", ";
        if (w.IsText()) text += Quoted(w.Text(i));
        else if (w.IsComplex()) text += ComplexText(w.Real(i), w.Imaginary(i));
        else text += FormatNumber(w.Real(i));
    }
    if (w.PointCount() > kDumpedPoints) text += ", ...";
    return "(" + text + "}";
}

// A wave's scaling as the dumps show it: each dimension's start (the value
// of its first index), delta and units, then the data's units and full
// scale where set:
// x: start 0, delta 1; y: start 10, delta -0.5, units "mm"; data: units "V", full scale -5 to 5
std::string ScalingText(const Wave& w) {
    static const char kDimensionNames[] = "xyzt";
    std::string text;
    for (int d = 0; d < w.DimensionCount(); ++d) {
        if (d) text += "; ";
        text += std::string(1, kDimensionNames[d]) + ": start " + FormatNumber(w.Offset(d)) + ", delta " +
                FormatNumber(w.Delta(d));
        if (const std::string units = w.Units(d); !units.empty()) text += ", units " + Quoted(units);
    }
    std::vector<std::string> data;
    if (const std::string units = w.Units(-1); !units.empty()) data.push_back("units " + Quoted(units));
    if (w.FullScaleBottom() != 0 || w.FullScaleTop() != 0)
        data.push_back("full scale " + FormatNumber(w.FullScaleBottom()) + " to " + FormatNumber(w.FullScaleTop()));
    for (size_t i = 0; i < data.size(); ++i) text += (i ? ", " : "; data: ") + data[i];
    return text;
}

void DumpFolder(std::ostream& out, DataFolder& folder, bool variables, bool waves) {
    if (variables)
        for (const auto& v : folder.Variables()) out << folder.Path() << v->name << " = " << VariableText(*v) << "\n";
    if (waves)
        for (const auto& w : folder.Waves())
            out << folder.Path() << w->Name() << " " << WaveText(*w) << "\n  " << ScalingText(*w) << "\n";
    for (const auto& child : folder.Children()) DumpFolder(out, *child, variables, waves);
}

// Two numbers agree when they print alike.
bool SameNumber(double a, double b) { return FormatNumber(a) == FormatNumber(b); }

HostMenu* MenuNamed(Host& host, const std::string& word) {
    long id;
    // Menu ids are 16 bits: a larger number names no menu.
    if (ParseInt(word, id)) return id >= INT16_MIN && id <= INT16_MAX ? host.Menus().Find(int16_t(id)) : nullptr;
    return host.Menus().FindByTitle(word);
}

// An item by its number or its exact text; 0 when there is none.
int32_t ItemNamed(HostMenu& menu, const std::string& word) {
    long n;
    if (ParseInt(word, n)) return n >= 1 && n <= menu.Count() ? int32_t(n) : 0;
    for (int32_t i = 1; i <= menu.Count(); ++i)
        if (menu.Item(i)->text == word) return i;
    return 0;
}

void DumpMenu(std::ostream& out, const HostMenu& menu) {
    out << "menu " << menu.id << " \"" << menu.title << "\"";
    if (menu.plugin) out << " (" << menu.plugin->name << " MENU " << menu.resourceID << ")";
    if (!menu.enabled) out << " disabled";
    out << "\n";
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const HostMenuItem& item = menu.items[i];
        out << "  " << i + 1 << " ";
        if (item.separator) out << "----";
        else out << (item.enabled ? "" : "(disabled) ") << (item.checked ? "(checked) " : "") << item.text;
        if (item.submenu) out << " -> menu " << item.submenu->id;
        if (item.plugin && item.plugin != menu.plugin) out << " [" << item.plugin->name << "]";
        out << "\n";
    }
}

// Every wave of the experiment by its path, with its modification stamp,
// folder by folder in the order made.
using WaveStamps = std::vector<std::pair<std::string, int32_t>>;

void CollectStamps(const DataFolder& folder, WaveStamps& stamps) {
    for (const auto& w : folder.Waves()) stamps.emplace_back(folder.Path() + w->Name(), w->ModificationStamp());
    for (const auto& child : folder.Children()) CollectStamps(*child, stamps);
}

// A wave as the report of a command names it: its path below the root, its
// type and sizes.
std::string WaveSummary(const std::string& path) {
    std::string name = path.rfind("root:", 0) == 0 ? path.substr(5) : path;
    Wave* wave = LookUpWave(path);
    if (wave == nullptr) return name;
    std::string text = name + " (" + TypeName(wave->NumType()) + (wave->IsComplex() ? " complex" : "") + " ";
    WaveSizes sizes = wave->Sizes();
    for (int d = 0; d < wave->DimensionCount(); ++d) text += (d ? "x" : "") + std::to_string(sizes[size_t(d)]);
    return text + ")";
}

// The waves a command made, and those it changed, on one line each; a long
// list names its first few.
void ReportWaves(std::ostream& out, const WaveStamps& before, const WaveStamps& after) {
    constexpr size_t kListed = 6;
    std::map<std::string, int32_t> known(before.begin(), before.end());
    std::vector<std::string> made, changed;
    for (const auto& [path, stamp] : after) {
        auto old = known.find(path);
        if (old == known.end()) made.push_back(path);
        else if (old->second != stamp) changed.push_back(path);
    }
    auto list = [&](const char* what, const std::vector<std::string>& paths) {
        if (paths.empty()) return;
        out << "  " << what << ": ";
        for (size_t i = 0; i < paths.size() && i < kListed; ++i) out << (i ? ", " : "") << WaveSummary(paths[i]);
        if (paths.size() > kListed) out << " and " << paths.size() - kListed << " more";
        out << "\n";
    };
    list(made.size() == 1 ? "wave made" : "waves made", made);
    list(changed.size() == 1 ? "wave changed" : "waves changed", changed);
}

}  // namespace

std::string ScriptRunner::RunCommand(const std::string& line) {
    // A block of lines is echoed line by line.
    for (size_t start = 0, end; start <= line.size(); start = end + 1) {
        end = std::min(line.find('\n', start), line.size());
        out_ << "> " << line.substr(start, end - start) << "\n";
    }
    WaveStamps before;
    CollectStamps(host().RootFolder(), before);
    const uint64_t requestsBefore = host().RequestsLogged();
    CommandOutcome outcome = host().Execute(line);
    lastResult = outcome.code;
    lastPlugin = OwnerOf(host(), outcome.code ? outcome.statement : line);
    // What a plug-in's operation (a load, most often) made of the waves; the
    // host's own operations and function calls say nothing.
    if (OperationOwner(host(), line) != nullptr) {
        WaveStamps after;
        CollectStamps(host().RootFolder(), after);
        ReportWaves(out_, before, after);
    }
    ReportUnansweredDialogs(line);
    if (outcome.code == 0) return {};
    // A cancel has no text of the host's; say what it means.
    std::string text = outcome.code == -1 ? "cancelled" : host().ErrorText(lastPlugin, outcome.code);
    std::string failure = "error " + std::to_string(outcome.code) + (text.empty() ? "" : ": " + text);
    // Printed when the next line shows whether the script expects it.
    pendingReport_ = failure;
    pendingCause_ = FailureCause(host(), pluginDirectories_, outcome.statement.empty() ? line : outcome.statement,
                                 outcome.code, requestsBefore, lastPlugin);
    if (outcome.statement != line) failure += " (in \"" + outcome.statement + "\")";
    if (!pendingCause_.empty()) failure += "\n  " + pendingCause_;
    return "the command failed with " + failure;
}

void ScriptRunner::RegisterCommandDirectives() {
    directives_["map-drive"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3 || w[1].size() != 1 || !std::isalpha(uint8_t(w[1][0])))
            return "usage: @map-drive LETTER DIRECTORY";
        std::string directory = s.ScriptRelative(w[2]);
        if (!std::filesystem::is_directory(directory)) return "no directory " + directory;
        win32::MapDrive(w[1][0], directory);
        return {};
    };
    directives_["path"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @path NAME DIRECTORY";
        if (int32_t error = s.host().Files().AddSymbolicPath(w[1], w[2], true)) {
            std::string cause = UnmappedDriveCause(w[2]);
            return "symbolic path " + w[1] + ": error " + std::to_string(error) + " " +
                   s.host().ErrorText(nullptr, error) + (cause.empty() ? "" : "\n  " + cause);
        }
        return {};
    };
    directives_["function-path"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() == 2 && w[1] == "auto") s.host().SetFunctionCallPath(FunctionCallPath::Auto);
        else if (w.size() == 2 && w[1] == "message") s.host().SetFunctionCallPath(FunctionCallPath::MessageOnly);
        else return "usage: @function-path auto|message";
        return {};
    };
    directives_["idle"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        long count = 1;
        if (w.size() > 2 || (w.size() == 2 && (!ParseInt(w[1], count) || count < 0))) return "usage: @idle [COUNT]";
        // Each round is a turn of the host's main loop that finds no input:
        // the messages waiting in the queue are dispatched first (windows
        // waiting to be painted get WM_PAINT), then the plug-ins idle.
        for (long i = 0; i < count; ++i) {
            win32::PumpMessages();
            SendWindowActivations(s.host());
            for (Plugin* p : s.host().Plugins())
                if (IsRunning(*p)) s.host().Send(*p, MessageIdle);
        }
        return {};
    };
    directives_["menus"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @menus";
        s.host().PrepareMenus();
        for (HostMenu* menu : s.host().Menus().Installed()) DumpMenu(s.out(), *menu);
        return {};
    };
    directives_["menu"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() < 3) return "usage: @menu MENU ITEM [SUBITEM...]";
        // The menus as the user sees them once the plug-ins have set their
        // items' texts and states: an item is found by the text it has then.
        s.host().PrepareMenus();
        HostMenu* menu = MenuNamed(s.host(), w[1]);
        if (menu == nullptr) return "no menu " + w[1];
        int32_t item = 0;
        for (size_t k = 2; k < w.size(); ++k) {
            item = ItemNamed(*menu, w[k]);
            if (item == 0) return "menu " + std::to_string(menu->id) + " has no item " + w[k];
            if (k + 1 < w.size()) {
                menu = menu->Item(item)->submenu;
                if (menu == nullptr) return "item " + w[k] + " has no submenu";
            }
        }
        int16_t id = menu->id;
        MenuChoice choice = s.host().ChooseMenuItem(id, item, true);
        switch (choice.outcome) {
        case MenuChoice::Sent:
            s.lastPlugin = choice.plugin;
            s.lastResult = choice.result;
            s.out() << "[" << choice.plugin->name << "] menu " << id << " item " << item << " result "
                    << choice.result << "\n";
            // An error the host would show fails the line, as a command's
            // does, unless the next line expects it; -1 is the user's cancel
            // of the dialog the item opened, which the host shows nothing for.
            if (choice.result != 0 && choice.result != -1) {
                std::string text = s.host().ErrorText(choice.plugin, choice.result);
                s.DeferFailure("the menu item failed with error " + std::to_string(choice.result) +
                               (text.empty() ? "" : ": " + text));
            }
            return {};
        case MenuChoice::HostItem:
            s.out() << "menu " << id << " item " << item << ": an item of the host's own\n";
            return {};
        case MenuChoice::Disabled: return "menu " + std::to_string(id) + " item " + std::to_string(item) + " is disabled";
        case MenuChoice::NoSuchItem: break;
        }
        return "menu " + std::to_string(id) + " has no item " + std::to_string(item);
    };
    directives_["dump-variables"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        DumpFolder(s.out(), s.host().RootFolder(), true, false);
        return {};
    };
    directives_["dump-waves"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        DumpFolder(s.out(), s.host().RootFolder(), false, true);
        return {};
    };
    directives_["dump-history"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        if (uint64_t dropped = s.host().HistoryLinesDropped())
            s.out() << "| (" << dropped << " earlier lines not kept)\n";
        for (const std::string& line : s.host().HistoryLines()) s.out() << "| " << line << "\n";
        return {};
    };
    directives_["dump-commands"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        for (const std::string& command : s.host().WindowCommands()) s.out() << "| " << command << "\n";
        return {};
    };
    directives_["expect-variable"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @expect-variable NAME VALUE";
        auto target = ResolveObjectPath(s.host().CurrentFolder(), w[1]);
        Variable* v = target ? target->first->FindVariable(target->second) : nullptr;
        if (v == nullptr) return "no variable " + w[1];
        if (v->type == Variable::Type::String) {
            if (v->text != w[2]) return Expected(w[1], Quoted(w[2]), Quoted(v->text));
            return {};
        }
        double want;
        if (!ParseNumber(w[2], want)) return "not a number: " + w[2];
        if (!SameNumber(v->real, want)) return Expected(w[1], w[2], FormatNumber(v->real));
        return {};
    };
    directives_["expect-wave"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() < 2) return "usage: @expect-wave NAME [VALUE...]";
        Wave* wave = LookUpWave(w[1]);
        if (wave == nullptr) return "no wave " + w[1];
        std::string got = WaveText(*wave);
        size_t count = w.size() - 2;
        bool same = size_t(wave->PointCount()) == count;
        for (size_t i = 0; same && i < count; ++i) {
            double want;
            if (wave->IsText()) same = wave->Text(int32_t(i)) == w[2 + i];
            else if (!ParseNumber(w[2 + i], want)) return "not a number: " + w[2 + i];
            else same = SameNumber(wave->Real(int32_t(i)), want);
        }
        if (!same) return "wave " + w[1] + " holds " + got;
        return {};
    };
    directives_["expect-command"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @expect-command \"TEXT\"";
        for (const std::string& command : s.host().WindowCommands())
            if (command == w[1]) return {};
        return "no command \"" + Printable(w[1]) + "\" was recorded";
    };
}

}  // namespace standin
