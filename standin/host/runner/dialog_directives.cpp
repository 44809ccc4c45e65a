// Directives that answer what a plug-in asks the user: the steps of the next
// dialog of a template, the item of the next popup menu; and those that show
// and check the command text plug-ins hand to the host.
#include "script.h"

#include <standin/win32.h>

#include <cctype>
#include <climits>
#include <optional>
#include <strings.h>

namespace standin {

namespace {

using win32::DialogAction;
using win32::TemplateItem;
using win32::TemplateRef;

// A word of a directive line, and whether it was written in quotes: an item
// of a list is chosen by its text only when the text is quoted, so that an
// item whose text is a number ("16") is not taken for an index.
struct Word {
    std::string text;
    bool quoted = false;
};

// Finds where each word starts and ends, only to see whether it opens with a quote, and leaves
// escapes to SplitWords. The line @answer-popup "16" gives two words, the second with text 16 and
// quoted set. On failure the result is empty and error is filled, so callers test error before
// they count words.
std::vector<Word> SplitMarkedWords(const std::string& line, std::string& error) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(uint8_t(line[i]))) {
            ++i;
            continue;
        }
        // One word at a time through the runner's own splitter, which knows
        // the escapes.
        size_t end = i;
        bool quoted = line[i] == '"';
        if (quoted) {
            // Past the opening quote, a backslash takes the next character along, so an escaped
            // quote does not end the word. A backslash that is the line's last character counts
            // alone, which keeps end from passing line.size().
            ++end;
            while (end < line.size() && line[end] != '"') end += (line[end] == '\\' && end + 1 < line.size()) ? 2 : 1;
            if (end < line.size()) ++end;
        } else {
            while (end < line.size() && !std::isspace(uint8_t(line[end]))) ++end;
        }
        // The slice still has its quotes, since SplitWords needs them to keep spaces inside one
        // word. An empty result is stored as an empty word rather than dropped, so the word counts
        // checked by the directives stay right.
        std::vector<std::string> one = SplitWords(line.substr(i, end - i), error);
        if (!error.empty()) return {};
        words.push_back({one.empty() ? std::string() : one.front(), quoted});
        i = end;
    }
    return words;
}

// A whole number within [low, high].
std::optional<long> NumberIn(const Word& w, long low, long high) {
    long value;
    // The order matters: a quoted word is refused before parsing, and value is read only once
    // ParseInt has filled it.
    if (w.quoted || !ParseInt(w.text, value) || value < low || value > high) return std::nullopt;
    return value;
}

// The template's items in the first loaded plug-in that has it, or the
// reason there are none.
std::optional<std::vector<TemplateItem>> FindTemplate(Host& host, const TemplateRef& ref, std::string& owner,
                                                      std::string& problem) {
    // The first match wins, in the order of Plugins(). The owner is set only on success and the
    // problem only on failure. A template with no items still counts as found, because the
    // optional is tested and not the list.
    for (Plugin* p : host.Plugins()) {
        if (auto items = win32::DialogTemplateItems(p->module, ref)) {
            owner = p->name;
            return items;
        }
    }
    problem = "no loaded plug-in has the dialog template " + ref.describe();
    return std::nullopt;
}

// What each action needs of the control it names: its class (without case).
bool ClassIs(const TemplateItem& item, const char* name) {
    return strcasecmp(item.className.c_str(), name) == 0;
}

bool KnownClass(const TemplateItem& item) {
    // ScrollBar is listed although no action in Suits accepts it: being known, it has every action
    // refused there instead of being left to the dialog.
    for (const char* name : {"Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar"})
        if (ClassIs(item, name)) return true;
    return false;
}

// The kinds of control each action works on; a class the layer does not
// know is left to the dialog.
bool Suits(const std::string& action, const TemplateItem& item) {
    if (!KnownClass(item)) return true;
    if (action == "click") return ClassIs(item, "Button") || ClassIs(item, "Static");
    if (action == "type") return ClassIs(item, "Edit") || ClassIs(item, "ComboBox");
    if (action == "choose") return ClassIs(item, "ComboBox");
    if (action == "list") return ClassIs(item, "ListBox");
    return false;
}

