// Every number a user gives the loaders: each flag that takes a number (the
// flag tables beside each operation's parser), each keyword that does, and
// each number field of the loaders' dialogs (the Edit items of the dialog
// templates in the plug-ins' resources, read as numbers or texts by the
// dialogs' item tables), given each of the user numbers of the runner's
// sweep core, and each number field of the dialogs' stored settings records
// (the records' field tables). Loaded through the script runner in this
// process, one case after another, each in a new experiment. What holds for
// each: no sanitizer report, crash or hang; a refused number answers a code
// the operation's page lists; an accepted whole number does what the number
// held to 32 bits does (NaN as 0; a switch: 0 and NaN off, any other number
// on); and no number does what its low 16 or 32 bits do but its held number
// does not; the operations that refuse numbers no 32-bit whole number
// holds (Kedra's and Tavrin's flags, Rastin's keywords) answer 716 for an
// infinity and for a number past 32 bits. A settings record holding any number, or a number typed in a
// dialog and kept in the record, comes back in the next dialog as that
// number or as the item's default, and the command that dialog hands over is
// one the operation takes. Every operation the loaders register and every
// dialog of theirs with an Edit item is in the tables here.
#include <file_bytes.h>
#include <script_text.h>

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
#include <marvo_resource_ids.h>
#include <rastin_command.h>
#include <sonel_resource_ids.h>
#include <sonel_rules.h>
#include <tabrin_preferences.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <span>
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
    // `queue`, when given, queues the test's own answers (dialog steps that
    // look at the dialog) once the earlier ones are dropped.
    std::string Run(const std::string& text, int32_t& result, const std::string& file = "",
                    const std::function<void()>& queue = {}) {
        standin::Host& h = host();
        h.NewExperiment();
        h.ClearHistory();
        h.Commands().handed.clear();
        standin::win32::ClearAnswers();
        if (queue) queue();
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
                o << "| "
                  << (line.find("Ptr=0x") == std::string::npos ? line
                                                               : std::regex_replace(line, kAddress, "Ptr=(address)"))
                  << "\n";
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

// The page names the code as a number of its own. The same few codes come
// back for thousands of cases: each page and code is searched once.
bool PageListsCode(const std::string& page, int32_t code) {
    static std::map<std::pair<std::string, int32_t>, bool> known;
    const auto key = std::make_pair(page, code);
    if (auto it = known.find(key); it != known.end()) return it->second;
    const std::regex word("(^|[^0-9-])" + std::to_string(code) + "([^0-9]|$)");
    const bool listed = std::regex_search(sweep::ReadText(std::string(ORVIK_SOURCE_DIR) + "/" + page), word);
    known.emplace(key, listed);
    return listed;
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
    bool dialog = false;    // A whole number that is no 32-bit number once cut (an infinity, one
    // past 32 bits) is refused with 716, as NaN is, never held and used.
    bool refusesPast32Bits = false;
};

bool PastThirtyTwoBits(double value) {
    return std::isinf(value) || (!std::isnan(value) && (value <= -2147483649.0 || value >= 2147483648.0));
}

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
            if (entry.refusesPast32Bits && PastThirtyTwoBits(number.value)) {
                EXPECT_EQ(result, 716) << name << ": a number no 32-bit whole number holds, not refused\n" << got;
                continue;
            }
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
    // Its whole-number flags refuse a number past 32 bits (716).
    bool refusesPast32Bits = false;
};

std::string Fill(std::string text, const std::string& flags, const std::string& keywords) {
    const size_t f = text.find("{flags}");
    if (f != std::string::npos) text.replace(f, 7, flags);
    const size_t k = text.find("{keywords}");
    if (k != std::string::npos) text.replace(k, 10, keywords);
    return text;
}

using loaders_test::Replace;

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
                           meaning, false, op.refusesPast32Bits && meaning == Meaning::Whole});
    }
    for (const std::string& keyword : op.keywords)
        entries.push_back({op.command.substr(0, op.command.find('{')) + " " + keyword + "=n",
                           [&op, keyword](const std::string& n) {
                               return op.setup + Fill(op.command, "", " " + keyword + "=" + n);
                           },
                           Meaning::Whole, false, true});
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

