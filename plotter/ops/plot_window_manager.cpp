// The window manager: the window list, the current window, routing of host
// messages to windows, idle work, menus, modified state and closing.
#include "plot_window_manager.h"

#include "dalvex_entry.h"
#include "dalvex_errors.h"
#include "operations.h"
#include "plot_object_names.h"
#include "plot_window.h"
#include "shared_routines.h"
#include "text_escape.h"

#include <orvik/alerts.h>
#include <orvik/menus.h>
#include <orvik/module_window.h>
#include <orvik/object_names.h>
#include <orvik/request_catalogue.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace dalvex {

namespace {

PlotWindowManager* gManager = nullptr;

// Host window messages: 0x200 plus the event.
constexpr int32_t kUpdateMessage = 515;

// Host commands the plug-in enables for its front window.
enum : int32_t {
    kCommandCopy = 522,
    kCommandCut = 523,
    kCommandPaste = 524,
    kCommandPageSetup = 531,
    kCommandPrint = 532,
};

void CopyName(char* to, const char* from) { CopyTextCut(to, kNameBufferSize, from); }

// The title of the alerts the plug-in shows for a failure of its own.
constexpr char kAlertTitle[] = "Dalvex";

HWND PointerToHwnd(int32_t item) { return reinterpret_cast<HWND>(uintptr_t(uint32_t(item))); }

template <class T>
T* ItemPointer(int32_t item) {
    return reinterpret_cast<T*>(uintptr_t(uint32_t(item)));
}

}  // namespace

// ---- start and end ---------------------------------------------------------------

PlotWindowManager::PlotWindowManager(WindowListNode* sentinel) : head_(sentinel) {}

PlotWindowManager::~PlotWindowManager() {
    CloseAll();
    delete head_;
}

PlotWindowManager* TheWindowManager() { return gManager; }

int32_t CreatePlotWindowManager() {
    gManager = nullptr;
    WindowListNode* sentinel = new WindowListNode;
    if (sentinel == nullptr) return kOutOfMemory;
    PlotWindowManager* manager = new PlotWindowManager(sentinel);
    if (manager == nullptr) {
        delete sentinel;
        return kOutOfMemory;
    }
    gManager = manager;
    return 0;
}

void DestroyPlotWindowManager() {
    if (gManager == nullptr) return;
    PlotWindowManager* manager = gManager;
    delete manager;
    gManager = nullptr;
}

// ---- creating and naming ---------------------------------------------------------

namespace {

bool PluginWindowHas(const char* name) { return gManager != nullptr && gManager->WindowNameTaken(name); }

// The language's own statements: a procedure of such a name could be
// defined but never called.
constexpr const char* kStatementWords[] = {"if", "endif", "return", "End", "Window"};

// Whether a procedure can bear the name: a standard name that is none of
// the language's statements and that the host uses for nothing of its own
// (an operation, a function, a window command, an object of the current
// data folder), so that calling it runs the procedure.
bool CallableProcedureName(const std::string& name) {
    if (!IsStandardName(name.c_str())) return false;
    for (const char* word : kStatementWords)
        if (CompareNoCase(word, name.c_str()) == 0) return false;
    // A kept macro's name is no use of the host's: whose macro it is, the
    // window manager knows (KeptElsewhere).
    const int32_t use = CheckNameConflict(nullptr, kNameKindWindow, name.c_str());
    return use == 0 || use == kNameKeptMacro;
}

// A standard name made from a window name: every other character becomes
// "_", and an "X" goes in front of a name that does not start with a
// letter; at most 31 characters.
std::string StandardNameFrom(const char* windowName) {
    std::string base;
    for (const char* c = windowName; *c != '\0'; ++c)
        base += std::isalnum(static_cast<unsigned char>(*c)) || *c == '_' ? *c : '_';
    if (base.empty() || !std::isalpha(static_cast<unsigned char>(base[0]))) base = "X" + base;
    base.resize(std::min<size_t>(base.size(), kMaxObjectNameLength));
    return base;
}

}  // namespace

