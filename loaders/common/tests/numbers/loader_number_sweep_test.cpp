// Every number a user gives the loaders: each flag that takes a number (the
// flag tables beside each operation's parser), each keyword that does, and
// each number field of the loaders' dialogs (the Edit items of the dialog
// templates in the plug-ins' resources), given each of the user numbers of
// the runner's sweep core, and each number field of the dialogs' stored
// settings records. Loaded through the script runner in this process, one
// case after another, each in a new experiment. What holds for each: no
// sanitizer report, crash or hang; a refused number answers a code the
// operation's page lists; an accepted whole number does what the number
// held to 32 bits does (NaN as 0; a switch: 0 and NaN off, any other number
// on); and no number does what its low 16 or 32 bits do but its held number
// does not.
#include <file_bytes.h>

#include <driver_failures.h>
#include <script.h>
#include <sweep.h>

#include <standin/host.h>
#include <standin/win32.h>
#include <standin/win32_user.h>

#include <chart_options.h>
#include <kedra_options.h>
#include <load_dialog.h>
#include <marvo_dialogs.h>
#include <marvo_flags.h>
#include <rastin_command.h>
#include <sonel_rules.h>
#include <tabrin_preferences.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace sweep = standin::sweep;

// ---- one plug-in in the runner ----------------------------------------------------------

class Session {
public:
    Session(const char* plugin, const std::vector<std::string>& files) {
        standin::TheHost().Reset();
        for (const std::string& file : files)
            fs::copy_file(std::string(ORVIK_SOURCE_DIR) + "/" + file, scratch_ / fs::path(file).filename().string(),
                          fs::copy_options::overwrite_existing);
        std::string failure;
        EXPECT_TRUE(runner_.RunTextCapturingFailure(
            "@map-drive X " + scratch_.path() + "\n@load " + plugin + "\n", "setup", &failure))
            << failure;
    }
    ~Session() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
        standin::win32::ClearAnswers();
    }

    standin::Host& host() { return runner_.host(); }
    const std::string& folder() const { return scratch_.path(); }

    // Runs the script text in a new experiment; what it left, as one text
    // that two runs can be compared by: the result, the waves made with
    // their types and sizes, the history (without the timing lines), the
    // command texts handed to the host, and `file`'s bytes when given.
    std::string Run(const std::string& text, int32_t& result, const std::string& file = "") {
        standin::Host& h = host();
        h.NewExperiment();
        h.ClearHistory();
        h.Commands().handed.clear();
        standin::win32::ClearAnswers();
        if (!file.empty()) fs::remove(scratch_ / file);
        out_.str("");
        runner_.lastResult = 0;
        std::string failure;
        runner_.RunTextCapturingFailure(text + "\n", "case", &failure);
        result = runner_.lastResult;
        std::ostringstream o;
        o << "result " << result << "\n";
        for (const auto& wave : h.RootFolder().Waves()) {
            o << "wave " << wave->Name() << " type " << wave->NumType() << " sizes";
            for (int32_t size : wave->Sizes()) o << " " << size;
            o << "\n";
        }
        // Addresses a diagnostic line prints differ from run to run.
        static const std::regex kAddress("Ptr=0x[0-9a-fA-F]+");
        for (const std::string& line : h.HistoryLines())
            if (line.find(" took ") == std::string::npos)
                o << "| " << std::regex_replace(line, kAddress, "Ptr=(address)") << "\n";
        for (const standin::CommandText& c : h.Commands().handed) o << "command " << c.text << "\n";
        if (!h.Commands().commandLine.empty()) o << "command line " << h.Commands().commandLine << "\n";
        if (!file.empty()) {
            const std::vector<uint8_t> bytes = loaders_test::ReadAll(scratch_ / file);
            o << "file " << bytes.size() << " bytes";
            uint64_t hash = 1469598103934665603ull;
            for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
            o << " " << hash << "\n";
        }
        return o.str();
    }