std::vector<std::string> ImageKeywords() {
    std::vector<std::string> keywords;
    for (const char* const* k = rastin::kImageKeywords; (*k)[0] != '\0'; ++k) keywords.push_back(*k);
    return keywords;
}

// Every operation of the loaders, with a command that loads (or saves).
const std::vector<Operation>& SweptOperations() {
    static const std::vector<Operation> operations = {
        {.plugin = "kedra",
         .page = "loaders/pulse/README.md",
         .files = {"loaders/pulse/tests/fixtures/eerT/data/exp1.dat",
                   "loaders/pulse/tests/fixtures/eerT/data/exp1.pgf",
                   "loaders/pulse/tests/fixtures/eerT/data/exp1.pul"},
         .setup = "",
         // Series 3: its lock-in analysis turns with /H.
         .command = "Kedra/G/A=1/B=3{flags} \"X:exp1.dat\"",
         .flags = kKedraFlags,
         .keywords = {},
         .rangeForms = {},
         .refusesPast32Bits = true},
        {.plugin = "tavrin",
         .page = "loaders/chart/README.md",
         .files = {"loaders/chart/tests/fixtures/eerTLE/run1.tree",
                   "loaders/chart/tests/fixtures/eerTLE/run1.grp"},
         .setup = "",
         .command = "Tavrin/A{flags} \"X:run1.tree\"",
         .flags = kChartFlags,
         .keywords = {},
         .rangeForms = {},
         .refusesPast32Bits = true},
        {.plugin = "sonel",
         .page = "loaders/sound/README.md",
         .files = {"examples/data/sonel/tone.wav"},
         .setup = "",
         .command = "Sonel/N=s{flags} \"X:tone.wav\"",
         .flags = sonel::kLoadFlags,
         .keywords = {},
         .rangeForms = {"/R=[{n},5]", "/R=[2,{n}]", "/R=({n},0.0005)", "/R=(0.0002,{n})"}},
        {.plugin = "sonel",
         .page = "loaders/sound/README.md",
         .files = {},
         .setup = "Make/N=8/W w = p * 1000 - 3000\nSetScale/P x 0, 0.000125, \"s\", w\n",
         .command = "Sonelsave/O{flags} w \"X:out.wav\"",
         .flags = sonel::kSaveFlags,
         .keywords = {},
         .rangeForms = {},
         .file = "out.wav"},
        {.plugin = "rastin",
         .page = "loaders/image/README.md",
         .files = {"loaders/image/tests/fixtures/multi4-none-B.tif"},
         .setup = "",
         .command = "ReadTiff/N=img{flags}{keywords} \"X:multi4-none-B.tif\"",
         .flags = rastin::kRastinFlags,
         .keywords = ImageKeywords(),
         .rangeForms = {}},
        {.plugin = "rastin",
         .page = "loaders/image/README.md",
         .files = {"examples/data/rastin/ramp.ras"},
         .setup = "",
         .command = "ReadSunRaster/N=img{flags}{keywords} \"X:ramp.ras\"",
         .flags = rastin::kRastinFlags,
         .keywords = ImageKeywords(),
         .rangeForms = {}},
        {.plugin = "tabrin",
         .page = "loaders/spreadsheet/README.md",
         .files = {"examples/data/tabrin_demo.xls"},
         .setup = "",
         .command = "Tabrin/O/Q{flags} \"X:tabrin_demo.xls\"",
         .flags = tabrin::kTabrinFlags,
         .keywords = {},
         .rangeForms = {}},
        {.plugin = "marvo",
         .page = "loaders/matrix/README.md",
         .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
         .setup = "",
         .command = "Marvo/O{flags} \"X:m4-kinds.mat\"",
         .flags = marvo::kMarvoFlags,
         .keywords = {},
         .rangeForms = {}},
    };
    return operations;
}

// The operation a command names: the word before its first flag or blank.
std::string OperationName(const std::string& command) {
    return command.substr(0, command.find_first_of("/{ "));
}

void SweepOperationOf(const std::string& command) {
    for (const Operation& op : SweptOperations())
        if (op.command.rfind(command, 0) == 0) return SweepOperation(op);
    FAIL() << "no operation " << command;
}

