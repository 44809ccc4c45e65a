// The host stand-in: plays the host program's side of the record, the
// messages, the requests and the exported routines, for tests and for the
// script runner. System code never includes this header.
#pragma once

#include <orvik_host.h>
#include <orvik/resource_formats.h>
#include <standin/bounded_log.h>
#include <standin/data_folder.h>
#include <standin/experiments.h>
#include <standin/host_alerts.h>
#include <standin/host_files.h>
#include <standin/host_menus.h>
#include <standin/host_services.h>
#include <standin/host_text_windows.h>
#include <standin/host_toolbox.h>
#include <standin/load_sequences.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace standin {

// ---- memory manager --------------------------------------------------------

struct AllocationRequest {
    enum Kind { NewHandle, ResizeHandle, NewPtr } kind;
    int32_t size;
};

class MemoryManager {
public:
    MemoryManager();
    ~MemoryManager();

    Handle NewHandle(int32_t size, bool injectable = true);
    void DisposeHandle(Handle h);
    int32_t HandleSize(Handle h);
    bool ResizeHandle(Handle h, int32_t size, bool injectable = true);
    void Lock(Handle h);
    void Unlock(Handle h);
    int8_t State(Handle h);
    void SetState(Handle h, int8_t state);
    void MoveHigh(Handle h);
    bool IsLocked(Handle h);
    bool IsHandle(Handle h) const;

    Ptr NewPtr(int32_t size, bool injectable = true);
    void DisposePtr(Ptr p);
    int32_t PtrSize(Ptr p);

    int16_t LastError() const { return lastError_; }
    void SetLastError(int16_t error) { lastError_ = error; }

    // Moves every unlocked block: done at every request in scramble mode, so
    // that a pointer kept across a request is caught as a stale read.
    void Scramble();
    void SetScrambleMode(bool on) { scramble_ = on; }
    bool ScrambleMode() const { return scramble_; }

    // Allocations for which the policy answers true fail as if memory were
    // full. Blocks the host makes for itself are not subject to it.
    void SetFailurePolicy(std::function<bool(const AllocationRequest&)> policy) {
        policy_ = std::move(policy);
    }
    // The next `count` allocations after `skip` successful ones fail.
    void FailAllocations(int skip, int count = 1);

    size_t LiveHandleCount() const { return live_.size(); }
    size_t LivePtrCount() const { return ptrs_.size(); }
    void Reset();

private:
    struct Master;
    Master* Entry(Handle h) const;
    bool Refuse(AllocationRequest::Kind kind, int32_t size, bool injectable);
    void Move(Master* m);

    std::vector<std::unique_ptr<Master[]>> chunks_;
    size_t usedInChunk_ = 0;
    std::unordered_set<Handle> live_;
    std::unordered_map<Ptr, int32_t> ptrs_;
    int64_t ptrBytes_ = 0;  // the sizes in ptrs_ together
    int16_t lastError_ = 0;
    bool scramble_ = false;
    std::function<bool(const AllocationRequest&)> policy_;
    int failSkip_ = 0;
    int failCount_ = 0;
};

// ---- plug-ins -----------------------------------------------------------------

// A plug-in's resource of a type under the number its lists use (1100): its
// operations, functions and error texts. Empty when it has none.
std::span<const uint8_t> PluginResource(HMODULE module, const char* type);
// The name @load takes for a plug-in library's file name (libacqor.so is
// acqor).
std::string PluginNameOfFile(std::string fileName);

struct Plugin {
    std::string name;  // lower case, without "lib" and ".so"
    std::string path;
    void* library = nullptr;  // null for a plug-in attached by a test
    HMODULE module = nullptr;
    Handle record = nullptr;
    std::span<const uint8_t> resources;
    int32_t startupResult = 0;
    std::vector<orvik::OperationEntry> operations;
    std::vector<orvik::FunctionEntry> functions;
    std::vector<std::string> errorTexts;  // string list 1100

    int32_t ModeFlags() const;
    bool HasEntry() const;
};

// ---- requests -------------------------------------------------------------------

struct RequestCall {
    Plugin& plugin;
    int code;
    std::vector<uint32_t> items;
    int32_t result = 0;
    std::string note;  // what the handler wants the log to show