int32_t MakeDefaultWindowName(char* name) {
    int32_t suffix = 0;
    // The host's answer is unique among its objects; the plug-in's own
    // windows are checked here, so that a second window never shares a name.
    int32_t result = 0;
    do {
        result = MakeUniqueName(kNameSpaceWindows, kDefaultWindowNameStem, name, &suffix);
    } while (result == 0 && PluginWindowHas(name));
    return result;
}

int32_t MakeWindowNameFrom(char* name) {
    if (!PluginWindowHas(name) && CheckNameConflict(nullptr, kNameKindWindow, name) == 0) return 0;
    // A trailing "_" and digits are dropped, so that Surface_3 gives a name
    // of the base Surface_, not Surface_3_1.
    std::string base = name;
    size_t end = base.size();
    while (end > 0 && base[end - 1] >= '0' && base[end - 1] <= '9') --end;
    if (end < base.size() && end > 0 && base[end - 1] == '_') base.resize(end - 1);
    if (base.size() > 30) base.resize(30);
    base += '_';
    int32_t suffix = 1;
    int32_t result = 0;
    do {
        result = MakeUniqueName(kNameSpaceWindows, base.c_str(), name, &suffix);
    } while (result == 0 && PluginWindowHas(name));
    return result;
}

int32_t CheckHandedWindowName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > size_t(kMaxObjectNameLength)) return kIllegalName;
    // The host's own clean-up leaves a name it takes as it is.
    char cleaned[kObjectNameBufferSize] = "";
    std::memcpy(cleaned, name, std::strlen(name) + 1);
    if (CleanupNameByHost(1, cleaned, kMaxObjectNameLength) != 0) return kIllegalName;
    return std::strcmp(cleaned, name) == 0 ? 0 : kIllegalName;
}

int32_t PlotWindowManager::CreateWindow(const char* name, const char* title, int32_t fromRecord) {
    char windowName[kNameBufferSize] = "";
    int32_t result = 0;
    if (name != nullptr && name[0] != '\0') {
        CopyName(windowName, name);
        result = MakeWindowNameFrom(windowName);
    } else {
        result = MakeDefaultWindowName(windowName);
    }
    if (result != 0) return result;

    char windowTitle[kTitleBufferSize]{};
    const char* from = (title != nullptr && title[0] != '\0') ? title : windowName;
    CopyTextCut(windowTitle, kTitleBufferSize, from);

    WindowListNode* node = new WindowListNode;
    if (node == nullptr) return kNoMemoryForWindow;
    WindowListNode* last = head_;
    while (last->next != nullptr) last = last->next;
    last->next = node;
    node->previous = last;

    // The host's folder request, which hosts expect from a plug-in building
    // a window; its answer tells the window nothing.
    HostFolderRequest125();
    result = CreatePlotWindow(fromRecord);
    if (result != 0) {
        Remove(node);
        return result;
    }
    PlotWindow* window = CurrentWindow();
    node->window = window;
    CopyName(window->settings.name, windowName);
    std::memcpy(window->settings.title, windowTitle, kTitleBufferSize);
    window->platformWindow->SetTitle(windowTitle);
    // A title given with the window is kept by its recreation macro.
    if (from == title) window->settings.titleSet = 1;
    if (fromRecord) window->FlushUpdate();
    ++count_;
    if (experimentOpening_ && !fromRecord) opened_.push_back(window);
    return 0;
}

