// Every name the plug-in makes from another (a suffix, a number, a standard
// name made from a liberal one) or is handed by a dialog, driven as a user
// reaches it, lands on nothing that exists: each route is run with an
// object of every kind the host and the plug-in keep already holding each
// name the route makes, and afterwards every object that existed holds
// what it held (unless the action was asked to replace exactly it), and the
// route's outputs (its history lines, the window list, the kept macros,
// the name lists) name what was made and nothing else. The routes, the
// names they make and the kinds of objects come from the plug-in's own
// lists: the colour map's suffix, the new objects' name stems, the creating
// keywords and the dialogs that answer a name. CI runs a sample that gives
// every route every kind of object and every kind of name;
// ORVIK_WHOLE_SWEEP=1 runs the whole cross product.
#include "script_host.h"

#include "dalvex_errors.h"
#include "draw_objects.h"
#include "keyword_table.h"
#include "label_items.h"
#include "panel_link.h"
#include "plot_view.h"
#include "text_items.h"

#include <sweep.h>

#include <standin/win32_user.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

// ---- names -----------------------------------------------------------------------------------

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// A name of `length` letters and digits, starting with `first`.
std::string Long(size_t length, char first = 'n') {
    std::string s(1, first);
    while (s.size() < length) s += "abcdefghijklmnopqrstuvwxyz0123456789"[s.size() % 36];
    return s;
}

// The standard name the host's rules make of a text: every other
// character "_", an "X" in front of one that does not start with a letter.
std::string Legalised(const std::string& text) {
    std::string s;
    for (char c : text) s += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) s = "X" + s;
    return s.substr(0, 31);
}

bool Standard(const std::string& name) { return !name.empty() && name.size() <= 31 && Legalised(name) == name; }

// A name the name reader takes (in single quotes when not standard).
bool Legal(const std::string& name) {
    if (name.empty() || name.size() > 31) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == ':' || c == ';') return false;
    return true;
}

// The name as a command writes it.
std::string Quoted(const std::string& name) { return Standard(name) ? name : "'" + name + "'"; }

// The name as a directive's quoted word writes it.
std::string Word(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\r') {
            out += "\\r";
            continue;
        }
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\t') {
            out += "\\t";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// The kinds of names each route is given: lengths about the 31 a name
// holds, a liberal name full of what command text must quote, names that a
// held object bears in another letter case, only up to 31 characters, or
// only in its standard form, and names no object may bear.
struct NameCase {
    const char* label;
    std::string name;
    // How the objects in the way spell each name the route makes.
    enum Held { Same, OtherCase, First31, StandardForm } held;
};

std::vector<NameCase> NameCases() {
    return {
        {"29 characters", Long(29), NameCase::Same},
        {"30 characters", Long(30), NameCase::Same},
        {"31 characters", Long(31), NameCase::Same},
        {"32 characters", Long(32), NameCase::First31},
        {"liberal", "a b\\c%d,(x)", NameCase::Same},
        {"other case", "MiXed", NameCase::OtherCase},
        {"standard form", "a-b", NameCase::StandardForm},
        {"a quote", "a\"b", NameCase::Same},
        {"a semicolon", "a;b", NameCase::Same},
        {"a colon", "a:b", NameCase::Same},
        {"a carriage return", "a\rb", NameCase::Same},
        {"a tab", "a\tb", NameCase::Same},
        {"a control character", "a\x01" "b", NameCase::Same},
        {"delete", "a\x7f" "b", NameCase::Same},
    };
}

// Every control character, for the whole sweep.
std::vector<NameCase> ControlCases() {
    std::vector<NameCase> cases;
    for (int c = 1; c < 0x20; ++c) cases.push_back({"control", std::string("c") + char(c) + "d", NameCase::Same});
    return cases;
}

std::string HeldSpelling(const NameCase& n, const std::string& derived) {
    switch (n.held) {
    case NameCase::OtherCase: return Upper(derived);
    case NameCase::First31: return derived.substr(0, 31);
    case NameCase::StandardForm: return Legalised(derived);
    default: return derived;
    }
}

// ---- what exists -----------------------------------------------------------------------------

// Every object a name can lead to, by kind and name, and what it holds:
// the data folders with their variables and waves (type, sizes and the
// modification stamp, which every write renews), the plot windows with
// their titles, annotations, pictures and drawing objects, and the
// recreation macros the host keeps.
using World = std::map<std::string, std::string>;

void AddFolder(World& world, standin::DataFolder& folder) {
    const std::string path = folder.PlainPath();
    for (const auto& v : folder.Variables())
        world["variable " + path + v->name] = v->text + "|" + std::to_string(v->real);
    for (const auto& w : folder.Waves()) {
        std::string held = std::to_string(w->NumType()) + " " + std::to_string(w->PointCount()) + " stamp " +
                           std::to_string(w->ModificationStamp());
        world["wave " + path + w->Name()] = held;
    }
    for (const auto& child : folder.Children()) {
        world["folder " + path + child->Name()] = "";
        AddFolder(world, *child);
    }
}

// ---- the kinds of objects in the way ---------------------------------------------------------

// The plug-in's creating keywords of drawing objects, by kind, with the
// numbers each takes.
struct ObjectKind {
    int32_t kind;
    int32_t keyword;
    const char* points;
};
const ObjectKind kObjectKinds[] = {
    {dalvex::kObjectLine, dalvex::kKwDrawline, "{1,1,0,5,5,1}"},
    {dalvex::kObjectRect, dalvex::kKwDrawrect, "{1,1,0,5,1,0,5,5,0,1,5,0}"},
    {dalvex::kObjectRoundRect, dalvex::kKwDrawrrect, "{1,1,0,5,1,0,5,5,0,1,5,0}"},
    {dalvex::kObjectOval, dalvex::kKwDrawoval, "{1,1,0,5,1,0,5,5,0,1,5,0}"},
    {dalvex::kObjectTriangle, dalvex::kKwDrawtriangle, "{1,1,0,5,1,0,5,5,0}"},
};