    uint32_t Item(size_t i) const { return i < items.size() ? items[i] : 0; }
    int32_t Int(size_t i) const { return int32_t(Item(i)); }
    template <class T>
    T* Pointer(size_t i) const {
        return reinterpret_cast<T*>(uintptr_t(Item(i)));
    }
    const char* Text(size_t i) const { return Pointer<const char>(i); }
    Handle HandleItem(size_t i) const { return reinterpret_cast<Handle>(uintptr_t(Item(i))); }
};

struct RequestLogEntry {
    std::string plugin;
    int code;
    std::vector<uint32_t> items;
    int32_t result;
    std::string note;
};

using RequestHandler = std::function<void(RequestCall&)>;

// ---- external functions -------------------------------------------------------

struct FunctionArg {
    enum Kind { Number, Text, Wave } kind;
    double number = 0;
    std::string text;
    Handle wave = nullptr;

    static FunctionArg Num(double v) { return {Number, v, {}, nullptr}; }
    static FunctionArg Str(std::string s) { return {Text, 0, std::move(s), nullptr}; }
    static FunctionArg WaveArg(Handle w) { return {Wave, 0, {}, w}; }
};

struct FunctionResult {
    int32_t error = 0;
    bool isText = false;
    double number = 0;
    std::string text;
    bool calledDirectly = false;
};

enum class FunctionCallPath {
    Auto,       // ask for the address (message 15), else message 14
    MessageOnly // always message 14
};

// ---- the command language and menus ------------------------------------------

namespace lang {
class Interpreter;
}

// How command text ended: 0, or the first failing statement's code, its line
// (from 1) and its text.
struct CommandOutcome {
    int32_t code = 0;
    int line = 0;
    std::string statement;
};

// What choosing a menu item did: whether a plug-in got message 10, which
// one, and its result.
struct MenuChoice {
    enum Outcome { Sent, HostItem, Disabled, NoSuchItem } outcome = NoSuchItem;
    Plugin* plugin = nullptr;
    int32_t result = 0;
};

// A user function: command text run with its parameters as string
// variables of the current data folder.
struct UserFunction {
    std::vector<std::string> params;
    std::string body;
    bool procedure = false;  // defined by a `Window NAME()` block, not by the user
};

// ---- the host -------------------------------------------------------------------

// The requests the request log keeps at most, and the bytes of text the
// history keeps at most: a plug-in that waits without end inside one message
// asks the host again and again, and the host must run on in flat memory.
constexpr size_t kRequestLogLimit = 200000;
constexpr size_t kHistoryLimit = size_t(4) << 20;

class Host {
public:
    static Host& Instance();

    // Back to a fresh host: plug-ins unloaded (after their clean-up message),
    // memory, history, logs and settings cleared, version 3.1.3.
    void Reset();

    MemoryManager& Memory() { return memory_; }

    // The host program's file version, as its version resource reports it.
    void SetVersion(uint16_t major, uint16_t minor, uint16_t third, uint16_t fourth = 0);
    // When false, GetOrvikModule answers no module.
    void SetHostModuleAvailable(bool available) { hostModuleAvailable_ = available; }
    HMODULE HostModule() const;

    // Loads lib<name>.so from the directory (or the path itself when it names
    // a file), calls its main with a new record, and keeps it.
    Plugin& Load(const std::string& pathOrName, const std::string& directory = "");
    // A plug-in that lives in the calling program: `resources` is its .res
    // image; `main` runs like a loaded plug-in's, or the caller binds the
    // record itself when it is null.
    Plugin& Attach(const std::string& name, std::span<const uint8_t> resources,
                   void (*main)(Handle) = nullptr);
    void Unload(Plugin& plugin);
    Plugin* Find(const std::string& name);
    Plugin* FindByRecord(Handle record);
    std::vector<Plugin*> Plugins();

    // Sends a message and returns the plug-in's result (0 when it has no
    // entry).
    int32_t Send(Plugin& plugin, int16_t message, const std::vector<int32_t>& items = {},
                 int16_t menuID = 0, int16_t menuItem = 0);

    // Calls external function `index` of the plug-in as the host does.
    FunctionResult CallFunction(Plugin& plugin, int index, const std::vector<FunctionArg>& args);
    void SetFunctionCallPath(FunctionCallPath path) { callPath_ = path; }