void PlotWindowManager::MakeUniqueWindowName(char* name, const PlotWindow* self, bool clearOfKept) {
    std::string candidate = name;
    for (;;) {
        bool clash = clearOfKept && KeptElsewhere(candidate.c_str(), self);
        for (WindowListNode* n = head_->next; n != nullptr && !clash; n = n->next)
            clash = n->window != nullptr && n->window != self &&
                    SameObjectName(n->window->settings.name, candidate.c_str());
        if (!clash) break;
        const size_t underscore = candidate.rfind('_');
        const std::string tail = underscore == std::string::npos ? "" : candidate.substr(underscore + 1);
        const bool numbered = underscore != std::string::npos && !tail.empty() &&
                              tail.find_first_not_of("0123456789") == std::string::npos;
        if (!numbered) {
            // No room is left for the suffix beyond 31 characters.
            if (candidate.size() > 29) candidate.resize(29);
            candidate += underscore == std::string::npos ? "_1" : "_0";
            continue;
        }
        // The number one greater, worked on the digits so that no length of
        // number overflows; leading zeros go.
        std::string digits = tail;
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[size_t(i)];
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        // The part before the "_" gives way so that the name keeps to 31
        // characters.
        const size_t maximum = kNameBufferSize - 1;
        if (digits.size() > maximum - 1) digits.resize(maximum - 1);
        const std::string head =
            candidate.substr(0, std::min(underscore, maximum - 1 - digits.size())) + "_";
        candidate = head + digits;
    }
    CopyName(name, candidate.c_str());
}

// ---- finding ------------------------------------------------------------------------

PlotWindow* PlotWindowManager::FrontPlotWindow() {
    if (count_ == 0) return nullptr;
    HWND client = GetHostClientWindow();
    const LONG own = LONG(reinterpret_cast<uintptr_t>(OwnModule()));
    for (HWND child = GetTopWindow(client); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindowLongA(child, GWL_USERDATA) != own) continue;
        GrafPtr port = GetWindowPtrFromHWND(child);
        for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
            if (n->window != nullptr && n->window->Port() == port) return n->window;
        return nullptr;
    }
    return nullptr;
}

PlotWindow* PlotWindowManager::FindByHwnd(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
        if (n->window != nullptr && n->window->Hwnd() == hwnd) return n->window;
    return nullptr;
}

PlotWindow* PlotWindowManager::FindByName(const char* name) {
    SetCurrentWindow(nullptr);
    if (name == nullptr) return nullptr;
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
        if (n->window != nullptr && SameObjectName(n->window->settings.name, name)) return n->window;
    return nullptr;
}

bool PlotWindowManager::NameInUse(const char* name) const {
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
        if (n->window != nullptr && SameObjectName(n->window->settings.name, name)) return true;
    return false;
}

bool PlotWindowManager::WindowNameTaken(const char* name) const {
    return NameInUse(name) || KeptElsewhere(name, nullptr);
}

bool PlotWindowManager::KeptElsewhere(const char* name, const PlotWindow* self) const {
    for (const KeptMacro& k : kept_)
        if (SameObjectName(k.name.c_str(), name)) return k.window == nullptr || k.window != self;
    for (const auto& [window, from] : openedFrom_)
        if (SameObjectName(from.c_str(), name)) return window != self;
    // A macro the host keeps that this manager never noted (kept before the
    // plug-in was loaded again) is a closed window's.
    return CheckNameConflict(nullptr, kNameKindWindow, name) == kNameKeptMacro;
}

void PlotWindowManager::NoteKeptMacro(const char* name, const std::string& procedure, const PlotWindow* window) {
    // The host keeps one macro a name, in any case.
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&](const KeptMacro& k) { return SameObjectName(k.name.c_str(), name); }),
                kept_.end());
    kept_.push_back({name, procedure, window});
}

namespace {

// The host has no way to drop a macro: an empty one takes its place.
bool EmptyMacro(const std::string& name) {
    Handle empty = NewHandle(1);
    if (empty == nullptr) return false;
    **empty = 0;
    const int32_t code = StoreRecreationMacro(name.c_str(), empty, kPlotWindowMacroKind);
    DisposeHandle(empty);
    return code == 0;
}

}  // namespace