std::string KeywordName(int32_t index) { return dalvex::kKeywordNames[index]; }

// A kind of object that may stand in a name's way: how a script makes it.
struct Blocker {
    std::string label;
    // Lines that make one of the kind named `name`; empty when no object of
    // the kind can bear that name.
    std::function<std::string(const std::string& name)> make;
};

std::vector<Blocker> Blockers() {
    std::vector<Blocker> kinds = {
        {"wave", [](const std::string& n) { return Legal(n) ? "Make/N=2 " + Quoted(n) + " = 7\n" : ""; }},
        {"variable",
         [](const std::string& n) { return Standard(n) ? "Variable/G " + n + " = 7\n" : std::string(); }},
        {"string",
         [](const std::string& n) { return Standard(n) ? "String/G " + n + " = \"s\"\n" : std::string(); }},
        {"data folder", [](const std::string& n) { return Legal(n) ? "NewDataFolder " + Quoted(n) + "\n" : ""; }},
        // Another plot window, made behind the one the routes work on.
        {"window",
         [](const std::string& n) {
             return Legal(n) ? "CreateVelmar/N=" + Quoted(n) + "\nModifyVelmar frontWindow=w\n@idle\n" : "";
         }},
        // A closed window whose recreation macro the host keeps.
        {"kept macro",
         [](const std::string& n) {
             return Legal(n) ? "CreateVelmar/N=" + Quoted(n) + "\nModifyVelmar saveRecreationMacro, quit\n"
                               "ModifyVelmar frontWindow=w\n@idle\n"
                             : "";
         }},
        {"annotation",
         [](const std::string& n) { return Legal(n) ? "ModifyVelmar addAnnotation(" + Quoted(n) + ")=\"t\"\n" : ""; }},
        {"picture",
         [](const std::string& n) { return Legal(n) ? "ModifyVelmar addPicture(" + Quoted(n) + ")=root:png\n" : ""; }},
    };
    for (const ObjectKind& k : kObjectKinds) {
        const std::string keyword = KeywordName(k.keyword);
        const std::string points = k.points;
        kinds.push_back({dalvex::KindPrefix(k.kind), [keyword, points](const std::string& n) {
                             return Legal(n) ? "ModifyVelmar " + keyword + "(" + Quoted(n) + ")=" + points + "\n"
                                             : std::string();
                         }});
    }
    return kinds;
}

// ---- the fixture -----------------------------------------------------------------------------

// One way a name reaches the plug-in: the names it makes of the name given
// (the first ones each makes, before any is changed for an object in the
// way), and how a user runs it.
struct Route {
    std::string label;
    // False: the route is given no name (a new window's or object's name
    // is made from the plug-in's own stem).
    bool takesName;
    std::function<std::vector<std::string>(const std::string& given)> derived;
    // The kinds of objects whose names the route's names must keep clear of
    // (or may replace); objects of the other kinds are in no route's way.
    std::vector<std::string> inTheWay;
};

std::string HostKindOf(const World& world, const std::string& name);
bool Holds(const std::vector<std::string>& names, const std::string& name);
std::vector<std::string> Changed(const World& before, const World& after);
std::vector<std::string> NamesOf(const World& world, const std::string& prefix);