    // Requests. The scripted answer of a code (0 unless set) is the result of
    // a request without a handler, and the result a handler starts from.
    void SetRequestHandler(int code, RequestHandler handler);
    void SetRequestAnswer(int code, int32_t answer);
    // The log of requests since the last reset or clear: the latest
    // kRequestLogLimit at most (once that many are kept, the older half
    // goes). RequestsLogged counts every request logged, also those no
    // longer kept; RequestLogSince gives those still kept of the requests
    // from that count on.
    const std::vector<RequestLogEntry>& RequestLog() const { return log_.Records(); }
    uint64_t RequestsLogged() const { return log_.Added(); }
    std::span<const RequestLogEntry> RequestLogSince(uint64_t first) const { return log_.Since(first); }
    void ClearRequestLog() { log_.Clear(); }
    void HandleRequest(Handle record);

    // History: the latest kHistoryLimit bytes of text at most (once over, the
    // oldest whole lines go until half of that is left; a newest line longer
    // than that half keeps its end and loses its start). HistoryMark counts
    // every byte printed since the last reset or clear, also those no longer
    // kept; HistorySince gives what is still kept of the text printed from
    // that mark on. HistoryLinesDropped counts the lines no longer kept.
    void PrintToHistory(const std::string& text);
    const std::string& HistoryText() const { return history_; }
    std::vector<std::string> HistoryLines() const;
    uint64_t HistoryMark() const { return historyDropped_ + history_.size(); }
    std::string HistorySince(uint64_t mark) const;
    uint64_t HistoryLinesDropped() const { return historyLinesDropped_; }
    void ClearHistory();
    void SetHistoryListener(std::function<void(const std::string&)> listener) {
        historyListener_ = std::move(listener);
    }

    // The text the host shows for a result: its own for host codes, item n of
    // the plug-in's error list for 10000 + n, nothing for -1 and 0.
    std::string ErrorText(const Plugin* plugin, int32_t code) const;

    // Time, on the virtual clock: its milliseconds x 60 / 1000 in 32 bits,
    // so that after tick kTickCounterTicks - 1 (257698037) comes 0.
    static constexpr uint32_t kTickCounterTicks = 257698038;
    uint32_t Ticks() const;
    void AdvanceTicks(uint32_t ticks);
    // The ticks since `since`, across the wrap; and the tick `ticks` from
    // now, wrapped round (never 0, which a plug-in reads as no deadline).
    uint32_t TicksSince(uint32_t since) const;
    uint32_t TicksFromNow(uint32_t ticks) const;

    // The host's MDI client window inside its frame window (made on first
    // use after a reset).
    HWND ClientWindow();
    HWND FrameWindow() { ClientWindow(); return frameWindow_; }

    // The object store: the root data folder and the current one.
    DataFolder& RootFolder() { return *root_; }
    DataFolder& CurrentFolder() { return *current_; }
    void SetCurrentFolder(DataFolder& folder) { current_ = &folder; }
    // The wave or data folder a plug-in's handle stands for (null when none;
    // a null folder handle is not the current folder here).
    Wave* FindWave(Handle wave);
    DataFolder* FindFolder(Handle folder);
    // The header version of new waves and the modification stamps.
    WaveSettings& Waves() { return waveSettings_; }
    // Answers of request 48 (has the user asked to stop?), taken one per
    // request in order; when none are left the scripted answer for 48 holds.
    std::deque<int32_t>& AbortAnswers() { return abortAnswers_; }
    // The user asks to stop, as with Ctrl-Break, at the nth request 48 from
    // now on (1: the next one): that one answers 1, whatever the answers
    // above would have given; 0 takes the stop back. A reset takes it back.
    void StopAtAbortPoll(uint64_t n) { abortPollsToStop_ = n; }
    // Counts one request 48 against that: true for the one that stops.
    bool CountAbortPoll() { return abortPollsToStop_ != 0 && --abortPollsToStop_ == 0; }

    // Command text the plug-ins handed over, in order.
    CommandTexts& Commands() { return commands_; }
    // The clipboard.
    Clipboard& Scrap() { return scrap_; }
    // Each plug-in's preferences record, by plug-in name.
    std::map<std::string, std::vector<uint8_t>>& Preferences() { return preferences_; }
    // The named colour tables, in the order request 164 lists them.
    std::vector<std::unique_ptr<NamedColorTable>>& ColorTables() { return colorTables_; }
    NamedColorTable* FindColorTable(Handle reference);
    // Help requests, close questions and their scripted answers, recreation
    // macros, window messages shown to the host.
    WindowServices& Windows() { return windows_; }
    // Symbolic paths, folder references, open files, file types and the file
    // dialogs' directory.
    HostFiles& Files() { return files_; }
    // Popup menus, text editing, printing and the host's other toolbox
    // routines: their scripted answers and records.
    ToolboxState& Toolbox() { return toolbox_; }
    // The alerts shown for plug-ins (request 46), in order.
    std::vector<HostAlert>& Alerts() { return alerts_; }
    // The load sequences plug-ins opened (requests 29 and 30), in order.
    std::vector<LoadSequence>& LoadSequences() { return loadSequences_; }