void PlotWindowManager::EmptyKeptMacrosOf(const PlotWindow* window, const char* except) {
    auto other = [&](const std::string& name) { return except == nullptr || !SameObjectName(name.c_str(), except); };
    for (auto k = kept_.begin(); k != kept_.end();) {
        if (k->window != window || !other(k->name)) {
            ++k;
            continue;
        }
        if (!EmptyMacro(k->name)) return;
        k = kept_.erase(k);
    }
    for (auto o = openedFrom_.begin(); o != openedFrom_.end();) {
        if (o->first != window || !other(o->second)) {
            ++o;
            continue;
        }
        if (!EmptyMacro(o->second)) return;
        o = openedFrom_.erase(o);
    }
}

// Each window's procedure is named so that no two macros the host keeps
// define one procedure, whatever order the windows were made in: a window
// whose own name a procedure can bear takes it (no other window has it);
// the others, in the byte order of their names, each take the first of the
// standard name made from theirs and that name followed by "_0", "_1" ...
// that no window bears as its name or procedure, no macro kept for another
// window defines, and the host uses for nothing of its own. So 'a b' and
// 'a-b' give a_b and a_b_0, and a window's procedure stays the same while
// the names around it do.
std::vector<std::string> PlotWindowManager::ProcedureNames() const {
    std::vector<const PlotWindow*> windows;
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
        if (n->window != nullptr) windows.push_back(n->window);
    std::vector<std::string> names(windows.size());
    // A macro kept under the window's own name is the one its next macro
    // replaces: its procedure goes with it.
    auto keptTakes = [&](const std::string& name, const PlotWindow* self) {
        for (const KeptMacro& k : kept_) {
            if (k.window == self || SameObjectName(k.name.c_str(), self->settings.name)) continue;
            if (SameObjectName(k.procedure.c_str(), name.c_str()) || SameObjectName(k.name.c_str(), name.c_str()))
                return true;
        }
        return false;
    };
    std::vector<size_t> derived;
    for (size_t i = 0; i < windows.size(); ++i) {
        const std::string own = windows[i]->settings.name;
        if (CallableProcedureName(own) && !keptTakes(own, windows[i]))
            names[i] = own;
        else
            derived.push_back(i);
    }
    std::sort(derived.begin(), derived.end(), [&](size_t a, size_t b) {
        return std::strcmp(windows[a]->settings.name, windows[b]->settings.name) < 0;
    });
    auto taken = [&](const std::string& name, size_t self) {
        for (size_t j = 0; j < windows.size(); ++j) {
            if (SameObjectName(windows[j]->settings.name, name.c_str())) return true;
            if (j != self && SameObjectName(names[j].c_str(), name.c_str())) return true;
        }
        return keptTakes(name, windows[self]) || !CallableProcedureName(name) ||
               KeptElsewhere(name.c_str(), windows[self]);
    };
    for (size_t i : derived) {
        const std::string base = StandardNameFrom(windows[i]->settings.name);
        std::string name = base;
        for (int32_t k = 0; k < 100000 && taken(name, i); ++k) {
            const std::string suffix = "_" + std::to_string(k);
            name = base.substr(0, kMaxObjectNameLength - suffix.size()) + suffix;
        }
        names[i] = name;
    }
    return names;
}

std::string PlotWindowManager::ProcedureNameOf(const PlotWindow* window) const {
    const std::vector<std::string> names = ProcedureNames();
    size_t i = 0;
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next) {
        if (n->window == nullptr) continue;
        if (n->window == window) return names[i];
        ++i;
    }
    // A window outside the list (none is): the standard name made from its own.
    return StandardNameFrom(window->settings.name);
}

HWND PlotWindowManager::HwndByName(const char* name) {
    if (name == nullptr) return nullptr;
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
        if (n->window != nullptr && SameObjectName(n->window->settings.name, name)) return n->window->Hwnd();
    return nullptr;
}