constexpr char kAnswerDialogUsage[] =
    "usage: @answer-dialog TEMPLATE-ID ACTION... (click ID | type ID \"TEXT\" | choose ID INDEX|\"TEXT\" | "
    "list ID INDEX|\"TEXT\" | close)";

// Reads the line again with SplitMarkedWords, because the words handed to a directive do not tell
// which were quoted. All actions are checked against the template before the single AnswerDialog
// call at the end, so a mistake in a late action leaves no half answer behind. An empty return
// means success, other text is the error.
std::string AnswerDialogDirective(ScriptRunner& s) {
    std::string error;
    std::vector<Word> w = SplitMarkedWords(s.CurrentLine(), error);
    if (!error.empty()) return error;
    if (w.size() < 3) return kAnswerDialogUsage;

    // The template: a number from 1 to 65535, or a name.
    TemplateRef ref;
    // A number out of range must not slip through as a name: 70000 fails NumberIn, then starts
    // with a digit and is refused. The same goes for a quoted "101", and for words that start with
    // a minus sign.
    if (std::optional<long> id = NumberIn(w[1], 1, 0xFFFF)) {
        ref = TemplateRef(int(*id));
    } else if (!w[1].text.empty() && !std::isdigit(uint8_t(w[1].text[0])) && w[1].text[0] != '-') {
        ref = TemplateRef(w[1].text);
    } else {
        return "bad dialog template " + w[1].text + ": a number from 1 to 65535 or a name";
    }
    std::string owner, problem;
    std::optional<std::vector<TemplateItem>> items = FindTemplate(s.host(), ref, owner, problem);
    if (!items) return problem;
    // The pointer returned leads into items, which must stay unchanged while the actions are read.
    // If two items share an id, the first is taken.
    auto itemWithId = [&](long id) -> const TemplateItem* {
        for (const TemplateItem& item : *items)
            if (item.id == id) return &item;
        return nullptr;
    };

    std::vector<DialogAction> actions;
    size_t k = 2;
    while (k < w.size()) {
        // A quoted word is turned into an empty one, which matches no action, so "close" in quotes
        // is refused.
        const std::string action = w[k].quoted ? std::string() : w[k].text;
        if (action == "close") {
            actions.push_back(DialogAction::CloseBox());
            ++k;
            continue;
        }
        // The number of words the action takes, its own included; 0 marks an unknown action. It is
        // also the step to the next action at the end of the loop.
        size_t wanted = action == "click" ? 2 : (action == "type" || action == "choose" || action == "list") ? 3 : 0;
        if (wanted == 0) return "bad dialog action \"" + w[k].text + "\": click, type, choose, list or close";
        // Guards the reads of w[k + 1] and w[k + 2] below. For @answer-dialog 100 click, k is 2
        // and wanted is 2, and 4 is more than the 3 words there are.
        if (k + wanted > w.size()) return "@answer-dialog " + action + " needs " + (wanted == 2 ? "ID" : action == "type" ? "ID \"TEXT\"" : "ID INDEX|\"TEXT\"");
        std::optional<long> id = NumberIn(w[k + 1], 0, 0xFFFF);
        if (!id) return "bad item id " + w[k + 1].text + " for " + action;
        const TemplateItem* item = itemWithId(*id);
        if (item == nullptr) return "dialog template " + ref.describe() + " of " + owner + " has no item " + w[k + 1].text;
        if (!Suits(action, *item))
            return "item " + w[k + 1].text + " of dialog template " + ref.describe() + " is a " + item->className +
                   ": it cannot take " + action;
        int control = int(*id);
        if (action == "click") {
            actions.push_back(DialogAction::Click(control));
        } else if (action == "type") {
            // Only the quotes are required here: an empty "" passes as text to type, while choose
            // and list refuse it.
            if (!w[k + 2].quoted) return "type " + w[k + 1].text + " needs a quoted \"TEXT\", got " + w[k + 2].text;
            actions.push_back(DialogAction::Type(control, w[k + 2].text));
        } else {
            const Word& which = w[k + 2];
            bool isList = action == "list";
            // With quotes, "16" picks the item whose text is 16; a bare 16 is an index counted
            // from 0, thus the seventeenth item.
            if (which.quoted) {
                if (which.text.empty()) return action + " " + w[k + 1].text + " needs an item text, got \"\"";
                actions.push_back(isList ? DialogAction::ChooseListItem(control, which.text)
                                         : DialogAction::ChooseByMouse(control, which.text));
            } else {
                std::optional<long> index = NumberIn(which, 0, 32767);
                if (!index) return "bad item index " + which.text + " for " + action + " (from 0, or a quoted text)";
                actions.push_back(isList ? DialogAction::ChooseListItem(control, int(*index))
                                         : DialogAction::ChooseByMouse(control, int(*index)));
            }
        }
        k += wanted;
    }
    win32::AnswerDialog(ref, std::move(actions));
    return {};
}