private:
    loaders_test::ScratchFolder scratch_{"number_sweep"};
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR}, out_};
};

// The page names the code as a number of its own.
bool PageListsCode(const std::string& page, int32_t code) {
    const std::regex word("(^|[^0-9-])" + std::to_string(code) + "([^0-9]|$)");
    return std::regex_search(sweep::ReadText(std::string(ORVIK_SOURCE_DIR) + "/" + page), word);
}

// ---- what a number should do ----------------------------------------------------------

enum class Meaning { Whole, Switch, Real, Text };

// The number the user's number stands for when it is accepted.
std::string HeldText(double value, Meaning meaning) {
    if (meaning == Meaning::Switch) return value == 0 || std::isnan(value) ? "0" : "1";
    return sweep::NumberText(sweep::HeldTo(value, 32));
}

// One entry of a table: where a number goes, and what it means.
struct Entry {
    std::string label;
    std::function<std::string(const std::string& number)> script;
    Meaning meaning;
    // A dialog's item: a number the dialog does not take keeps it from
    // running its command (it stays open and is cancelled), with no code.
    bool dialog = false;
};

// Runs every entry with its numbers; one failure per rule a case breaks.
void SweepEntries(Session& session, const std::string& page, const std::vector<Entry>& entries,
                  const std::string& file = "") {
    const auto started = std::chrono::steady_clock::now();
    size_t cases = 0;
    for (size_t index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries[index];
        std::map<std::string, std::pair<std::string, int32_t>> outcomes;
        auto outcome = [&](const std::string& number) -> const std::pair<std::string, int32_t>& {
            auto found = outcomes.find(number);
            if (found != outcomes.end()) return found->second;
            const std::string name = entry.label + " = " + number;
            sweep::Watchdog watchdog(name);
            int32_t result = 0;
            std::string text = session.Run(entry.script(number), result, file);
            ++cases;
            return outcomes[number] = {text, result};
        };
        for (const sweep::UserNumber& number : sweep::NumbersFor(index)) {
            const std::string name = entry.label + " = " + number.text;
            const auto& [got, result] = outcome(number.text);
            if (entry.dialog && got.find("\ncommand ") == std::string::npos) continue;
            if (result != 0) {
                EXPECT_TRUE(PageListsCode(page, result))
                    << name << ": refused with " << result << ", which " << page << " does not list\n" << got;
                continue;
            }
            if (entry.meaning == Meaning::Text) continue;
            const std::string held = HeldText(number.value, entry.meaning);
            if (entry.meaning != Meaning::Real && held != number.text) {
                EXPECT_EQ(got, outcome(held).first)
                    << name << ": accepted, yet it does not do what " << held << " does";
            }
            for (int bits : {16, 32}) {
                const std::optional<double> wrapped = sweep::WrappedTo(number.value, bits);
                if (!wrapped) continue;
                const std::string low = sweep::NumberText(*wrapped);
                EXPECT_FALSE(sweep::LooksWrapped(got, outcome(low).first, outcome(held).first))
                    << name << ": does what its low " << bits << " bits (" << low << ") do";
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ numbers ] %s: %zu entries, %zu runs in %.1f s\n", page.c_str(), entries.size(), cases, seconds);
}

// ---- operations: their flag tables and keywords ---------------------------------------

struct Operation {
    const char* plugin;
    const char* page;
    std::vector<std::string> files;
    std::string setup;    // script lines before the command
    std::string command;  // "{flags}" where a flag goes, "{keywords}" where a keyword goes
    std::span<const FlagSpec> flags;
    std::vector<std::string> keywords;   // keywords that take a whole number
    std::vector<std::string> rangeForms;  // a numeric /R, "{n}" where the number goes
    std::string file = "";                // a file the command writes
};

std::string Fill(std::string text, const std::string& flags, const std::string& keywords) {
    const size_t f = text.find("{flags}");
    if (f != std::string::npos) text.replace(f, 7, flags);
    const size_t k = text.find("{keywords}");
    if (k != std::string::npos) text.replace(k, 10, keywords);
    return text;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void SweepOperation(const Operation& op) {
    Session session(op.plugin, op.files);
    std::vector<Entry> entries;
    for (const FlagSpec& flag : op.flags) {
        if (!TakesNumber(flag.takes)) continue;
        const Meaning meaning = flag.takes == FlagTakes::Switch ? Meaning::Switch
                                : flag.takes == FlagTakes::Real ? Meaning::Real
                                                                : Meaning::Whole;
        const std::string letter(1, flag.letter);
        entries.push_back({op.command.substr(0, op.command.find('{')) + " /" + letter + "=n",
                           [&op, letter](const std::string& n) {
                               return op.setup + Fill(op.command, "/" + letter + "=" + n, "");
                           },
                           meaning});
    }
    for (const std::string& keyword : op.keywords)
        entries.push_back({op.command.substr(0, op.command.find('{')) + " " + keyword + "=n",
                           [&op, keyword](const std::string& n) {
                               return op.setup + Fill(op.command, "", " " + keyword + "=" + n);
                           },
                           Meaning::Whole});
    for (const std::string& form : op.rangeForms)
        entries.push_back({op.command.substr(0, op.command.find('{')) + " " + form,
                           [&op, form](const std::string& n) {
                               return op.setup + Fill(op.command, Replace(form, "{n}", n), "");
                           },
                           Meaning::Real});
    ASSERT_FALSE(entries.empty());
    // The command itself, as the entries change it, loads.
    int32_t result = -1;
    session.Run(op.setup + Fill(op.command, "", ""), result, op.file);
    ASSERT_EQ(result, 0) << op.plugin << ": " << Fill(op.command, "", "");
    SweepEntries(session, op.page, entries, op.file);
}

TEST(LoaderNumbers, KedraFlags) {
    SweepOperation({.plugin = "kedra",
                    .page = "loaders/pulse/README.md",
                    .files = {"loaders/pulse/tests/fixtures/eerT/data/exp1.dat",
                              "loaders/pulse/tests/fixtures/eerT/data/exp1.pgf",
                              "loaders/pulse/tests/fixtures/eerT/data/exp1.pul"},
                    .setup = "",
                    // Series 3: its lock-in analysis turns with /H.
                    .command = "Kedra/G/A=1/B=3{flags} \"X:exp1.dat\"",
                    .flags = kKedraFlags,
                    .keywords = {},
                    .rangeForms = {}});
}

TEST(LoaderNumbers, TavrinFlags) {
    SweepOperation({.plugin = "tavrin",
                    .page = "loaders/chart/README.md",
                    .files = {"loaders/chart/tests/fixtures/eerTLE/run1.tree",
                              "loaders/chart/tests/fixtures/eerTLE/run1.grp"},
                    .setup = "",
                    .command = "Tavrin/A{flags} \"X:run1.tree\"",
                    .flags = kChartFlags,
                    .keywords = {},
                    .rangeForms = {}});
}

TEST(LoaderNumbers, SonelFlags) {
    SweepOperation({.plugin = "sonel",
                    .page = "loaders/sound/README.md",
                    .files = {"examples/data/sonel/tone.wav"},
                    .setup = "",
                    .command = "Sonel/N=s{flags} \"X:tone.wav\"",
                    .flags = sonel::kLoadFlags,
                    .keywords = {},
                    .rangeForms = {"/R=[{n},5]", "/R=[2,{n}]", "/R=({n},0.0005)", "/R=(0.0002,{n})"}});
}

TEST(LoaderNumbers, SonelsaveFlags) {
    SweepOperation({.plugin = "sonel",
                    .page = "loaders/sound/README.md",
                    .files = {},
                    .setup = "Make/N=8/W w = p * 1000 - 3000\nSetScale/P x 0, 0.000125, \"s\", w\n",
                    .command = "Sonelsave/O{flags} w \"X:out.wav\"",
                    .flags = sonel::kSaveFlags,
                    .keywords = {},
                    .rangeForms = {},
                    .file = "out.wav"});
}

TEST(LoaderNumbers, ReadTiffFlagsAndKeywords) {
    std::vector<std::string> keywords;
    for (const char* const* k = rastin::kImageKeywords; (*k)[0] != '\0'; ++k) keywords.push_back(*k);
    SweepOperation({.plugin = "rastin",
                    .page = "loaders/image/README.md",
                    .files = {"loaders/image/tests/fixtures/multi4-none-B.tif"},
                    .setup = "",
                    .command = "ReadTiff/N=img{flags}{keywords} \"X:multi4-none-B.tif\"",
                    .flags = rastin::kRastinFlags,
                    .keywords = keywords,
                    .rangeForms = {}});
}

TEST(LoaderNumbers, ReadSunRasterFlagsAndKeywords) {
    std::vector<std::string> keywords;
    for (const char* const* k = rastin::kImageKeywords; (*k)[0] != '\0'; ++k) keywords.push_back(*k);
    SweepOperation({.plugin = "rastin",
                    .page = "loaders/image/README.md",
                    .files = {"examples/data/rastin/ramp.ras"},
                    .setup = "",
                    .command = "ReadSunRaster/N=img{flags}{keywords} \"X:ramp.ras\"",
                    .flags = rastin::kRastinFlags,
                    .keywords = keywords,
                    .rangeForms = {}});
}

TEST(LoaderNumbers, TabrinFlags) {
    SweepOperation({.plugin = "tabrin",
                    .page = "loaders/spreadsheet/README.md",
                    .files = {"examples/data/tabrin_demo.xls"},
                    .setup = "",
                    .command = "Tabrin/O/Q{flags} \"X:tabrin_demo.xls\"",
                    .flags = tabrin::kTabrinFlags,
                    .keywords = {},
                    .rangeForms = {}});
}

TEST(LoaderNumbers, MarvoFlags) {
    SweepOperation({.plugin = "marvo",
                    .page = "loaders/matrix/README.md",
                    .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
                    .setup = "",
                    .command = "Marvo/O{flags} \"X:m4-kinds.mat\"",
                    .flags = marvo::kMarvoFlags,
                    .keywords = {},
                    .rangeForms = {}});
}

// ---- dialogs: the Edit items of their templates --------------------------------------

struct Dialog {
    const char* plugin;
    const char* page;
    std::vector<std::string> files;
    std::string setup;   // script lines before the menu item
    int templateId;
    std::string before;  // answer steps before the number is typed (a file chosen, ...)
    std::string after;   // the steps after it (Do It)
    std::string answersAfter;  // answers the steps need (an open-file dialog)
    std::string menu;          // the @menu line
    std::vector<int> numberItems;  // the items the dialog reads as numbers
};

void SweepDialog(const Dialog& d) {
    Session session(d.plugin, d.files);
    standin::Plugin* plugin = session.host().Find(d.plugin);
    ASSERT_NE(plugin, nullptr);
    const auto items = standin::win32::DialogTemplateItems(plugin->module, d.templateId);
    ASSERT_TRUE(items.has_value()) << "no dialog template " << d.templateId;
    constexpr DWORD kReadOnly = 0x0800;
    std::vector<Entry> entries;
    std::vector<int> edits;
    for (const standin::win32::TemplateItem& item : *items) {
        if (item.className != "Edit" || (item.style & kReadOnly) != 0) continue;
        edits.push_back(item.id);
        const bool number = std::find(d.numberItems.begin(), d.numberItems.end(), item.id) != d.numberItems.end();
        const int id = item.id;
        entries.push_back({"dialog " + std::to_string(d.templateId) + " item " + std::to_string(id),
                           [&d, id](const std::string& n) {
                               return d.setup + "@answer-dialog " + std::to_string(d.templateId) + " " + d.before +
                                      " type " + std::to_string(id) + " \"" + n + "\" " + d.after + "\n" +
                                      d.answersAfter + d.menu;
                           },
                           number ? Meaning::Whole : Meaning::Text, true});
    }
    for (int id : d.numberItems)
        EXPECT_NE(std::find(edits.begin(), edits.end(), id), edits.end())
            << "item " << id << " is no Edit item of dialog " << d.templateId;
    SweepEntries(session, d.page, entries);
}

TEST(LoaderNumbers, LoadExcelFileDialog) {
    // Names from a row, and types deduced from a row: every number item in
    // force. The dialog is the menu item's; File... chooses the workbook.
    SweepDialog({.plugin = "tabrin",
                 .page = "loaders/spreadsheet/README.md",
                 .files = {"examples/data/tabrin_demo.xls"},
                 .setup = "",
                 .templateId = tabrin::kMenuDialogID,
                 .before = "click 10 click 25 choose 20 \"Deduce from row\"",
                 .after = "click 1",
                 .answersAfter = "@answer-open-file \"X:tabrin_demo.xls\"\n",
                 .menu = "@menu \"Load Waves\" \"Load Excel File...\"",
                 .numberItems = {tabrin::kItemDeduceRow, tabrin::kItemNamesRow, tabrin::kItemMinimumPoints}});
}

TEST(LoaderNumbers, MarvoDialog) {
    // Its only Edit item is the base name: a number there is a name.
    SweepDialog({.plugin = "marvo",
                 .page = "loaders/matrix/README.md",
                 .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
                 .setup = "",
                 .templateId = 1260,
                 .before = "click 10 click 17",
                 .after = "click 1",
                 .answersAfter = "@answer-open-file \"X:m4-kinds.mat\"\n",
                 .menu = "@menu \"Load Waves\" \"Load Matlab Binary File...\"",
                 .numberItems = {}});
}

TEST(LoaderNumbers, SaveWavFileDialog) {
    // Its only Edit item is the file name: the command goes to the command
    // line (To Cmd Line), so that no file of a number's name is written.
    SweepDialog({.plugin = "sonel",
                 .page = "loaders/sound/README.md",
                 .files = {},
                 .setup = "Make/N=8/W tone = p * 1000\nSetScale/P x 0, 0.000125, \"s\", tone\n",
                 .templateId = 1100,
                 .before = "list 1010 \"tone\"",
                 .after = "click 3",
                 .answersAfter = "",
                 .menu = "@menu \"Save Waves\" \"Save WAV Sound File...\"",
                 .numberItems = {}});
}

// ---- the dialogs' stored settings records ---------------------------------------------

struct StoredField {
    const char* name;
    size_t offset;
    int bits;  // 16 or 32, signed
};

struct StoredRecord {
    const char* plugin;
    const char* page;
    std::vector<std::string> files;
    std::vector<uint8_t> record;  // a record as the dialog stores it
    std::vector<StoredField> fields;
    std::string dialogAnswer;  // the @answer-dialog line and the answers it needs
    std::string menu;
};

void SweepStoredRecord(const StoredRecord& r) {
    Session session(r.plugin, r.files);
    std::vector<Entry> entries;
    for (const StoredField& field : r.fields) {
        entries.push_back({std::string(r.plugin) + " settings " + field.name,
                           [&session, &r, field](const std::string& n) {
                               // The record holds the number as its field can: held
                               // to the field's width.
                               double value = 0;
                               std::sscanf(n.c_str(), "%lf", &value);
                               if (n == "NaN") value = 0;
                               const int64_t v = int64_t(sweep::HeldTo(value, field.bits));
                               std::vector<uint8_t> record = r.record;
                               for (int k = 0; k < field.bits / 8; ++k)
                                   record[field.offset + size_t(k)] = uint8_t(uint64_t(v) >> (8 * k));
                               session.host().Preferences()[r.plugin] = record;
                               return r.dialogAnswer + r.menu;
                           },
                           Meaning::Text});
    }
    SweepEntries(session, r.page, entries);
}

TEST(LoaderNumbers, LoadExcelFileStoredSettings) {
    tabrin::TabrinPreferences p{};
    p.version = tabrin::kPreferencesVersion;
    std::strcpy(p.pathName, "_none_");
    p.naming = 0;
    p.truncateBlanks = 1;
    p.minimumPoints = 2;
    p.columnTypeChoice = 4;
    p.deduceRow = 1;
    std::vector<uint8_t> record(sizeof p);
    std::memcpy(record.data(), &p, sizeof p);
    SweepStoredRecord({.plugin = "tabrin",
                       .page = "loaders/spreadsheet/README.md",
                       .files = {"examples/data/tabrin_demo.xls"},
                       .record = record,
                       .fields = {{"naming", offsetof(tabrin::TabrinPreferences, naming), 16},
                                  {"double precision", offsetof(tabrin::TabrinPreferences, doublePrecision), 16},
                                  {"truncate blanks", offsetof(tabrin::TabrinPreferences, truncateBlanks), 16},
                                  {"overwrite", offsetof(tabrin::TabrinPreferences, overwrite), 16},
                                  {"make table", offsetof(tabrin::TabrinPreferences, makeTable), 16},
                                  {"quiet", offsetof(tabrin::TabrinPreferences, quiet), 16},
                                  {"minimum points", offsetof(tabrin::TabrinPreferences, minimumPoints), 32},
                                  {"column type choice", offsetof(tabrin::TabrinPreferences, columnTypeChoice), 16},
                                  {"deduce row", offsetof(tabrin::TabrinPreferences, deduceRow), 16}},
                       .dialogAnswer = "@answer-dialog 1260 click 10 click 1\n@answer-open-file \"X:tabrin_demo.xls\"\n",
                       .menu = "@menu \"Load Waves\" \"Load Excel File...\""});
}

TEST(LoaderNumbers, MarvoStoredSettings) {
    marvo::MarvoDialogSettings s{};
    s.version = marvo::kMarvoSettingsVersion;
    s.matrixNames = 1;
    s.dataType = 2;
    s.load = 1;
    s.strings = 2;
    std::vector<uint8_t> record(sizeof s);
    std::memcpy(record.data(), &s, sizeof s);
    std::vector<StoredField> fields;
    for (const auto& [name, offset] :
         std::vector<std::pair<const char*, size_t>>{{"quiet", offsetof(marvo::MarvoDialogSettings, quiet)},
                                                     {"matrix names", offsetof(marvo::MarvoDialogSettings, matrixNames)},
                                                     {"base names", offsetof(marvo::MarvoDialogSettings, baseNames)},
                                                     {"global", offsetof(marvo::MarvoDialogSettings, global)},
                                                     {"interactive", offsetof(marvo::MarvoDialogSettings, interactive)},
                                                     {"table", offsetof(marvo::MarvoDialogSettings, table)},
                                                     {"overwrite", offsetof(marvo::MarvoDialogSettings, overwrite)},
                                                     {"data type", offsetof(marvo::MarvoDialogSettings, dataType)},
                                                     {"load", offsetof(marvo::MarvoDialogSettings, load)},
                                                     {"strings", offsetof(marvo::MarvoDialogSettings, strings)},
                                                     {"skip empty", offsetof(marvo::MarvoDialogSettings, skipEmpty)},
                                                     {"skip variables", offsetof(marvo::MarvoDialogSettings, skipVariables)},
                                                     {"skip strings", offsetof(marvo::MarvoDialogSettings, skipStrings)}})
        fields.push_back({name, offset, 16});
    SweepStoredRecord({.plugin = "marvo",
                       .page = "loaders/matrix/README.md",
                       .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
                       .record = record,
                       .fields = fields,
                       .dialogAnswer = "@answer-dialog 1260 click 10 click 1\n@answer-open-file \"X:m4-kinds.mat\"\n",
                       .menu = "@menu \"Load Waves\" \"Load Matlab Binary File...\""});
}

}  // namespace