int32_t PlotWindowManager::SelectCurrent() {
    PlotWindow* front = FrontPlotWindow();
    SetCurrentWindow(front);
    return front != nullptr ? 0 : 1;
}

PlotWindow* PlotWindowManager::WindowAt(int32_t index) {
    int32_t i = 0;
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next) {
        if (n->window == nullptr) continue;
        if (i++ == index) return n->window;
    }
    return nullptr;
}

// ---- host messages ----------------------------------------------------------------

void PlotWindowManager::ApplyStoredSettings(PlotWindow* window) {
    PlotWindow* current = CurrentWindow();
    SetCurrentWindow(window);
    window->ApplyPendingRecord();
    SetCurrentWindow(current);
}

void PlotWindowManager::NoteOpenedWindows() {
    experimentOpening_ = false;
    for (const PlotWindow* window : opened_)
        for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
            if (n->window == window) openedFrom_.emplace_back(window, window->settings.name);
    opened_.clear();
}

void PlotWindowManager::Idle() {
    NoteOpenedWindows();
    if (count_ == 0) return;
    if (pendingFront_ != nullptr) {
        SetCurrentWindow(pendingFront_);
        pendingFront_->Select();
        pendingFront_ = nullptr;
    }
    PlotWindow* remembered = CurrentWindow();
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next) {
        PlotWindow* window = n->window;
        if (window == nullptr) continue;
        if (window->closeRequested == 1) {
            CloseWindowByHwnd(window->Hwnd());
            return;
        }
        SetCurrentWindow(window);
        window->Idle();
    }
    SetCurrentWindow(remembered != nullptr ? remembered : FrontPlotWindow());
}

int32_t PlotWindowManager::ExecuteOperation(int32_t index) {
    SetCurrentWindow(nullptr);
    return RunOperation(*this, index);
}

void PlotWindowManager::EnableMenus() {
    GrafPtr front = FrontWindow();
    if (front == nullptr) return;
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next) {
        PlotWindow* window = n->window;
        if (window == nullptr || window->Port() != front) continue;
        SetHostCommandItem(kCommandCopy, window->CanCopyPicture(), nullptr, 0);
        SetHostCommandItem(kCommandCut, window->HasTextSelection(), nullptr, 0);
        SetHostCommandItem(kCommandPaste, 1, nullptr, 0);
        SetHostCommandItem(kCommandPageSetup, 1, nullptr, 0);
        SetHostCommandItem(kCommandPrint, 1, nullptr, 0);
        return;
    }
}

int32_t PlotWindowManager::AnyModified() {
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
        if (n->window != nullptr && n->window->modified == 1) return 1;
    return 0;
}

void PlotWindowManager::ClearModified() {
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
        if (n->window != nullptr) n->window->modified = 0;
}

int32_t PlotWindowManager::RenameWindow(HWND hwnd, const char* name) {
    PlotWindow* window = FindByHwnd(hwnd);
    if (window == nullptr || name == nullptr) return 0;
    // The host's name goes through the checks of the name keyword: one the
    // name reader would refuse changes nothing, another window's is counted
    // on.
    char wished[kNameBufferSize];
    CopyName(wished, name);
    if (std::strlen(name) >= kNameBufferSize) return kIllegalName;
    if (const int32_t code = CheckHandedWindowName(wished)) return code;
    MakeUniqueWindowName(wished, window);
    CopyName(window->settings.name, wished);
    window->modified = 1;
    return 0;
}

int32_t PlotWindowManager::SetWindowTitle(HWND hwnd, const char* title) {
    PlotWindow* window = FindByHwnd(hwnd);
    if (window == nullptr || title == nullptr) return 0;
    SetCurrentWindow(window);
    window->SetTitle(title);
    window->modified = 1;
    return 0;
}

int32_t PlotWindowManager::CopyWindowName(HWND hwnd, char* buffer) {
    PlotWindow* window = FindByHwnd(hwnd);
    if (window != nullptr && buffer != nullptr) std::strcpy(buffer, window->settings.name);
    return 0;
}