class DerivedNames : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
    }
    void TearDown() override {
        standin::win32::SetKeyDown(VK_MENU, false);
        DalvexScriptHost::TearDown();
        drive_.reset();
    }
    std::unique_ptr<standin::testing::ScratchDrive> drive_;

    // A new experiment with the plot window w of a small matrix, and the
    // bytes of a PNG file (as the host's Copy writes one) in root:png for
    // pictures.
    void FreshExperiment() {
        Script("@new-experiment\nSetDataFolder root:\nMake/N=(8,8)/D m = p*q\n"
               "CreateVelmar/N=w\nModifyVelmar srcWave=m, saveResolution=72\n@idle\n");
        static const std::vector<char> bytes = [] {
            std::ifstream file(std::string(ORVIK_SOURCE_DIR) + "/plotter/window/tests/fixtures/pictures/rgb.png",
                               std::ios::binary);
            return std::vector<char>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        }();
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(Run("Make/B/U/N=" + std::to_string(bytes.size()) + " png"), 0);
        standin::Wave* png = host().RootFolder().FindWave("png");
        ASSERT_NE(png, nullptr);
        for (size_t i = 0; i < bytes.size(); ++i) png->SetPoint(int32_t(i), uint8_t(bytes[i]));
        host().Alerts().clear();
    }

    World Capture() {
        World world;
        AddFolder(world, host().RootFolder());
        for (int32_t i = 0; i < manager().Count(); ++i) {
            PlotWindow* w = manager().WindowAt(i);
            const std::string name = w->settings.name;
            world["window " + name] = TitleOf(w);
            if (w->plotView == nullptr) continue;
            if (w->plotView->textItems != nullptr)
                for (dalvex::TextItemNode* n = w->plotView->textItems->First(); n != nullptr; n = n->next) {
                    std::string held = std::to_string(n->item->kind);
                    if (auto* a = dynamic_cast<dalvex::Annotation*>(n->item); a != nullptr && a->Text() != nullptr)
                        held += std::string(" ") + a->Text();
                    if (auto* p = dynamic_cast<dalvex::PictureItem*>(n->item)) {
                        int32_t count = 0;
                        p->FileBytes(&count);
                        held += " picture of " + std::to_string(count) + " bytes";
                    }
                    world["item #" + std::to_string(i) + "/" + n->item->name] = held;
                }
            if (w->plotView->drawObjects != nullptr)
                for (dalvex::DrawObject* o = w->plotView->drawObjects->First(); o != nullptr; o = o->next)
                    world["object #" + std::to_string(i) + "/" + o->name] = o->SpecText(',');
        }
        for (const auto& [name, text] : host().Windows().recreationMacros) world["macro " + name] = text;
        return world;
    }

    // What a route was asked and what it answered.
    struct Outcome {
        int32_t code = 0;
        World before, after;
        // The objects the route's outputs name as made (world keys).
        std::vector<std::string> named;
        // Objects the route was asked to replace, exactly these (world keys,
        // letter case aside).
        std::vector<std::string> replaceable;
    };

    // Every object that existed holds what it held, except those the route
    // was asked to replace and those its outputs name; every object that is
    // new is one its outputs name, and every one they name exists.
    static void ExpectOnlyWhatWasAskedChanged(const Outcome& o) {
        auto listed = [](const std::vector<std::string>& keys, const std::string& key) {
            return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameName(k, key); });
        };
        for (const auto& [key, held] : o.before) {
            const auto now = o.after.find(key);
            if (now != o.after.end() && now->second == held) continue;
            EXPECT_TRUE(listed(o.replaceable, key) || (listed(o.named, key) && now != o.after.end()))
                << key << (now == o.after.end() ? " is gone" : " changed") << " (code " << o.code << ")";
        }
        for (const auto& [key, held] : o.after)
            if (o.before.count(key) == 0) {
                EXPECT_TRUE(listed(o.named, key)) << key << " was made unnamed";
            }
        for (const std::string& key : o.named) {
            EXPECT_TRUE(std::any_of(o.after.begin(), o.after.end(),
                                    [&](const auto& e) { return SameName(e.first, key); }))
                << "the outputs name " << key << ", which is not there";
        }
    }

    // The history lines since `mark` that begin with `start`: the rest of each.
    std::vector<std::string> HistoryAfter(size_t mark, const std::string& start) {
        std::vector<std::string> found;
        const std::string text = host().HistorySince(mark);
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\r', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            if (line.rfind(start, 0) == 0) found.push_back(line.substr(start.size()));
            at = end + 1;
        }
        return found;
    }


    // The code a 2-D wave export gives for its names, in the order it checks
    // them: a wave of the name without /O, a name too long, a name another
    // kind of object holds.
    static int32_t ExportCode(const World& before, const std::vector<std::string>& made, bool overwrite) {
        for (const std::string& name : made) {
            const std::string kind = HostKindOf(before, name);
            if (kind == "wave" && !overwrite) return dalvex::kErrorWaveExists;
            if (name.size() > 31) return dalvex::kIllegalName;
            if (!kind.empty() && kind != "wave") return dalvex::kNameInUse;
        }
        return 0;
    }

    // The first name of the base followed by 0, 1 ... that no object of the
    // root folder holds.
    static std::string FirstFree(const World& before, const std::string& base) {
        for (int n = 0;; ++n)
            if (HostKindOf(before, base + std::to_string(n)).empty()) return base + std::to_string(n);
    }

    // The route run with the name given, after `setup` put an object in
    // the way, in an experiment of its own.
    void RunCase(const Route& route, const std::string& given, const std::string& setup) {
        FreshExperiment();
        if (HasFatalFailure()) return;
        const std::string& label = route.label;
        const bool closing = label.rfind("the close question", 0) == 0;
        // The window the close question is asked for, behind w.
        if (closing) Script("CreateVelmar/N=c\nModifyVelmar srcWave=m\nModifyVelmar frontWindow=w\n@idle\n");
        Script(setup + "ModifyVelmar frontWindow=w\n@idle\n");
        PlotWindow* w = Window("w");
        ASSERT_NE(w, nullptr);
        const int32_t position = [&] {
            for (int32_t i = 0; i < manager().Count(); ++i)
                if (manager().WindowAt(i) == w) return i;
            return -1;
        }();
        const std::string itemKey = "item #" + std::to_string(position) + "/";
        const std::string objectKey = "object #" + std::to_string(position) + "/";
        Outcome o;
        o.before = Capture();
        const std::vector<std::string> windowsBefore = NamesOf(o.before, "window ");
        const std::vector<std::string> macrosBefore = NamesOf(o.before, "macro ");
        const auto mark = host().HistoryMark();
        const size_t alerts = host().Alerts().size();
        auto alerted = [&] { return host().Alerts().size() > alerts ? host().Alerts().back().code : 0; };
        auto madeWaves = [&] {
            std::vector<std::string> made;
            for (const char* start : {"Surface plot saved as 2-D wave: ", "ColorMap saved as 2-D wave: "})
                for (const std::string& name : HistoryAfter(mark, start)) made.push_back(name);
            return made;
        };
        auto waveKeys = [](const std::vector<std::string>& names) {
            std::vector<std::string> keys;
            for (const std::string& name : names) keys.push_back("wave root:" + name);
            return keys;
        };
        const bool legal = Legal(given);

        if (label.rfind("ExportVelmar", 0) == 0) {
            const bool overwrite = label.find("/O") != std::string::npos;
            const bool skip = label.find("skipCMap") != std::string::npos;
            const std::vector<std::string> derived = route.derived(given);
            const int32_t expected = legal ? ExportCode(o.before, derived, overwrite) : -1;
            o.code = Run(std::string("ExportVelmar") + (overwrite ? "/O" : "") + " destination=0, wave=" +
                         Quoted(given) + (skip ? ", skipCMap" : ""));
            if (legal) {
                EXPECT_EQ(o.code, expected);
            } else {
                EXPECT_NE(o.code, 0) << "the name reader takes no such name";
            }
            o.named = waveKeys(madeWaves());
            if (o.code == 0) {
                EXPECT_EQ(madeWaves(), derived);
            }
            if (overwrite) o.replaceable = waveKeys(derived);
        } else if (label == "the Export Setting dialog" || label == "the Export dialog") {
            const bool numbered = label == "the Export dialog";
            // The name the field will hold, and what each way checks.
            int32_t expected = 0;
            std::vector<std::string> made;
            auto expect = [&](const std::string& taken) {
                if (given.size() > 31) return;  // the dialog refuses it and stays open
                if (!Legal(taken)) {
                    expected = dalvex::kIllegalName;
                    return;
                }
                if (!numbered) {
                    made = {taken, taken + dalvex::kColorMapSuffix};
                    expected = ExportCode(o.before, made, false);
                    return;
                }
                made = {FirstFree(o.before, taken), FirstFree(o.before, taken + dalvex::kColorMapSuffix)};
                for (const std::string& name : made)
                    if (name.size() > 31) expected = dalvex::kIllegalName;
            };
            if (numbered) {
                Script("@answer-dialog 1103 choose 3 0 type 7 " + Word(given) + " click 1\n" +
                       ClickOn("w", dalvex::kControlExportButton));
                o.code = alerted();
            } else {
                Script("@answer-dialog 1104 type 3 " + Word(given) + " click 1\n");
                o.code = Run("ExportVelmar/I destination=0, wave=x0");
            }
            o.after = Capture();
            const std::string taken = w->exportSettings.fileName;
            if (given.size() <= 31) {
                // A control character (a line break, a tab ...) is not
                // taken by a one-line field, and a backspace takes the
                // character before it away: the only changes typing makes.
                std::string typed;
                for (char c : given) {
                    if (c == '\b' && !typed.empty()) typed.pop_back();
                    if (static_cast<unsigned char>(c) >= 0x20) typed += c;
                }
                EXPECT_EQ(taken, typed);
            }
            expect(taken);
            EXPECT_EQ(o.code, expected);
            o.named = waveKeys(madeWaves());
            if (o.code == 0 && given.size() <= 31) {
                EXPECT_EQ(madeWaves(), made);
            }
        } else if (closing) {
            const bool keep = label.find("keep") != std::string::npos;
            const std::string answered = given.substr(0, 31);
            Script(std::string("@answer-close ") + (keep ? "keep " : "replace ") + Word(given) +
                   "\n@close-box c\n@idle\n");
            o.code = alerted();
            o.after = Capture();
            o.replaceable.push_back("window c");
            if (!keep)
                for (const std::string& m : macrosBefore)
                    if (SameName(m, answered)) o.replaceable.push_back("macro " + m);
            std::vector<std::string> kept;
            for (const std::string& key : Changed(o.before, o.after))
                if (key.rfind("macro ", 0) == 0) kept.push_back(key.substr(6));
            for (const std::string& k : kept) o.named.push_back("macro " + k);
            if (!Legal(answered)) {
                EXPECT_EQ(o.code, dalvex::kIllegalName);
                EXPECT_NE(Window("c"), nullptr) << "the window stays open";
                EXPECT_TRUE(kept.empty());
            } else {
                EXPECT_EQ(o.code, 0);
                EXPECT_EQ(Window("c"), nullptr);
                ASSERT_EQ(kept.size(), 1u) << "one macro kept";
                std::vector<std::string> taken;
                for (const std::string& n : windowsBefore)
                    if (n != "c") taken.push_back(n);
                if (keep) taken.insert(taken.end(), macrosBefore.begin(), macrosBefore.end());
                if (!Holds(taken, answered)) {
                    EXPECT_EQ(kept[0], answered);
                } else {
                    EXPECT_FALSE(Holds(taken, kept[0])) << kept[0];
                }
            }
        } else if (label == "CreateVelmar/N=" || label == "CreateVelmar") {
            const bool named = label == "CreateVelmar/N=";
            const std::string wished = named ? given : route.derived(given)[0];
            o.code = Run(named ? "CreateVelmar/N=" + Quoted(given) : std::string("CreateVelmar"));
            o.after = Capture();
            std::vector<std::string> made;
            for (const std::string& n : NamesOf(o.after, "window "))
                if (!Holds(windowsBefore, n)) made.push_back(n);
            for (const std::string& n : made) o.named.push_back("window " + n);
            ASSERT_EQ(made.size(), 1u) << "one window made";
            if (named && !legal) {
                EXPECT_NE(o.code, 0) << "the name reader takes no such name";
            } else {
                EXPECT_EQ(o.code, 0);
                std::vector<std::string> taken = windowsBefore;
                taken.insert(taken.end(), macrosBefore.begin(), macrosBefore.end());
                const bool free = !Holds(taken, wished) && HostKindOf(o.before, wished).empty();
                if (free) {
                    EXPECT_EQ(made[0], wished);
                } else {
                    EXPECT_FALSE(Holds(taken, made[0]) || !HostKindOf(o.before, made[0]).empty())
                        << made[0];
                }
            }
        } else if (label == "name=" || label == "the host's rename") {
            if (label == "name=") {
                o.code = Run("ModifyVelmar name=" + Quoted(given));
            } else {
                // In a block of its own, so that a read past its end is seen.
                std::vector<char> buffer(given.begin(), given.end());
                buffer.push_back('\0');
                o.code = Send(18, {ItemOf(w->Hwnd()), ItemOf(buffer.data())});
            }
            o.after = Capture();
            o.replaceable.push_back("window w");
            const std::string now = w->settings.name;
            o.named.push_back("window " + now);
            std::vector<std::string> others;
            for (const std::string& n : windowsBefore)
                if (n != "w") others.push_back(n);
            if (!legal) {
                // The name reader's code; a window message's code is the
                // plug-in's alone (the host is answered 0).
                if (label == "name=") {
                    EXPECT_NE(o.code, 0);
                }
                EXPECT_EQ(now, "w");
            } else {
                EXPECT_EQ(o.code, 0);
                if (!Holds(others, given)) {
                    EXPECT_EQ(now, given);
                } else {
                    EXPECT_FALSE(Holds(others, now)) << now;
                }
            }
        } else {
            // A creating keyword, named or not.
            const std::string keyword = label.substr(0, label.find_first_of(" ("));
            const bool drawing = keyword.rfind("ADD", 0) != 0;
            const bool picture = keyword == KeywordName(dalvex::kKwAddpicture);
            std::string value;
            int32_t kind = 0;
            for (const ObjectKind& k : kObjectKinds)
                if (KeywordName(k.keyword) == keyword) {
                    value = k.points;
                    kind = k.kind;
                }
            if (!drawing) value = picture ? "root:png" : "\"t\"";
            const bool named = route.takesName;
            const std::string prefix = drawing ? objectKey : itemKey;
            const std::vector<std::string> namespaceBefore = NamesOf(o.before, prefix);
            o.code = Run("ModifyVelmar " + keyword + (named ? "(" + Quoted(given) + ")" : std::string()) + "=" + value);
            o.after = Capture();
            std::vector<std::string> made;
            for (const std::string& key : Changed(o.before, o.after))
                if (key.rfind(prefix, 0) == 0) made.push_back(key.substr(prefix.size()));
            // The keyword's list names what it made.
            const char* listKeyword = drawing ? "lineNameList" : "annotationList";
            std::string listed;
            if (drawing) {
                for (const ObjectKind& k : kObjectKinds)
                    if (k.kind == kind)
                        listed = KeywordName(k.keyword == dalvex::kKwDrawline     ? dalvex::kKwLinenamelist
                                             : k.keyword == dalvex::kKwDrawrect  ? dalvex::kKwRectnamelist
                                             : k.keyword == dalvex::kKwDrawrrect ? dalvex::kKwRrectnamelist
                                             : k.keyword == dalvex::kKwDrawoval  ? dalvex::kKwOvalnamelist
                                                                                 : dalvex::kKwTrianglenamelist);
            } else {
                listed = listKeyword;
            }
            EXPECT_EQ(Run("GetVelmar " + listed), 0);
            const std::string list = StringVariable(drawing ? "S_DrawObjects" : "S_LabelNames");
            for (const std::string& m : made) {
                o.named.push_back(prefix + m);
                EXPECT_NE((";" + list).find(";" + m + ";"), std::string::npos) << m << " is not in " << list;
            }
            if (!named) {
                EXPECT_EQ(o.code, 0);
                ASSERT_EQ(made.size(), 1u);
                const std::string wished = route.derived(given)[0];
                if (!Holds(namespaceBefore, wished)) {
                    EXPECT_EQ(made[0], wished);
                } else {
                    EXPECT_FALSE(Holds(namespaceBefore, made[0])) << made[0];
                }
            } else if (!legal) {
                EXPECT_NE(o.code, 0) << "the name reader takes no such name";
            } else {
                // An object of the name: one of the keyword's own kind (any
                // shape for a shape) is the one it changes; another kind's
                // name is refused.
                std::string holder;
                for (const std::string& n : namespaceBefore)
                    if (SameName(n, given)) holder = n;
                bool same = true;
                if (!holder.empty()) {
                    const std::string held = o.before.at(prefix + holder);
                    if (drawing) {
                        // The object's description starts with the keyword
                        // that makes its kind.
                        int32_t heldKind = 0;
                        for (const ObjectKind& k : kObjectKinds)
                            if (Upper(held).rfind(KeywordName(k.keyword) + "(", 0) == 0) heldKind = k.kind;
                        same = heldKind == kind ||
                               ((heldKind & dalvex::kObjectShapes) != 0 && (kind & dalvex::kObjectShapes) != 0);
                    } else {
                        same = held.rfind(std::to_string(picture ? dalvex::kTextItemPicture : dalvex::kTextItemAnnotation), 0) == 0;
                    }
                    if (same) o.replaceable.push_back(prefix + holder);
                }
                EXPECT_EQ(o.code, same ? 0 : dalvex::kErrorDuplicateName);
            }
        }
        if (o.after.empty()) o.after = Capture();
        ExpectOnlyWhatWasAskedChanged(o);
    }

    // A click at the middle of a control of the window, as "@click NAME X Y".
    std::string ClickOn(const std::string& name, int32_t id) {
        PlotWindow* w = Window(name);
        dalvex::Control* c = w != nullptr && w->rootControl != nullptr ? w->rootControl->FindById(id) : nullptr;
        EXPECT_NE(c, nullptr) << "control " << id;
        if (c == nullptr) return "";
        return "@click " + name + " " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
               std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
    }
};