TEST(LoaderNumbers, KedraFlags) { SweepOperationOf("Kedra/G/A=1/B=3"); }
TEST(LoaderNumbers, TavrinFlags) { SweepOperationOf("Tavrin/A"); }
TEST(LoaderNumbers, SonelFlags) { SweepOperationOf("Sonel/N=s"); }
TEST(LoaderNumbers, SonelsaveFlags) { SweepOperationOf("Sonelsave/O"); }
TEST(LoaderNumbers, ReadTiffFlagsAndKeywords) { SweepOperationOf("ReadTiff/N=img"); }
TEST(LoaderNumbers, ReadSunRasterFlagsAndKeywords) { SweepOperationOf("ReadSunRaster/N=img"); }
TEST(LoaderNumbers, TabrinFlags) { SweepOperationOf("Tabrin/O/Q"); }
TEST(LoaderNumbers, MarvoFlags) { SweepOperationOf("Marvo/O"); }

std::vector<int> TabrinNumberItems(bool storedOnly);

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
    std::string menu;          // the @menu line, or the command that opens the dialog
    std::vector<int> numberItems;  // the items the dialog reads as numbers
    std::vector<int> textItems;    // the items it reads as texts
    std::string answersBefore = "";  // answers the steps before the dialog need (an open-file dialog)
    // The dialog hands a command over (a menu item's), rather than changing
    // the running command that opened it.
    bool handsCommand = true;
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
                               return d.setup + d.answersBefore + "@answer-dialog " +
                                      std::to_string(d.templateId) + " " + d.before +
                                      " type " + std::to_string(id) + " \"" + n + "\" " + d.after + "\n" +
                                      d.answersAfter + d.menu;
                           },
                           number ? Meaning::Whole : Meaning::Text, d.handsCommand});
    }
    for (int id : d.numberItems)
        EXPECT_NE(std::find(edits.begin(), edits.end(), id), edits.end())
            << "item " << id << " is no Edit item of dialog " << d.templateId;
    // An Edit item the dialog's code reads neither as a number nor as a text
    // was added without its place in the code's item tables.
    for (int id : edits)
        EXPECT_TRUE(std::count(d.numberItems.begin(), d.numberItems.end(), id) +
                        std::count(d.textItems.begin(), d.textItems.end(), id) ==
                    1)
            << "Edit item " << id << " of dialog " << d.templateId << " is neither a number nor a text item";
    SweepEntries(session, d.page, entries);
}

// Every dialog of the loaders that has an Edit item the user types in, with
// the steps that reach it. Each Edit item is a number item or a text item of
// the dialog's code; the templates themselves come from the plug-ins.
std::vector<int> TabrinTextItems() { return {std::begin(tabrin::kTextItems), std::end(tabrin::kTextItems)}; }