int32_t PlotWindowManager::BuildRecreationMacro(const MessageItems& items) {
    // The window's recreation macro is the only way a plot window is kept
    // with an experiment: the host gets the text and the name to keep it by.
    NoteOpenedWindows();
    PlotWindow* window = FindByHwnd(PointerToHwnd(items.item[0]));
    if (window == nullptr) return 0;
    ApplyStoredSettings(window);
    Handle macro = nullptr;
    const std::string procedure = ProcedureNameOf(window);
    if (const int32_t code = window->WriteRecreationMacro(&macro)) return code;
    if (char* name = ItemPointer<char>(items.item[1])) CopyName(name, window->settings.name);
    if (Handle* cell = ItemPointer<Handle>(items.item[3])) {
        *cell = macro;
        // The host keeps it under the window's name; one it kept for this
        // window under an earlier name would bring the window back twice.
        NoteKeptMacro(window->settings.name, procedure, window);
        EmptyKeptMacrosOf(window, window->settings.name);
    } else {
        DisposeHandle(macro);
    }
    return 0;
}

int32_t PlotWindowManager::DispatchWindowMessage(int32_t code, MessageItems& items) {
    if (count_ == 0) return 0;
    if (code == MessageObjectInUse) return OfferToWindows(items);
    PlotWindow* window = FindByHwnd(PointerToHwnd(items.item[0]));
    if (window == nullptr) return 0;
    SetCurrentWindow(window);
    if (code == kUpdateMessage && window->ready == 0) {
        window->FlushUpdate();
        return 0;
    }
    return window->HandleWindowMessage(code, items.item);
}

int32_t PlotWindowManager::OfferToWindows(MessageItems& items) {
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next) {
        if (n->window == nullptr) continue;
        SetCurrentWindow(n->window);
        if (n->window->HandleWindowMessage(MessageObjectInUse, items.item) != 0) return 1;
    }
    return 0;
}

int32_t PlotWindowManager::ReportWindowNames() {
    std::string names;
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next) {
        if (n->window == nullptr) continue;
        if (!names.empty()) names += ';';
        names += n->window->settings.name;
    }
    return SetOrMakeStringVariable("S_VelmarNames", names.c_str(), 0);
}

// ---- closing ---------------------------------------------------------------------------

int32_t PlotWindowManager::RequestClose(HWND hwnd) {
    if (PlotWindow* window = FindByHwnd(hwnd)) window->closeRequested = 1;
    return 0;
}

int32_t PlotWindowManager::AskBeforeClosing(PlotWindow* window, int32_t item1, int32_t* close) {
    *close = 1;
    NoteOpenedWindows();
    ApplyStoredSettings(window);
    if (item1 == 1 || IsAltKeyDown() || window->settings.closeQuietly != 0) return 0;
    char name[kNameBufferSize];
    CopyName(name, window->settings.name);
    const int32_t answer = AskWindowCloseAction(name);
    if (answer == kCloseCancel) {
        *close = 0;
        return 0;
    }
    if (answer == kCloseKeepMacro || answer == kCloseKeepMacroToo) {
        // The answered name goes through the checks of the name keyword: one
        // the name reader would refuse keeps the window open as it was, and
        // another open window's is counted on, as it is for the keyword.
        // "Keep" must not put the macro in place of one the host keeps for
        // another window, so that name is counted on too; "replace" asks for
        // exactly that.
        if (const int32_t code = CheckHandedWindowName(name)) {
            *close = 0;
            return code;
        }
        MakeUniqueWindowName(name, window, answer == kCloseKeepMacro);
        // The window goes only once the host keeps the text that rebuilds
        // it; otherwise it stays open with the code, under its own name.
        char own[kNameBufferSize];
        CopyName(own, window->settings.name);
        CopyName(window->settings.name, name);
        if (const int32_t code = window->KeepRecreationMacro(window->settings.name)) {
            CopyName(window->settings.name, own);
            *close = 0;
            return code;
        }
        return 0;
    }
    // Closed without a macro: one the host kept for the window at an earlier
    // save must not bring it back.
    EmptyKeptMacrosOf(window, nullptr);
    return 0;
}