// ---- the routes -------------------------------------------------------------------------------

// What the root folder held under that name (in any case): "wave",
// "variable" (a number or a string), "folder", or "".
std::string HostKindOf(const World& world, const std::string& name) {
    for (const char* kind : {"wave", "variable", "folder"})
        for (const auto& [key, held] : world)
            if (key.rfind(std::string(kind) + " root:", 0) == 0 &&
                SameName(key.substr(std::strlen(kind) + 6), name))
                return kind;
    return "";
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

// The keys of the world that are new or changed.
std::vector<std::string> Changed(const World& before, const World& after) {
    std::vector<std::string> keys;
    for (const auto& [key, held] : after) {
        const auto was = before.find(key);
        if (was == before.end() || was->second != held) keys.push_back(key);
    }
    return keys;
}

// The names after "PREFIX" of the keys.
std::vector<std::string> NamesOf(const World& world, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& [key, held] : world)
        if (key.rfind(prefix, 0) == 0) names.push_back(key.substr(prefix.size()));
    return names;
}

// Every route given every kind of name, with an object of every kind
// holding each name it makes: nothing that was there changes unless the
// route was asked to replace exactly it, a name no object may bear is
// refused with nothing changed, and what the route's outputs name is what
// it made, under the name given when that was free and under one no object
// of its kind holds when it was not.
TEST_F(DerivedNames, EveryRouteLandsOnNothingThatExists) {
    const std::string mapSuffix = dalvex::kColorMapSuffix;
    const std::vector<std::string> hostKinds = {"wave", "variable", "string", "data folder"};
    std::vector<Route> routes;
    for (int overwrite = 0; overwrite < 2; ++overwrite)
        for (int skip = 0; skip < 2; ++skip)
            routes.push_back({std::string("ExportVelmar") + (overwrite ? "/O" : "") + " wave=" +
                                  (skip ? ", skipCMap" : ""),
                              true,
                              [=](const std::string& b) {
                                  return skip ? std::vector<std::string>{b} : std::vector<std::string>{b, b + mapSuffix};
                              },
                              hostKinds});
    routes.push_back({"the Export Setting dialog", true,
                      [=](const std::string& b) { return std::vector<std::string>{b, b + mapSuffix}; }, hostKinds});
    routes.push_back({"the Export dialog", true,
                      [=](const std::string& b) { return std::vector<std::string>{b + "0", b + mapSuffix + "0"}; },
                      hostKinds});
    const std::vector<std::string> windowKinds = {"window", "kept macro"};
    std::vector<std::string> newWindowKinds = hostKinds;
    newWindowKinds.insert(newWindowKinds.end(), windowKinds.begin(), windowKinds.end());
    for (const char* answer : {"keep", "replace"})
        routes.push_back({std::string("the close question, ") + answer, true,
                          [](const std::string& b) { return std::vector<std::string>{b.substr(0, 31)}; },
                          windowKinds});
    routes.push_back({"CreateVelmar/N=", true, [](const std::string& b) { return std::vector<std::string>{b}; },
                      newWindowKinds});
    routes.push_back({"name=", true, [](const std::string& b) { return std::vector<std::string>{b}; }, windowKinds});
    routes.push_back({"the host's rename", true, [](const std::string& b) { return std::vector<std::string>{b}; },
                      windowKinds});
    routes.push_back({"CreateVelmar", false,
                      [](const std::string&) {
                          return std::vector<std::string>{std::string(dalvex::kDefaultWindowNameStem) + "0"};
                      },
                      newWindowKinds});
    // The creating keywords, named and not.
    struct Creating {
        std::string keyword, value;
        std::string stem;  // a new one's name without one given
        bool drawing;
    };
    std::vector<Creating> creating = {{KeywordName(dalvex::kKwAddannotation), "\"t\"", dalvex::kNewItemNameStem, false},
                                      {KeywordName(dalvex::kKwAddpicture), "root:png", dalvex::kNewItemNameStem, false}};
    for (const ObjectKind& k : kObjectKinds)
        creating.push_back({KeywordName(k.keyword), k.points, dalvex::KindPrefix(k.kind), true});
    std::vector<std::string> itemKinds = {"annotation", "picture"};
    for (const ObjectKind& k : kObjectKinds) itemKinds.push_back(dalvex::KindPrefix(k.kind));
    for (const Creating& c : creating) {
        routes.push_back({c.keyword + " without a name", false,
                          [=](const std::string&) { return std::vector<std::string>{c.stem + "0"}; }, itemKinds});
        routes.push_back({c.keyword + "(name)", true, [](const std::string& b) { return std::vector<std::string>{b}; },
                          itemKinds});
    }

    std::vector<NameCase> names = NameCases();
    if (standin::sweep::WholeSweep()) {
        const std::vector<NameCase> control = ControlCases();
        names.insert(names.end(), control.begin(), control.end());
    }
    const std::vector<Blocker> blockers = Blockers();

    // The cases of a route: a name given, the name made of it that an
    // object of a kind holds (none where no object can bear that name).
    struct Case {
        size_t given, derived, blocker;
    };
    constexpr size_t kNone = SIZE_MAX;
    const bool whole = standin::sweep::WholeSweep();
    size_t index = 0;
    for (size_t r = 0; r < routes.size(); ++r) {
        const Route& route = routes[r];
        const std::vector<NameCase> given = route.takesName ? names : std::vector<NameCase>{{"", "", NameCase::Same}};
        std::vector<Case> cases, unheld;
        for (size_t g = 0; g < given.size(); ++g) {
            const std::vector<std::string> derived = route.derived(given[g].name);
            for (size_t d = 0; d < derived.size(); ++d) {
                const std::string held = HeldSpelling(given[g], derived[d]);
                bool any = false;
                for (size_t b = 0; b < blockers.size(); ++b)
                    if (!blockers[b].make(held).empty()) {
                        cases.push_back({g, d, b});
                        any = true;
                    }
                if (!any && d == 0) unheld.push_back({g, d, kNone});
            }
        }
        // The sample: the names turn over the kinds of objects.
        std::vector<Case> run;
        if (whole) {
            run = cases;
            run.insert(run.end(), unheld.begin(), unheld.end());
        } else {
            // Every kind in the route's way, one kind that is not (turning
            // with the route), and one name no object can bear.
            std::vector<size_t> kinds;
            for (size_t b = 0; b < blockers.size(); ++b)
                if (std::find(route.inTheWay.begin(), route.inTheWay.end(), blockers[b].label) != route.inTheWay.end())
                    kinds.push_back(b);
            for (size_t k = 0; k < blockers.size(); ++k) {
                const size_t b = (r + k) % blockers.size();
                if (std::find(kinds.begin(), kinds.end(), b) == kinds.end()) {
                    kinds.push_back(b);
                    break;
                }
            }
            // The object holds the name made (in its own spelling or
            // case); one more case has it hold only the name's standard
            // form, which is another name.
            for (size_t b : kinds) {
                std::vector<Case> of;
                for (const Case& c : cases)
                    if (c.blocker == b && given[c.given].held != NameCase::StandardForm) of.push_back(c);
                if (!of.empty()) run.push_back(of[(b + r) % of.size()]);
            }
            std::vector<Case> standardForm;
            for (const Case& c : cases)
                if (given[c.given].held == NameCase::StandardForm) standardForm.push_back(c);
            if (!standardForm.empty()) run.push_back(standardForm[r % standardForm.size()]);
            if (!unheld.empty()) run.push_back(unheld[r % unheld.size()]);
        }
        for (const Case& c : run) {
            ++index;
            const NameCase& n = given[c.given];
            const std::string held = HeldSpelling(n, route.derived(n.name)[c.derived]);
            const bool blocked = c.blocker != kNone;
            SCOPED_TRACE(route.label + ", " + n.label + " name " + ::testing::PrintToString(n.name) +
                         (blocked ? ", a " + blockers[c.blocker].label + " named " + ::testing::PrintToString(held)
                                  : std::string(", nothing in the way")));
            RunCase(route, n.name, blocked ? blockers[c.blocker].make(held) : std::string());
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(index, 0u);
    std::printf("%zu cases\n", index);
}

// Windows, annotations, pictures and drawing objects whose names and
// texts hold what command text must quote or escape, and whose names make
// the same standard name or land where other objects are, come back whole
// from a saved experiment: the recreation macro is command text, each
// window's procedure is its own, each picture's wave is its own, and no
// object that was there changes. A window is found by its name in any
// letter case, as the host compares names.
TEST_F(DerivedNames, WindowsAndTheirObjectsComeBackWhateverTheirNamesHold) {
    FreshExperiment();
    ASSERT_FALSE(HasFatalFailure());
    // A second picture, so that pictures of one name in two windows differ.
    {
        std::ifstream file(std::string(ORVIK_SOURCE_DIR) + "/plotter/window/tests/fixtures/pictures/palette.png",
                           std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(Run("Make/B/U/N=" + std::to_string(bytes.size()) + " png2"), 0);
        standin::Wave* png = host().RootFolder().FindWave("png2");
        for (size_t i = 0; i < bytes.size(); ++i) png->SetPoint(int32_t(i), uint8_t(bytes[i]));
    }
    // Every control character, and what a string must escape.
    std::string everything = "\"quoted\" ;semicolon \\back\\slash\\ ";
    for (int c = 1; c < 0x20; ++c) everything += char(c);
    everything += '\x7f';
    std::string literal = "\"";
    for (char c : everything) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\%03o", unsigned(static_cast<unsigned char>(c)));
        literal += c == '"' || c == '\\' ? std::string("\\") + c : c < 0x20 || c == 0x7f ? std::string(hex) : std::string(1, c);
    }
    literal += "\"";
    // Objects in the way of the names the macros make: a wave of the
    // standard name a procedure would take next, a variable and a picture
    // where a picture's wave would go, a wave where a window's folder of
    // pictures would go.
    Script("Make/N=3 a_b_1 = 11\n"
           "NewDataFolder root:Packages\nNewDataFolder root:Packages:Dalvex\n"
           "NewDataFolder root:Packages:Dalvex:'a b'\nVariable/G root:Packages:Dalvex:'a b':Pic = 5\n"
           "Make/N=2 root:Packages:Dalvex:'a-b' = 6\n");
    struct Made {
        std::string name;  // the window's
        double theta;
        const char* picture;  // the bytes' wave
    };
    const std::vector<Made> made = {
        {"a b", 20, "png"},   {"a-b", 25, "png2"}, {"a b 0", 30, "png"},   {"a\\b", 35, "png2"},
        {"%s%n", 40, "png"},  {Long(31), 45, "png2"}, {"m", 50, "png"}, {"p,q(r)=s{t}", 55, "png2"},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        const std::string q = Quoted(m.name);
        // Named by name=, which keeps a name a host object has (the wave m).
        Script("CreateVelmar\nModifyVelmar name=" + q + ", srcWave=root:m, theta=" + std::to_string(int(m.theta)) + "\n");
        ASSERT_NE(Window(m.name), nullptr) << ::testing::PrintToString(Names());
        ASSERT_EQ(Run("ModifyVelmar/T=" + literal + " addAnnotation('n\\1')=" + literal +
                      ", addPicture(Pic)=root:" + m.picture + ", addPicture(Pic0)=root:png, moveAnnotation(Pic0)={9,9}" +
                      ", drawLine('l\\b')={1,1,0,5,5,1}, drawRect('r,1')={1,1,0,5,1,0,5,5,0,1,5,0}"
                      ", drawTriangle('t()')={1,1,0,5,1,0,5,5,0}"),
                  0);
        Script("@idle\n");
    }
    // A closed window kept by its macro.
    Script("CreateVelmar/N='a.b'\nModifyVelmar srcWave=root:m, theta=60\n@idle\n"
           "ModifyVelmar saveRecreationMacro, quit\n");
    // What each window holds, found in any letter case.
    auto holds = [&](const std::string& name) {
        std::string held;
        Script("ModifyVelmar frontWindow=" + Quoted(Upper(name)) + "\n@idle\n");
        PlotWindow* w = Window(name);
        EXPECT_NE(w, nullptr) << name;
        if (w == nullptr) return held;
        EXPECT_EQ(manager().FrontPlotWindow(), w) << "found in another case";
        double theta = 0, phi = 0;
        if (w->plotView->engine != nullptr) w->plotView->engine->GetViewAngles(&theta, &phi);
        held += "theta " + std::to_string(theta) + " title " + TitleOf(w) + "\n";
        for (dalvex::TextItemNode* n = w->plotView->textItems->First(); n != nullptr; n = n->next) {
            held += std::string("item ") + n->item->name + " " + std::to_string(n->item->kind);
            if (auto* a = dynamic_cast<dalvex::Annotation*>(n->item)) held += std::string(" ") + a->Text();
            if (auto* p = dynamic_cast<dalvex::PictureItem*>(n->item)) {
                int32_t count = 0;
                const uint8_t* bytes = p->FileBytes(&count);
                held += " picture " + std::to_string(std::hash<std::string>{}(
                                          std::string(reinterpret_cast<const char*>(bytes), size_t(count))));
            }
            held += "\n";
        }
        for (dalvex::DrawObject* o = w->plotView->drawObjects->First(); o != nullptr; o = o->next)
            held += std::string("object ") + o->SpecText(',') + "\n";
        return held;
    };
    std::vector<std::string> all;
    for (const Made& m : made) all.push_back(m.name);
    all.push_back("a.b");
    std::map<std::string, std::string> before;
    for (const Made& m : made) before[m.name] = holds(m.name);
    // What the objects in the way hold (a reopened experiment's waves are
    // made anew, with new stamps).
    auto outside = [&] {
        std::string held;
        Script("Variable/G heldPic = root:Packages:Dalvex:'a b':Pic\n");
        held += "Pic " + std::to_string(NumberVariable("heldPic"));
        for (const char* path : {"root:a_b_1", "root:Packages:Dalvex:'a-b'"}) {
            auto wave = standin::ResolveObjectPath(host().RootFolder(), path);
            if (!wave) return held + " no " + path;
            standin::Wave* found = wave->first->FindWave(wave->second);
            if (found == nullptr) return held + " no wave " + path;
            for (double v : found->Values()) held += " " + std::to_string(v);
        }
        return held;
    };
    const std::string outsideBefore = outside();
    EXPECT_EQ(outsideBefore, "Pic 5.000000 11.000000 11.000000 11.000000 6.000000 6.000000");
    all.push_back("w");

    ASSERT_EQ(host().SaveExperiment("E:\\names.oxp"), 0);
    // Each macro the host keeps defines a procedure no other defines.
    std::map<std::string, std::string> procedures;  // procedure, window
    for (const auto& [name, text] : host().Windows().recreationMacros) {
        ASSERT_EQ(text.rfind("Window ", 0), 0u) << text;
        const std::string procedure = text.substr(7, text.find('(') - 7);
        EXPECT_TRUE(Standard(procedure)) << procedure;
        EXPECT_TRUE(procedures.emplace(Upper(procedure), name).second)
            << name << " and " << procedures[Upper(procedure)] << " both define " << procedure;
    }
    EXPECT_EQ(procedures.size(), all.size());
    ASSERT_EQ(host().NewExperiment(), 0);
    host().Preferences().clear();
    ASSERT_EQ(host().LoadExperiment("E:\\names.oxp"), 0);
    EXPECT_TRUE(host().Alerts().empty()) << host().Alerts().front().code;
    std::vector<std::string> back = Names();
    std::sort(back.begin(), back.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(back, all);
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(holds(m.name), before[m.name]);
    }
    EXPECT_EQ(outside(), outsideBefore);
    // Each procedure rebuilds its own window, and no other.
    Script("ModifyVelmar frontWindow=" + Quoted(made[0].name) + "\n@idle\n");
    while (manager().Count() > 0) ASSERT_EQ(Run("ModifyVelmar quit"), 0);
    for (const auto& [procedure, window] : procedures) {
        SCOPED_TRACE(procedure);
        ASSERT_EQ(Run(procedure + "()"), 0);
        ASSERT_EQ(manager().Count(), 1);
        EXPECT_EQ(Names()[0], window);
        ASSERT_EQ(Run("ModifyVelmar quit"), 0);
    }
}

}  // namespace
}  // namespace dalvex_test