const std::vector<Dialog>& SweptDialogs() {
    static const std::vector<Dialog> dialogs = {
        // Names from a row, and types deduced from a row: every number item
        // in force. The dialog is the menu item's; File... chooses the
        // workbook.
        {.plugin = "tabrin",
         .page = "loaders/spreadsheet/README.md",
         .files = {"examples/data/tabrin_demo.xls"},
         .setup = "",
         .templateId = tabrin::kMenuDialogID,
         .before = "click 10 click 25 choose 20 \"Deduce from row\"",
         .after = "click 1",
         .answersAfter = "@answer-open-file \"X:tabrin_demo.xls\"\n",
         .menu = "@menu \"Load Waves\" \"Load Excel File...\"",
         .numberItems = TabrinNumberItems(false),
         .textItems = TabrinTextItems()},
        // The /I dialog over the running command: the same items, OK changes
        // the command, which then loads.
        {.plugin = "tabrin",
         .page = "loaders/spreadsheet/README.md",
         .files = {"examples/data/tabrin_demo.xls"},
         .setup = "",
         .templateId = tabrin::kCommandDialogID,
         .before = "click 25 choose 20 \"Deduce from row\"",
         .after = "click 1",
         .answersAfter = "",
         .menu = "Tabrin/I/Q \"X:tabrin_demo.xls\"",
         .numberItems = TabrinNumberItems(false),
         .textItems = TabrinTextItems(),
         .answersBefore = "@answer-open-file \"X:tabrin_demo.xls\"\n",
         .handsCommand = false},
        // Its only Edit item is the base name: a number there is a name.
        {.plugin = "marvo",
         .page = "loaders/matrix/README.md",
         .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
         .setup = "",
         .templateId = MARVO_MAIN_DIALOG,
         .before = "click 10 click 17",
         .after = "click 1",
         .answersAfter = "@answer-open-file \"X:m4-kinds.mat\"\n",
         .menu = "@menu \"Load Waves\" \"Load Matlab Binary File...\"",
         .numberItems = {},
         .textItems = {MAIN_BASE_NAME}},
        // The per-matrix dialog of /Z: the base name of the first matrix's
        // waves; the later matrices load without asking.
        {.plugin = "marvo",
         .page = "loaders/matrix/README.md",
         .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
         .setup = "",
         .templateId = MARVO_MATRIX_DIALOG,
         .before = "click 9 click 12",
         .after = "click 1",
         .answersAfter = "",
         .menu = "Marvo/Z/O \"X:m4-kinds.mat\"",
         .numberItems = {},
         .textItems = {MATRIX_BASE_NAME},
         .answersBefore = "",
         .handsCommand = false},
        // Its only Edit item is the file name: the command goes to the
        // command line (To Cmd Line), so that no file of a number's name is
        // written.
        {.plugin = "sonel",
         .page = "loaders/sound/README.md",
         .files = {},
         .setup = "Make/N=8/W tone = p * 1000\nSetScale/P x 0, 0.000125, \"s\", tone\n",
         .templateId = SAVE_DIALOG,
         .before = "list 1010 \"tone\"",
         .after = "click 3",
         .answersAfter = "",
         .menu = "@menu \"Save Waves\" \"Save WAV Sound File...\"",
         .numberItems = {},
         .textItems = {SAVE_FILE_NAME}},
    };
    return dialogs;
}

const Dialog* SweptDialog(const std::string& plugin, int templateId) {
    for (const Dialog& d : SweptDialogs())
        if (d.plugin == plugin && d.templateId == templateId) return &d;
    return nullptr;
}

void SweepDialogOf(const std::string& plugin, int templateId) {
    const Dialog* d = SweptDialog(plugin, templateId);
    ASSERT_NE(d, nullptr);
    SweepDialog(*d);
}

TEST(LoaderNumbers, LoadExcelFileDialog) { SweepDialogOf("tabrin", tabrin::kMenuDialogID); }
TEST(LoaderNumbers, LoadExcelFileCommandDialog) { SweepDialogOf("tabrin", tabrin::kCommandDialogID); }
TEST(LoaderNumbers, MarvoDialog) { SweepDialogOf("marvo", MARVO_MAIN_DIALOG); }
TEST(LoaderNumbers, MarvoInteractiveSettingsDialog) { SweepDialogOf("marvo", MARVO_MATRIX_DIALOG); }
TEST(LoaderNumbers, SaveWavFileDialog) { SweepDialogOf("sonel", SAVE_DIALOG); }

// The dialog templates of each loader's resources (`NAME DIALOG` lines of its
// .rc, the plug-in named as the file); a name is the number its folder's
// headers define.
std::vector<std::pair<std::string, int>> LoaderDialogTemplates() {
    std::vector<std::pair<std::string, int>> templates;
    const std::regex dialogLine(R"(^\s*(\w+)\s+DIALOG(EX)?\s)");
    const std::regex defineLine(R"(^\s*#define\s+(\w+)\s+(\d+)\b)");
    for (const auto& entry : fs::recursive_directory_iterator(std::string(ORVIK_SOURCE_DIR) + "/loaders")) {
        if (entry.path().extension() != ".rc") continue;
        std::map<std::string, int> defined;
        for (const auto& header : fs::directory_iterator(entry.path().parent_path())) {
            if (header.path().extension() != ".h") continue;
            std::istringstream lines(sweep::ReadText(header.path().string()));
            std::smatch m;
            for (std::string line; std::getline(lines, line);)
                if (std::regex_search(line, m, defineLine)) defined[m[1]] = std::stoi(m[2]);
        }
        std::istringstream lines(sweep::ReadText(entry.path().string()));
        std::smatch m;
        for (std::string line; std::getline(lines, line);) {
            if (!std::regex_search(line, m, dialogLine)) continue;
            const std::string name = m[1];
            const int id = std::isdigit(static_cast<unsigned char>(name[0])) ? std::stoi(name)
                           : defined.count(name)                              ? defined[name]
                                                                              : -1;
            EXPECT_NE(id, -1) << entry.path() << ": dialog " << name << " has no number in its folder's headers";
            templates.push_back({entry.path().stem().string(), id});
        }
    }
    return templates;
}

