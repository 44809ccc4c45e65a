// The number sweep of the plug-in: every place a user gives Dalvex a number
// (a keyword's value, a flag, a panel field, a dialog's field, a field of a
// stored settings block or of the preferences) is given each of the sweep's
// numbers, in a fresh plot window of this one program. What the window then
// shows and keeps is its outcome: the command's result, the recreation
// macro (every setting as it reads back), the panel's number fields and a
// digest of the plot as drawn. From the outcomes:
// - a number never wraps to its low 32 or 16 bits (its outcome, or the
//   picture alone, is that of its low bits and not that of the held
//   number), unless the page says that this one does (the exceptions beside
//   each sweep, each with its page sentence);
// - the window rebuilt from its recreation macro draws and keeps the same:
//   what reads back is what is used;
// - a number refused is refused with a code the page lists;
// - a case that never ends fails with its name (the sweep's watchdog), and
//   a sanitizer's report ends the program, naming the case.
// ORVIK_SWEEP_ENTRY=NAME sweeps only the entries whose names start so, and
// ORVIK_SWEEP_SHOW=1 prints every case's outcome.
#pragma once

#include "script_host.h"

#include "plot_view.h"
#include "text_items.h"
#include "text_edit_control.h"

#include <sweep.h>

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_user.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dalvex_test {

namespace sweep = standin::sweep;

// A place whose number the page says is cut to its low bits: the sweep
// entry (as the sweep names it), the width it is cut to (a number then
// looks wrapped at that width and every wider one), and the sentence of
// plotter/README.md that says so (checked to be there, word for word).
struct WrapException {
    std::string entry;
    int bits;
    const char* sentence;
};

// An exception names an entry, or with a trailing '#' every place of a
// keyword ("TOPRGB#" covers TOPRGB#1 to TOPRGB#3).
inline bool Covers(const WrapException& e, const std::string& entry) {
    if (!e.entry.empty() && e.entry.back() == '#') return entry.rfind(e.entry, 0) == 0;
    return e.entry == entry;
}

// The text of the plug-in's page, its white space made single spaces, so
// that a sentence broken over lines is found whole.
inline std::string PageText() {
    std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/plotter/README.md");
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text;
    bool space = false;
    for (char c : whole.str()) {
        const bool white = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (white && !space && !text.empty()) text += ' ';
        if (!white) text += c;
        space = white;
    }
    return text;
}

// A digest of the window's plot area as it stands on the screen, with the
// colours its pixel values stand for.
std::string PlotPictureDigest(dalvex::PlotWindow* w);

// Each exception's sentence stands on the page.
inline void ExpectSentencesOnPage(const std::vector<WrapException>& exceptions) {
    const std::string page = PageText();
    ASSERT_FALSE(page.empty()) << "plotter/README.md not found";
    for (const WrapException& e : exceptions)
        EXPECT_NE(page.find(e.sentence), std::string::npos)
            << "the page does not say what allows " << e.entry << ": " << e.sentence;
}

// The text with the macro's line ends as line ends.
inline std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\r' ? '\n' : c;
    return out;
}