// Items count from 1 here, as 0 stands for no choice. Each call appends to the answers, so several
// directives in a row queue several answers instead of replacing one another.
std::string AnswerPopupDirective(ScriptRunner& s) {
    std::string error;
    std::vector<Word> w = SplitMarkedWords(s.CurrentLine(), error);
    if (!error.empty()) return error;
    if (w.size() != 2) return "usage: @answer-popup ITEM (a number from 1, 0 for no choice, or a quoted \"TEXT\")";
    PopupAnswer answer;
    if (w[1].quoted) {
        if (w[1].text.empty()) return "bad popup item \"\": an item text cannot be empty";
        answer = PopupAnswer::Text(w[1].text);
    } else if (std::optional<long> item = NumberIn(w[1], 0, 0x7FFF)) {
        answer = PopupAnswer::Item(int32_t(*item));
    } else {
        return "bad popup item " + w[1].text + ": a number from 0 to 32767 or a quoted \"TEXT\"";
    }
    s.host().Toolbox().popups.answers.push_back(std::move(answer));
    return {};
}

constexpr char kAnswerCloseUsage[] =
    "usage: @answer-close keep|replace|discard|cancel|N [\"NAME\"] (keep 1, replace 2: keep a recreation macro "
    "under NAME; discard 3: close without one; cancel 0: the window stays)";

// The user's answer to the host's question whether to keep a closing
// window's recreation macro, and the name confirmed with it.
std::string AnswerCloseDirective(ScriptRunner& s) {
    std::string error;
    std::vector<Word> w = SplitMarkedWords(s.CurrentLine(), error);
    if (!error.empty()) return error;
    if (w.size() < 2 || w.size() > 3) return kAnswerCloseUsage;
    static const std::pair<const char*, int32_t> kAnswers[] = {
        {"cancel", 0}, {"keep", 1}, {"replace", 2}, {"discard", 3}};
    std::optional<int32_t> answer;
    // A quoted "keep" matches no word here and is refused by NumberIn as well, so it ends in the
    // error below.
    for (const auto& [word, value] : kAnswers)
        if (!w[1].quoted && w[1].text == word) answer = value;
    if (!answer) {
        // The number is not held to 0 to 3: any 32-bit value, such as 7 or -1, is passed on as the
        // answer.
        std::optional<long> number = NumberIn(w[1], INT32_MIN, INT32_MAX);
        if (!number) return "bad close answer " + w[1].text + ": " + kAnswerCloseUsage;
        answer = int32_t(*number);
    }
    // The name stays unset without a third word, which differs from a given "", stored as an empty
    // name.
    CloseAnswer close{*answer, std::nullopt};
    if (w.size() == 3) {
        if (!w[2].quoted) return "the name must be quoted, got " + w[2].text + ": " + kAnswerCloseUsage;
        close.name = w[2].text;
    }
    s.host().Windows().closeAnswers.push_back(std::move(close));
    return {};
}

constexpr char kAnswerFontUsage[] =
    "usage: @answer-font \"FACE\" POINTS [bold] [italic], @answer-font cancel or @answer-font fail ERROR";

