// Directives of the file side: answers for the next file dialogs and
// message boxes, experiments, and the expectations about what the host
// showed.
#include "failure_causes.h"
#include "script.h"

#include <standin/win32.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace standin {

namespace {

using win32::FileAnswer;

// "cancel", "fail CODE", or a Windows path with an optional filter index.
std::string ReadFileAnswer(const std::vector<std::string>& w, FileAnswer& answer) {
    const std::string usage = "usage: @" + w[0] + " PATH [FILTER-INDEX] | cancel | fail CODE";
    if (w.size() == 2 && w[1] == "cancel") {
        answer = FileAnswer::Cancel();
        return {};
    }
    long number;
    if (w.size() == 3 && w[1] == "fail") {
        if (!ParseInt(w[2], number) || number <= 0) return usage;
        answer = FileAnswer::Fail(DWORD(number));
        return {};
    }
    if (w.size() == 2) {
        answer = FileAnswer::Choose(w[1]);
        return {};
    }
    if (w.size() == 3 && ParseInt(w[2], number) && number > 0) {
        answer = FileAnswer::Choose(w[1], DWORD(number));
        return {};
    }
    return usage;
}

struct NamedAnswer {
    const char* name;
    int answer;
};
constexpr NamedAnswer kMessageBoxAnswers[] = {
    {"ok", IDOK}, {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
    {"ignore", IDIGNORE}, {"yes", IDYES}, {"no", IDNO},
};

// The scratch directories scripts made; removed when the program ends.
std::vector<std::string>& ScratchDirectories() {
    static std::vector<std::string> directories;
    return directories;
}

void RemoveScratchDirectories() {
    std::error_code ignored;
    for (const std::string& d : ScratchDirectories()) std::filesystem::remove_all(d, ignored);
}

std::string MakeScratchDirectory() {
    // The list is made before the handler is registered, so that it is still
    // there when the handler runs at exit.
    static std::once_flag registered;
    std::call_once(registered, [] {
        ScratchDirectories();
        std::atexit(RemoveScratchDirectories);
    });
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "orvik_scratch_XXXXXX").string();
    if (error || mkdtemp(pattern.data()) == nullptr) return {};
    ScratchDirectories().push_back(pattern);
    return pattern;
}

// The host's answer to an experiment command of its menu: printed with the
// alerts the host showed meanwhile (a recreation macro that failed), and a
// failure of the line unless the next line expects it. `path` is the file the
// command named (none for a new experiment).
template <class Command>
std::string ExperimentOutcome(ScriptRunner& s, const std::string& what, const std::string& path, Command command) {
    const int32_t result = command();
    s.lastPlugin = nullptr;
    s.lastResult = result;
    s.out() << "[host] " << what << " result " << result;
    std::string text = s.host().ErrorText(nullptr, result);
    if (!text.empty()) s.out() << ": " << text;
    s.out() << "\n";
    if (result != 0)
        s.DeferFailure(what + " failed with result " + std::to_string(result) + (text.empty() ? "" : ": " + text),
                       UnmappedDriveCause(path));
    return {};
}

}  // namespace

void ScriptRunner::RegisterFileDirectives() {
    directives_["answer-open-file"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        FileAnswer answer;
        if (std::string usage = ReadFileAnswer(w, answer); !usage.empty()) return usage;
        win32::AnswerOpenFile(answer);
        return {};
    };
    directives_["answer-save-file"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        FileAnswer answer;
        if (std::string usage = ReadFileAnswer(w, answer); !usage.empty()) return usage;
        win32::AnswerSaveFile(answer);
        return {};
    };
    directives_["answer-message-box"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @answer-message-box ok|cancel|yes|no|abort|retry|ignore|ID";
        long id;
        for (const NamedAnswer& a : kMessageBoxAnswers) {
            if (w[1] == a.name) {
                win32::AnswerMessageBox(a.answer);
                return {};
            }
        }
        if (!ParseInt(w[1], id)) return "unknown message box answer " + w[1];
        win32::AnswerMessageBox(int(id));
        return {};
    };
    directives_["map-scratch-drive"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2 || w[1].size() != 1 || !std::isalpha(uint8_t(w[1][0])))
            return "usage: @map-scratch-drive LETTER";
        std::string directory = MakeScratchDirectory();
        if (directory.empty()) return "cannot make a scratch directory";
        win32::MapDrive(w[1][0], directory);
        return {};
    };
    // The file's read-only attribute, as a user sets it: on this machine the
    // owner's write permission, which the Windows layer reads as that
    // attribute.
    directives_["read-only"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) return "usage: @read-only WINDOWS-PATH on|off";
        const std::string native = win32::NativePath(w[1]);
        std::error_code error;
        if (native.empty() || !std::filesystem::is_regular_file(native, error))
            return w[1] + " is no file of a mapped drive";
        std::filesystem::permissions(native, std::filesystem::perms::owner_write,
                                     w[2] == "on" ? std::filesystem::perm_options::remove
                                                  : std::filesystem::perm_options::add,
                                     error);
        return error ? "cannot change " + w[1] + ": " + error.message() : std::string();
    };
    directives_["new-experiment"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @new-experiment";
        return ExperimentOutcome(s, "new experiment", {}, [&] { return s.host().NewExperiment(); });
    };
    directives_["save-experiment"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @save-experiment WINDOWS-PATH";
        return ExperimentOutcome(s, "save experiment " + w[1], w[1], [&] { return s.host().SaveExperiment(w[1]); });
    };
    directives_["load-experiment"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @load-experiment WINDOWS-PATH";
        return ExperimentOutcome(s, "load experiment " + w[1], w[1], [&] { return s.host().LoadExperiment(w[1]); });
    };
    directives_["expect-alert"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        long code;
        if (w.size() != 3 || !ParseInt(w[2], code)) return "usage: @expect-alert \"TITLE\" CODE";
        std::string seen;
        for (const HostAlert& a : s.host().Alerts()) {
            if (a.title == w[1] && a.code == code) return {};
            seen += (seen.empty() ? "" : ", ") + ("\"" + a.title + "\" " + std::to_string(a.code));
        }
        return "no alert \"" + w[1] + "\" " + w[2] + " was shown" + (seen.empty() ? "" : " (shown: " + seen + ")");
    };
    // Some message box since the script began had this caption and text.
    directives_["expect-message-box"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @expect-message-box \"CAPTION\" \"TEXT\"";
        std::string seen;
        for (const win32::MessageBoxRecord& box : win32::MessageBoxes()) {
            if (box.caption == w[1] && box.text == w[2]) return {};
            seen += (seen.empty() ? "" : ", ") + ("\"" + box.caption + "\": \"" + box.text + "\"");
        }
        return "no message box \"" + w[1] + "\" said \"" + w[2] + "\"" + (seen.empty() ? "" : " (shown: " + seen + ")");
    };
    directives_["expect-nothing-shown"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @expect-nothing-shown";
        if (!s.host().Alerts().empty()) return "the host showed the alert \"" + s.host().Alerts()[0].title + "\"";
        auto boxes = win32::MessageBoxes();
        if (!boxes.empty()) return "a message box \"" + boxes[0].caption + "\" was shown";
        return {};
    };
}

}  // namespace standin