class NumberSweep : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        started_ = std::chrono::steady_clock::now();
        Start();
        // The sources every case may draw: a Z matrix, three waves of a
        // spiral, and a matrix of X, Y, Z rows.
        ASSERT_EQ(Run("Make/N=(16,12) bump = exp(-((p-8)*(p-8) + (q-6)*(q-6)) / 8)"), 0);
        ASSERT_EQ(Run("Make/N=60 sx = sqrt(p / 60) * cos(p * 2.399963), sy = sqrt(p / 60) * sin(p * 2.399963)"), 0);
        ASSERT_EQ(Run("Make/N=60 sz = cos(3 * sx[p]) * cos(2 * sy[p])"), 0);
        ASSERT_EQ(Run("Make/N=(60,3) rows = (1 - (q != 0)) * sx[p] + (1 - (q != 1)) * sy[p] + (1 - (q != 2)) * sz[p]"), 0);
    }
    void TearDown() override {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        std::printf("[sweep] %zu cases in %.1f s%s\n", cases_, seconds, sweep::WholeSweep() ? " (whole sweep)" : "");
        std::string codes;
        for (int32_t r : results_) codes += " " + std::to_string(r);
        std::printf("[sweep] results:%s\n", codes.c_str());
        // A number is refused with a code the page lists.
        const std::string page = PageText();
        for (int32_t r : results_) {
            if (r == 0) continue;
            const std::string code = std::to_string(r);
            bool listed = false;
            for (size_t at = page.find(code); at != std::string::npos && !listed; at = page.find(code, at + 1)) {
                const char before = at > 0 ? page[at - 1] : ' ', after = page[at + code.size()];
                listed = !std::isdigit(static_cast<unsigned char>(before)) && before != '-' &&
                         !std::isdigit(static_cast<unsigned char>(after));
            }
            EXPECT_TRUE(listed) << "a case answered " << r << ", which the page lists nowhere";
        }
        standin::win32::SetKeyDown(VK_MENU, false);
        standin::win32::SetKeyDown(VK_SHIFT, false);
        ReleaseWindows();
        DalvexHost::TearDown();
    }

    static constexpr const char* kWindow = "sweep";

    // Runs script lines (commands and directives) as orvik-standin does;
    // false, with the runner's report in *failure, when a line failed.
    bool Script(const std::string& text, std::string* failure = nullptr) { return RunScriptLines(text, failure); }

    // A new window "sweep" on the matrix (or on the source the lines set),
    // its automatic update off, from the factory settings: no stored defaults
    // of a window closed before reach it.
    dalvex::PlotWindow* FreshWindow(const std::string& lines = "ModifyVelmar srcWave=bump") {
        CloseWindows();
        host().Preferences().clear();
        EXPECT_EQ(Run(std::string("CreateVelmar/N=") + kWindow), 0);
        // Drawn once, by the case's update, with the tick labels (unless
        // the sweep draws between its steps: the labels' room is measured
        // at the first drawing's view); the plug-in's debug mode, which
        // outlives windows, as a user has it.
        EXPECT_EQ(Run(std::string("ModifyVelmar update=0, debugMode=0, drawTicks=") + (labels_ ? "1" : "0")), 0);
        EXPECT_EQ(host().Execute(lines).code, 0) << lines;
        return Window(kWindow);
    }
    void Idle() {
        standin::win32::PumpMessages();
        Send(2);
    }

    // The window as it reads back and as it draws: its macro, its panel's
    // number fields and a digest of its plot's pixels on the screen.
    std::string ReadBack(dalvex::PlotWindow* w) {
        if (w == nullptr) return "no window";
        std::string text = MacroOf(w);
        // The procedure's name follows the window's; the rest is the window.
        text = text.substr(std::min(text.size(), text.find('\r')));
        text += "\nfields:";
        for (int32_t id = 1; id < 200; ++id)
            if (auto* field = dynamic_cast<dalvex::TextEditControl*>(Control::FindById(w->rootControl, id))) {
                char value[256] = "";
                GetWindowTextA(reinterpret_cast<HWND>(field->editRecord), value, sizeof value);
                text += " " + std::to_string(id) + "=" + AsNumber(value);
            }
        text += "\npicture: " + PlotPictureDigest(w);
        return text;
    }
    // A field's text as the number it reads as ("33.0" and "33" alike), or
    // as it is when it reads as none.
    static std::string AsNumber(const char* text) {
        char* end = nullptr;
        const double number = std::strtod(text, &end);
        if (end == text || *end != '\0') return text;
        return sweep::NumberText(number + 0.0);  // -0 reads as 0
    }
    // The window updated, drawn and read back.
    std::string Settled(int32_t result) {
        results_.insert(result);
        dalvex::PlotWindow* w = Window(kWindow);
        if (w == nullptr) return "result " + std::to_string(result) + ", no window";
        dalvex::SetCurrentWindow(w);
        // A selected annotation is the window's state, not the plot's: the
        // keywords that name one select it, and a window rebuilt from its
        // macro has them all selected.
        if (w->plotView != nullptr && w->plotView->textItems != nullptr) w->plotView->textItems->DeselectAll();
        const int32_t update = Run("ModifyVelmar update");
        // Painted; no idle message, at which a plot set to turn by itself
        // would turn on.
        standin::win32::PumpMessages();
        return "result " + std::to_string(result) + ", update " + std::to_string(update) + "\n" + ReadBack(w);
    }

    // The window closed and made again from its recreation macro: what the
    // new window draws and keeps, for comparison with what the old one did.
    std::string Rebuilt() {
        dalvex::PlotWindow* w = Window(kWindow);
        if (w == nullptr) return "no window";
        const std::string macro = MacroOf(w);
        const std::string procedure = macro.substr(7, macro.find('(') - 7);
        CloseWindows();
        host().Preferences().clear();
        const int32_t made = host().Execute(macro).code;
        const int32_t ran = Run(procedure + "()");
        if (made != 0 || ran != 0) return "rebuilding gave " + std::to_string(made) + ", " + std::to_string(ran);
        return Settled(0);
    }

    // One case: `run` gives the number (as its text) to the place and
    // answers the outcome: a first line with the command's result, then the
    // window as it reads back and draws. Outcomes are kept by text, so that
    // a number met again is not run again. Every place is first given 3,
    // which is no number a truncation makes of the sweep's numbers: a number
    // whose window reads back as after 3 was refused (or held to what was
    // there), and was not wrapped.
    using Place = std::function<std::string(const std::string& number)>;

    struct Entry {
        std::string name;
        Place run;
        // What makes two numbers one case (the value a field holds, which
        // many numbers share); the number's text when not given.
        std::function<std::string(const std::string& number)> key;
        std::map<std::string, std::string> outcomes;
    };

    static std::string KeyOf(const Entry& entry, const std::string& number) {
        return entry.key ? entry.key(number) : number;
    }

    static constexpr const char* kUntouched = "3";

    static std::string PictureOf(const std::string& outcome) {
        const size_t at = outcome.rfind("\npicture: ");
        return at == std::string::npos ? outcome : outcome.substr(at);
    }

    static std::string WindowPart(const std::string& outcome) {
        const size_t line = outcome.find('\n');
        return line == std::string::npos ? outcome : outcome.substr(line + 1);
    }

    std::string OutcomeOf(Entry& entry, const std::string& number) {
        const std::string key = KeyOf(entry, number);
        auto found = entry.outcomes.find(key);
        if (found != entry.outcomes.end()) return found->second;
        const std::string name = entry.name + " = " + number;
        sweep::Watchdog watchdog(name, 300);
        ++cases_;
        std::string outcome = entry.run(number);
        entry.outcomes[key] = outcome;
        lastCase_ = entry.name + " = " + key;
        // ORVIK_SWEEP_SHOW=1 prints every case's outcome.
        if (const char* show = std::getenv("ORVIK_SWEEP_SHOW"); show != nullptr && *show == '1')
            std::printf("[case] %s\n%s\n", name.c_str(), Printable(outcome).c_str());
        return outcome;
    }

    // The sweep's sample for the entry: one number of each class, one past
    // 16 bits among them whatever the entry (the plug-in's settings are as
    // often 16 bits wide as 32, and a field's width shows only in what it
    // keeps).
    static std::vector<sweep::UserNumber> NumbersFor(size_t index, size_t extra) {
        return sweep::NumbersFor(index, extra);
    }

    // Every number of the entry's sample (or all of them): none may look
    // wrapped to 32 or 16 bits unless an exception allows that width. A
    // number that was taken (its window differs from the untouched one) is
    // also taken by the window rebuilt from its recreation macro (unless
    // `rebuild` is false: the place has no window): what reads back is what
    // is used. `kept` tells the numbers the place keeps as they are; the
    // others are not looked at for their low bits.
    void SweepEntry(Entry& entry, size_t index, const std::vector<WrapException>& exceptions, size_t extra,
                    bool rebuild = true, const std::function<bool(double)>& kept = nullptr) {
        // ORVIK_SWEEP_ENTRY=NAME sweeps only the entries whose names start so.
        const char* only = std::getenv("ORVIK_SWEEP_ENTRY");
        if (only != nullptr && entry.name.rfind(only, 0) != 0) return;
        const std::string untouched = WindowPart(OutcomeOf(entry, kUntouched));
        // The sample rebuilds the window of the first number taken; the
        // whole sweep that of every one.
        bool rebuilt = false;
        for (const sweep::UserNumber& number : NumbersFor(index, extra)) {
            SCOPED_TRACE(entry.name + " = " + number.text);
            const std::string outcome = OutcomeOf(entry, number.text);
            if (WindowPart(outcome) == untouched) continue;
            if (rebuild && (!rebuilt || sweep::WholeSweep())) {
                rebuilt = true;
                // The window of this case, made again when another case ran since.
                if (lastCase_ != entry.name + " = " + KeyOf(entry, number.text)) {
                    entry.run(number.text);
                    lastCase_ = entry.name + " = " + KeyOf(entry, number.text);
                }
                const std::string again = Rebuilt();
                EXPECT_EQ(WindowPart(outcome), WindowPart(again))
                    << entry.name << " = " << number.text << ": the window rebuilt from its macro differs";
            }
            // A place that cannot keep the number itself (a float field of a
            // record given 1e300) makes no low bits of it either.
            if (kept && !kept(number.value)) continue;
            for (int bits : {32, 16}) {
                const std::optional<double> wrapped = sweep::WrappedTo(number.value, bits);
                if (!wrapped) continue;
                bool allowed = false;
                for (const WrapException& e : exceptions) allowed = allowed || (Covers(e, entry.name) && e.bits <= bits);
                if (allowed) continue;
                const std::string low = OutcomeOf(entry, sweep::NumberText(*wrapped));
                // The window as a whole, or its picture alone: a number kept
                // as given but drawn as its low bits reads back unwrapped.
                const bool same = low == outcome, drawnSame = PictureOf(low) == PictureOf(outcome);
                if (!same && !drawnSame) continue;
                const double heldValue = sweep::HeldTo(number.value, bits);
                const std::string held = OutcomeOf(entry, sweep::NumberText(heldValue));
                EXPECT_FALSE(sweep::LooksWrapped(outcome, low, held))
                    << entry.name << " = " << number.text << " is taken as its low " << bits << " bits, "
                    << sweep::NumberText(*wrapped) << ":\n" << outcome << "\nheld to "
                    << sweep::NumberText(heldValue) << " it would be:\n" << held;
                if (drawnSame) {
                    EXPECT_FALSE(sweep::LooksWrapped(PictureOf(outcome), PictureOf(low), PictureOf(held)))
                        << entry.name << " = " << number.text << " is drawn as its low " << bits << " bits, "
                        << sweep::NumberText(*wrapped) << ", not as " << sweep::NumberText(heldValue) << ":\n"
                        << outcome;
                }
            }
        }
    }

    using Control = dalvex::Control;
    size_t cases_ = 0;
    std::string lastCase_;
    bool labels_ = true;
    std::set<int32_t> results_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace dalvex_test