    // Experiments. NewExperiment sends message 4 to every plug-in and empties
    // the object store, the symbolic paths, the recreation macros and the
    // settings blocks. SaveExperiment writes the experiment to a file (a
    // Windows path), after message 6 (item 2: kExperimentReference) and
    // message 7 to every plug-in; LoadExperiment starts a new experiment,
    // reads the file back and sends messages 5 and 8 (item 0: the plug-in's
    // settings block, or 0 when it has none). 0, or the host's error.
    int32_t NewExperiment();
    int32_t SaveExperiment(const std::string& windowsPath);
    int32_t LoadExperiment(const std::string& windowsPath);
    ExperimentState& Experiment() { return experiment_; }

    // The command language. Execute runs command text as typed: statements
    // separated by line ends or ';', up to the first that fails. The parsing
    // requests read the innermost plug-in operation's cursor of Interpreter().
    CommandOutcome Execute(const std::string& text);
    lang::Interpreter& Interpreter();
    // The wave the last command text took by its bare name (the latest one),
    // empty when it took none.
    std::string BareWaveOfLastCommand();
    // Commands for the host's own windows (Display, Edit, AppendToGraph...),
    // exactly as written, in the order they ran.
    std::vector<std::string>& WindowCommands() { return windowCommands_; }

    // User functions by name (compared without case), and what command text
    // run for another program writes with FBinWrite to file reference 0.
    void DefineUserFunction(const std::string& name, UserFunction function);
    const UserFunction* FindUserFunction(const std::string& name) const;
    std::string& ReplyData() { return replyData_; }

    // Menus: the host's own and what the plug-ins added to them.
    HostMenus& Menus() { return menus_; }
    // The text windows plug-ins asked for (requests 514 to 562).
    HostTextWindows& TextWindows() { return textWindows_; }
    // Message 11 to every plug-in, as before the host shows its menus.
    void PrepareMenus();
    // The user chooses item `item` (from 1) of the installed menu: message 11
    // first (unless the caller has just sent it, having looked the item up
    // in the menus it gave), then, for an enabled item a plug-in brought,
    // message 10 with the menu id and item (also in the record's menu
    // fields).
    MenuChoice ChooseMenuItem(int16_t menuID, int32_t item, bool menusPrepared = false);

private:
    Host();
    void RegisterBuiltinRequests();
    void ResetObjects();
    void InitPlugin(Plugin& plugin, void (*main)(Handle));
    void SizeRecord(Plugin& plugin, int itemCount);

    MemoryManager memory_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::unordered_map<int, RequestHandler> handlers_;
    std::unordered_map<int, int32_t> answers_;
    BoundedLog<RequestLogEntry> log_{kRequestLogLimit};
    std::string history_;
    uint64_t historyDropped_ = 0;       // bytes
    uint64_t historyLinesDropped_ = 0;
    std::function<void(const std::string&)> historyListener_;
    HMODULE hostModule_ = nullptr;
    bool hostModuleAvailable_ = true;
    FunctionCallPath callPath_ = FunctionCallPath::Auto;
    HWND frameWindow_ = nullptr;
    HWND clientWindow_ = nullptr;
    std::unique_ptr<DataFolder> root_;
    DataFolder* current_ = nullptr;
    WaveSettings waveSettings_;
    std::deque<int32_t> abortAnswers_;
    uint64_t abortPollsToStop_ = 0;
    CommandTexts commands_;
    Clipboard scrap_;
    std::map<std::string, std::vector<uint8_t>> preferences_;
    std::vector<std::unique_ptr<NamedColorTable>> colorTables_;
    WindowServices windows_;
    HostFiles files_;
    std::vector<HostAlert> alerts_;
    ToolboxState toolbox_;
    std::vector<LoadSequence> loadSequences_;
    ExperimentState experiment_;
    HostMenus menus_;
    HostTextWindows textWindows_;
    std::vector<std::string> windowCommands_;
    std::map<std::string, UserFunction> userFunctions_;
    std::string replyData_;
};

inline Host& TheHost() { return Host::Instance(); }

}  // namespace standin