// The user's choice in the next font dialog.
std::string AnswerFontDirective(ScriptRunner& s) {
    std::string error;
    std::vector<Word> w = SplitMarkedWords(s.CurrentLine(), error);
    if (!error.empty()) return error;
    if (w.size() == 2 && !w[1].quoted && w[1].text == "cancel") {
        win32::AnswerChooseFont(win32::FontAnswer::Cancel());
        return {};
    }
    // Only a bare fail is the keyword; a quoted "fail" goes on to be read as a face name.
    if (w.size() == 3 && !w[1].quoted && w[1].text == "fail") {
        std::optional<long> code = NumberIn(w[2], 1, 0xFFFF);
        if (!code) return "bad font dialog error " + w[2].text + ": " + kAnswerFontUsage;
        // A failure is a cancelled answer that carries an error code. The range above starts at 1,
        // so it cannot be mistaken for a plain cancel.
        win32::FontAnswer failed = win32::FontAnswer::Cancel();
        failed.error = DWORD(*code);
        win32::AnswerChooseFont(failed);
        return {};
    }
    if (w.size() < 3 || w.size() > 5 || !w[1].quoted || w[1].text.empty()) return kAnswerFontUsage;
    double points = 0;
    // The range is written as a negated "inside" test so that a NaN, for which both comparisons
    // are false, is refused too.
    if (w[2].quoted || !ParseNumber(w[2].text, points) || !(points > 0 && points <= 1638))
        return "bad point size " + w[2].text + ": a number above 0 and at most 1638; " + kAnswerFontUsage;
    bool bold = false, italic = false;
    // Style words may come in either order, and a repeated one changes nothing.
    for (size_t k = 3; k < w.size(); ++k) {
        if (!w[k].quoted && w[k].text == "bold") bold = true;
        else if (!w[k].quoted && w[k].text == "italic") italic = true;
        else return "bad font style " + w[k].text + ": bold or italic; " + kAnswerFontUsage;
    }
    const std::string style = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
    // The size is passed in tenths of a point, rounded to the nearest: 12 gives 120 and 8.25 gives
    // 83. The weights 700 and 400 are the Win32 values for bold and normal.
    win32::AnswerChooseFont(
        win32::FontAnswer::Choose(w[1].text, int(points * 10 + 0.5), bold ? 700 : 400, italic, style));
    return {};
}

// Shared by the dump and by the failure message of the check, so both show a text in the same
// form.
std::string DescribeHanded(const CommandText& c) {
    std::string request = "request " + std::to_string(c.code);
    if (c.code == 49) request += " mode " + std::to_string(c.mode);
    return request + ": " + Printable(c.text);
}

}  // namespace

// The answer directives ignore the split words they are given and work from the current line; the
// two command text directives need no quote marks and use the words directly.
void ScriptRunner::RegisterDialogDirectives() {
    directives_["answer-dialog"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        return AnswerDialogDirective(s);
    };
    directives_["answer-popup"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        return AnswerPopupDirective(s);
    };
    directives_["answer-close"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        return AnswerCloseDirective(s);
    };
    directives_["answer-font"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        return AnswerFontDirective(s);
    };
    directives_["dump-command-text"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @dump-command-text";
        for (const CommandText& c : s.host().Commands().handed) s.out() << "| " << DescribeHanded(c) << "\n";
        return {};
    };
    // Passes if any text handed over so far equals the argument in full. The list is left as it
    // is, so one text can satisfy several checks, and the order of the texts is not tested.
    directives_["expect-command-text"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @expect-command-text \"TEXT\"";
        const std::vector<CommandText>& handed = s.host().Commands().handed;
        for (const CommandText& c : handed)
            if (c.text == w[1]) return {};
        // The check for an empty list comes first because back() must not be called on one.
        std::string got = handed.empty() ? "none was handed over" : "the last was " + DescribeHanded(handed.back());
        return "no command text \"" + Printable(w[1]) + "\" was handed over (" + got + ")";
    };
}

}  // namespace standin