int32_t PlotWindowManager::CloseWindow(int32_t frontWindow, HWND hwnd, int32_t item1) {
    if (count_ == 0) return 0;
    SetCurrentWindow(nullptr);
    PlotWindow* target = frontWindow ? FrontPlotWindow() : FindByHwnd(hwnd);
    if (target == nullptr) return 0;
    int32_t close = 0;
    const int32_t result = AskBeforeClosing(target, item1, &close);
    // The host shows nothing for a window message's code: the user who
    // closed the window is told why it stays.
    if (result > 0 && !frontWindow) ShowHostErrorAlert(kAlertTitle, result);
    if (result != 0 || !close) return result;
    Remove(NodeOf(target));
    AfterClose();
    return 0;
}

int32_t PlotWindowManager::CloseWindowByHwnd(HWND hwnd) {
    PlotWindow* target = FindByHwnd(hwnd);
    if (target == nullptr) return 0;
    // The idle message carries no item 1.
    int32_t close = 0;
    const int32_t result = AskBeforeClosing(target, 0, &close);
    if (!close) {
        target->closeRequested = 0;
        if (result > 0) ShowHostErrorAlert(kAlertTitle, result);
        return result != 0 ? result : 1;
    }
    Remove(NodeOf(target));
    AfterClose();
    return 0;
}

void PlotWindowManager::CloseAll() {
    WindowListNode* last = head_;
    while (last->next != nullptr) last = last->next;
    while (last != head_) {
        WindowListNode* previous = last->previous;
        if (last->window != nullptr) {
            SetCurrentWindow(last->window);
            SetPort(last->window->Port());
            delete last->window;
        }
        delete last;
        last = previous;
    }
    head_->next = nullptr;
    head_->previous = nullptr;
    count_ = 0;
    pendingFront_ = nullptr;
    // A new experiment: the host keeps no macro any more.
    kept_.clear();
    opened_.clear();
    openedFrom_.clear();
    experimentOpening_ = false;
    SetCurrentWindow(nullptr);
    if (GrafPtr front = FrontWindow()) {
        SetPort(front);
        ReplaceSavedPort(front);
    }
}

WindowListNode* PlotWindowManager::NodeOf(PlotWindow* window) {
    for (WindowListNode* n = head_->next; n != nullptr; n = n->next)
        if (n->window == window) return n;
    return nullptr;
}

void PlotWindowManager::Remove(WindowListNode* node) {
    if (node == nullptr) return;
    if (node->previous != nullptr) node->previous->next = node->next;
    if (node->next != nullptr) node->next->previous = node->previous;
    if (node->window != nullptr) {
        // The host keeps the closed window's macros.
        for (KeptMacro& k : kept_)
            if (k.window == node->window) k.window = nullptr;
        if (pendingFront_ == node->window) pendingFront_ = nullptr;
        opened_.erase(std::remove(opened_.begin(), opened_.end(), node->window), opened_.end());
        openedFrom_.erase(std::remove_if(openedFrom_.begin(), openedFrom_.end(),
                                         [&](const auto& o) { return o.first == node->window; }),
                          openedFrom_.end());
        if (CurrentWindow() == node->window) SetCurrentWindow(nullptr);
        delete node->window;
        --count_;
    }
    delete node;
}

void PlotWindowManager::AfterClose() {
    PlotWindow* front = FrontPlotWindow();
    SetCurrentWindow(front);
    if (front != nullptr) BringToFront(front->Port());
    if (GrafPtr port = FrontWindow()) {
        SetPort(port);
        ReplaceSavedPort(port);
    }
}

}  // namespace dalvex