TEST(LoaderNumbers, EveryLoaderOperationIsSwept) {
    std::set<std::string> plugins;
    for (const auto& [plugin, id] : LoaderDialogTemplates()) plugins.insert(plugin);
    for (const auto& entry : fs::recursive_directory_iterator(std::string(ORVIK_SOURCE_DIR) + "/loaders"))
        if (entry.path().extension() == ".rc") plugins.insert(entry.path().stem().string());
    ASSERT_GE(plugins.size(), 6u);
    auto lower = [](std::string text) {
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::set<std::string> swept;
    for (const Operation& op : SweptOperations()) swept.insert(lower(OperationName(op.command)));
    for (const std::string& plugin : plugins) {
        Session session(plugin.c_str(), {});
        standin::Plugin* loaded = session.host().Find(plugin);
        ASSERT_NE(loaded, nullptr) << plugin;
        EXPECT_FALSE(loaded->operations.empty()) << plugin;
        for (const orvik::OperationEntry& op : loaded->operations)
            EXPECT_EQ(swept.count(lower(op.name)), 1u) << plugin << ": operation " << op.name << " is not swept";
    }
}

TEST(LoaderNumbers, EveryLoaderDialogWithAnEditItemIsSwept) {
    const auto templates = LoaderDialogTemplates();
    ASSERT_GE(templates.size(), 5u);
    constexpr DWORD kReadOnly = 0x0800;
    for (const auto& [plugin, id] : templates) {
        Session session(plugin.c_str(), {});
        standin::Plugin* loaded = session.host().Find(plugin);
        ASSERT_NE(loaded, nullptr) << plugin;
        const auto items = standin::win32::DialogTemplateItems(loaded->module, id);
        ASSERT_TRUE(items.has_value()) << plugin << ": no dialog template " << id;
        bool typed = false;
        for (const standin::win32::TemplateItem& item : *items)
            typed |= item.className == "Edit" && (item.style & kReadOnly) == 0;
        if (typed) {
            EXPECT_NE(SweptDialog(plugin, id), nullptr) << plugin << " dialog " << id << " is not swept";
        }
    }
}

// ---- the dialogs' stored settings records ---------------------------------------------

// The command the last dialog handed to the host, if any.
std::string HandedCommand(const std::string& outcome) {
    const size_t at = outcome.rfind("\ncommand ");
    if (at == std::string::npos || outcome.compare(at, 14, "\ncommand line ") == 0) return "";
    return outcome.substr(at + 9, outcome.find('\n', at + 9) - at - 9);
}

// A command a dialog builds from what it shows is one the operation takes:
// run alone, it answers 0. A setting it would refuse keeps the dialog from
// handing it over (Do It disabled) instead.
void ExpectOperationTakes(Session& session, const std::string& name, const std::string& outcome) {
    const std::string command = HandedCommand(outcome);
    if (command.empty()) return;
    int32_t result = 0;
    const std::string alone = session.Run(command, result);
    EXPECT_EQ(result, 0) << name << ": the dialog handed over \"" << command
                         << "\", which the operation refuses\n" << alone;
}

std::map<int, std::string> ShownTexts(HWND dialog, const std::vector<int>& items) {
    std::map<int, std::string> shown;
    for (int item : items) {
        char text[256] = "";
        GetDlgItemTextA(dialog, item, text, sizeof text);
        shown[item] = text;
    }
    return shown;
}

// A number item of a dialog that shows a field of its settings record.
struct ShownField {
    int item;
    std::string field;
    int32_t shownOverStored;  // the item shows the field's value plus this
};

// Each number field of a settings record (the loader's own table of them)
// stored with each number the field can hold; the next dialog then opens
// over it. A number item that shows the field shows the stored value or its
// default, and what the dialog hands over is one the operation takes.
struct StoredRecord {
    const char* plugin;
    const char* page;
    std::vector<std::string> files;
    std::vector<uint8_t> record;  // a record as the dialog stores it
    std::span<const RecordField> fields;
    int templateId;
    std::vector<standin::win32::DialogAction> steps;  // after the look: a file chosen, Do It
    std::string script;                              // the answers the steps need, and the @menu line
    std::vector<ShownField> shown;
};

// The number as the field's type holds it.
int64_t StoredValue(const sweep::UserNumber& number, FieldType type) {
    const double held = sweep::HeldTo(number.value, int(FieldWidth(type)) * 8);
    if (type == FieldType::U16) return int64_t(std::clamp(held, 0.0, 65535.0));
    if (type == FieldType::U8) return int64_t(std::clamp(held, 0.0, 255.0));
    if (type == FieldType::I8) return int64_t(std::clamp(held, -128.0, 127.0));
    return int64_t(held);
}

void SweepStoredRecord(const StoredRecord& r) {
    using standin::win32::DialogAction;
    Session session(r.plugin, r.files);
    const auto started = std::chrono::steady_clock::now();
    size_t cases = 0;
    std::vector<int> shownItems;
    for (const ShownField& s : r.shown) shownItems.push_back(s.item);
    std::map<int, std::string> shown;
    auto run = [&](int32_t& result) {
        shown.clear();
        return session.Run(r.script, result, "", [&] {
            std::vector<DialogAction> steps = {
                DialogAction::Call([&](HWND dialog) { shown = ShownTexts(dialog, shownItems); })};
            steps.insert(steps.end(), r.steps.begin(), r.steps.end());
            standin::win32::AnswerDialog(r.templateId, steps);
        });
    };
    // What the dialog shows with no record: its defaults.
    session.host().Preferences().erase(r.plugin);
    int32_t freshResult = 0;
    const std::string freshOutcome = run(freshResult);
    const std::map<int, std::string> fresh = shown;
    ASSERT_EQ(fresh.size(), shownItems.size()) << "dialog " << r.templateId << " did not open\n" << freshOutcome;
    for (size_t index = 0; index < r.fields.size(); ++index) {
        const RecordField& field = r.fields[index];
        ASSERT_TRUE(field.type != FieldType::F32 && field.type != FieldType::F64)
            << field.name << ": a floating field; store its NaN and infinities too";
        for (const sweep::UserNumber& number : sweep::NumbersFor(index)) {
            const std::string name = std::string(r.plugin) + " settings " + field.name + " = " + number.text;
            sweep::Watchdog watchdog(name);
            const int64_t value = StoredValue(number, field.type);
            std::vector<uint8_t> record = r.record;
            for (size_t k = 0; k < FieldWidth(field.type); ++k)
                record[field.offset + k] = uint8_t(uint64_t(value) >> (8 * k));
            session.host().Preferences()[r.plugin] = record;
            int32_t result = 0;
            const std::string got = run(result);
            ++cases;
            for (const ShownField& s : r.shown) {
                if (s.field != field.name) continue;
                ASSERT_EQ(shown.size(), shownItems.size()) << name << ": the dialog did not open\n" << got;
                const std::string stored = std::to_string(value + s.shownOverStored);
                EXPECT_TRUE(shown[s.item] == stored || shown[s.item] == fresh.at(s.item))
                    << name << ": item " << s.item << " shows " << shown[s.item] << ", neither the stored "
                    << stored << " nor its default " << fresh.at(s.item);
            }
            if (result != 0) {
                EXPECT_TRUE(PageListsCode(r.page, result))
                    << name << ": refused with " << result << ", which " << r.page << " does not list\n" << got;
            }
            ExpectOperationTakes(session, name, got);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ numbers ] %s settings: %zu fields, %zu runs in %.1f s\n", r.plugin, r.fields.size(), cases,
                seconds);
}

std::vector<uint8_t> TabrinRecord() {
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
    return record;
}

std::vector<ShownField> TabrinShownFields() {
    std::vector<ShownField> shown;
    for (const tabrin::NumberItem& n : tabrin::kNumberItems)
        if (n.storedField != nullptr) shown.push_back({n.item, n.storedField, n.shownOverStored});
    return shown;
}

TEST(LoaderNumbers, LoadExcelFileStoredSettings) {
    SweepStoredRecord({.plugin = "tabrin",
                       .page = "loaders/spreadsheet/README.md",
                       .files = {"examples/data/tabrin_demo.xls"},
                       .record = TabrinRecord(),
                       .fields = tabrin::kTabrinPreferenceFields,
                       .templateId = tabrin::kMenuDialogID,
                       .steps = {standin::win32::DialogAction::Click(tabrin::kItemFile),
                                 standin::win32::DialogAction::Click(tabrin::kItemDoIt)},
                       .script = "@answer-open-file \"X:tabrin_demo.xls\"\n"
                                 "@menu \"Load Waves\" \"Load Excel File...\"",
                       .shown = TabrinShownFields()});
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
    SweepStoredRecord({.plugin = "marvo",
                       .page = "loaders/matrix/README.md",
                       .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
                       .record = record,
                       .fields = marvo::kMarvoSettingsFields,
                       .templateId = MARVO_MAIN_DIALOG,
                       .steps = {standin::win32::DialogAction::Click(MAIN_FILE),
                                 standin::win32::DialogAction::Click(MAIN_DO_IT)},
                       .script = "@answer-open-file \"X:m4-kinds.mat\"\n"
                                 "@menu \"Load Waves\" \"Load Matlab Binary File...\"",
                       .shown = {}});
}

// ---- a number typed, kept in the record, and shown by the next dialog -----------------

// A number typed in a dialog's item whose value the settings record keeps:
// the dialog closes (storing the record), and the menu dialog opens after
// it. What that dialog shows in each number item is the number typed, as
// the dialog reads it (held to 32 bits), or what it shows when nothing was
// typed; never another number. And what it hands over is one the operation
// takes.
struct RoundTrip {
    const char* plugin;
    const char* page;
    std::vector<std::string> files;
    int firstTemplate;
    std::vector<standin::win32::DialogAction> before;  // steps before the number is typed
    int close;                                         // the item that closes it
    std::string firstScript;                           // what opens it
    std::string firstFile;                             // a file the open-file dialog before it chooses
    int nextTemplate;
    std::vector<standin::win32::DialogAction> after;  // the next dialog's steps after the look
    std::string nextScript;
    std::vector<int> shownItems;   // the number items looked at
    std::vector<int> storedItems;  // the number items whose value the record keeps
};

void SweepRoundTrips(const RoundTrip& t) {
    using standin::win32::DialogAction;
    Session session(t.plugin, t.files);
    const auto started = std::chrono::steady_clock::now();
    size_t cases = 0;
    std::map<int, std::string> shown;
    auto run = [&](int item, const std::string* number, std::string& outcome, bool firstDialog = true) {
        session.host().Preferences().erase(t.plugin);
        shown.clear();
        int32_t result = 0;
        // Two runs: a first dialog that is cancelled ends its script.
        if (firstDialog) session.Run(t.firstScript, result, "", [&] {
            if (!t.firstFile.empty())
                standin::win32::AnswerOpenFile(standin::win32::FileAnswer::Choose(t.firstFile));
            std::vector<DialogAction> first = t.before;
            if (number != nullptr) first.push_back(DialogAction::Type(item, *number));
            first.push_back(DialogAction::Click(t.close));
            standin::win32::AnswerDialog(t.firstTemplate, first);
        });
        outcome = session.Run(t.nextScript, result, "", [&] {
            std::vector<DialogAction> next = {
                DialogAction::Call([&](HWND dialog) { shown = ShownTexts(dialog, t.shownItems); })};
            next.insert(next.end(), t.after.begin(), t.after.end());
            standin::win32::AnswerDialog(t.nextTemplate, next);
        });
        ++cases;
        return shown;
    };
    std::string outcome;
    // What the dialog shows with no record at all: its defaults.
    const std::map<int, std::string> fresh = run(0, nullptr, outcome, false);
    const std::map<int, std::string> untouched = run(0, nullptr, outcome);
    ASSERT_EQ(untouched.size(), t.shownItems.size()) << "the next dialog " << t.nextTemplate << " did not open\n"
                                                     << outcome;
    ASSERT_FALSE(HandedCommand(outcome).empty()) << "the next dialog handed nothing over\n" << outcome;
    for (size_t index = 0; index < t.storedItems.size(); ++index) {
        const int item = t.storedItems[index];
        // A case costs two dialogs: in the sample the numbers that find the
        // most and half the others, the other half for the next item, so
        // that the items of a dialog meet every number between them.
        for (const sweep::UserNumber& number : sweep::NumbersFor(index, 7)) {
            const std::string name = std::string(t.plugin) + " dialog " + std::to_string(t.firstTemplate) +
                                     " item " + std::to_string(item) + " = " + number.text + ", then dialog " +
                                     std::to_string(t.nextTemplate);
            sweep::Watchdog watchdog(name);
            const std::string text = number.text;
            const std::map<int, std::string> got = run(item, &text, outcome);
            ASSERT_EQ(got.size(), t.shownItems.size()) << name << ": the next dialog did not open\n" << outcome;
            for (int shownItem : t.shownItems) {
                const std::string& now = got.at(shownItem);
                const std::string& before = untouched.at(shownItem);
                const std::string& byDefault = fresh.at(shownItem);
                if (shownItem == item) {
                    const std::string typed = HeldText(number.value, Meaning::Whole);
                    EXPECT_TRUE(now == typed || now == before || now == byDefault)
                        << name << ": the next dialog shows " << now << ", neither the number typed (" << typed
                        << "), nor what it shows when nothing is typed (" << before << "), nor its default ("
                        << byDefault << ")";
                } else {
                    EXPECT_EQ(now, before) << name << ": item " << shownItem << " changed";
                }
            }
            ExpectOperationTakes(session, name, outcome);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ numbers ] %s dialog %d then %d: %zu runs in %.1f s\n", t.plugin, t.firstTemplate,
                t.nextTemplate, cases, seconds);
}

std::vector<int> TabrinNumberItems(bool storedOnly) {
    std::vector<int> items;
    for (const tabrin::NumberItem& n : tabrin::kNumberItems) {
        if (storedOnly && n.storedField == nullptr) continue;
        if (n.storedField != nullptr) {
            bool known = false;
            for (const RecordField& f : tabrin::kTabrinPreferenceFields)
                known |= std::strcmp(f.name, n.storedField) == 0;
            EXPECT_TRUE(known) << "item " << n.item << " is kept in a field the record has not: " << n.storedField;
        }
        items.push_back(n.item);
    }
    return items;
}

RoundTrip TabrinRoundTrip(int firstTemplate) {
    using standin::win32::DialogAction;
    RoundTrip t{.plugin = "tabrin",
                .page = "loaders/spreadsheet/README.md",
                .files = {"examples/data/tabrin_demo.xls"},
                .firstTemplate = firstTemplate,
                .before = {},
                .close = tabrin::kItemCancel,
                .firstScript = "",
                .firstFile = "",
                .nextTemplate = tabrin::kMenuDialogID,
                // Types deduced from the row shown, for the file: Do It.
                .after = {DialogAction::ChooseByMouse(tabrin::kItemColumnTypes, "Deduce from row"),
                          DialogAction::Click(tabrin::kItemFile), DialogAction::Click(tabrin::kItemDoIt)},
                .nextScript = "@answer-open-file \"X:tabrin_demo.xls\"\n@menu \"Load Waves\" \"Load Excel File...\"",
                .shownItems = TabrinNumberItems(false),
                .storedItems = TabrinNumberItems(true)};
    if (firstTemplate == tabrin::kMenuDialogID) {
        t.before = {DialogAction::ChooseByMouse(tabrin::kItemColumnTypes, "Deduce from row")};
        t.firstScript = "@menu \"Load Waves\" \"Load Excel File...\"";
    } else {
        t.firstScript = "Tabrin/I/Q \"X:tabrin_demo.xls\"";
        t.firstFile = "X:\\tabrin_demo.xls";
    }
    return t;
}

TEST(LoaderNumbers, LoadExcelFileDialogKeepsWhatItShows) {
    SweepRoundTrips(TabrinRoundTrip(tabrin::kMenuDialogID));
}

TEST(LoaderNumbers, LoadExcelFileCommandDialogKeepsWhatItShows) {
    SweepRoundTrips(TabrinRoundTrip(tabrin::kCommandDialogID));
}

}  // namespace
