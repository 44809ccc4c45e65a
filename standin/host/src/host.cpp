// The host's core: the record of each plug-in, loading plug-ins, sending
// messages and answering requests.
#include <standin/host.h>
#include <standin/host_drawing.h>
#include <standin/win32.h>

#include <orvik/host_record.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <stdexcept>

namespace standin {

namespace {

const char kHostProgramPath[] = "C:\\Program Files\\Orvik\\Orvik.exe";

HostRecord* RecordOf(Handle record) { return reinterpret_cast<HostRecord*>(*record); }

extern "C" void HostCallbackEntry(Handle record) { TheHost().HandleRequest(record); }

// The files of the shared objects in the process now.
std::set<std::string> LoadedObjects() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

std::string FolderOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

// Keeps the system libraries a plug-in brought in (a MAT-file library with
// its HDF5, network and crypto libraries behind it: some thirty files, some
// 15 MB) loaded for the rest of the process. A 32-bit process under the
// user-mode emulator is not given an unmapped range again, so reloading them
// for every script used the address space up after some two hundred loads
// of such a plug-in, and much sooner where the sanitizer's part of the space
// ends below the emulator's. The plug-in itself, and the host's stand-ins
// for the system's own libraries (whose state a script may see), still come
// and go with each load, so every script starts from a fresh host.
void KeepSystemLibraries(const std::set<std::string>& before, const std::string& pluginFile) {
    Dl_info self{};
    if (dladdr(reinterpret_cast<const void*>(&LoadedObjects), &self) == 0 || self.dli_fname == nullptr)
        return;
    const std::string hostFolder = FolderOf(self.dli_fname);
    const std::string pluginFolder = FolderOf(pluginFile);
    for (const std::string& name : LoadedObjects()) {
        if (before.count(name) != 0) continue;
        const std::string folder = FolderOf(name);
        if (folder == hostFolder || folder == pluginFolder) continue;
        if (void* kept = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(kept);
    }
}

}  // namespace

std::span<const uint8_t> PluginResource(HMODULE module, const char* type) {
    HRSRC r = FindResourceA(module, MAKEINTRESOURCE(1100), type);
    if (r == nullptr) return {};
    auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
    return {data, SizeofResource(module, r)};
}

std::string PluginNameOfFile(std::string fileName) {
    if (fileName.rfind("lib", 0) == 0) fileName = fileName.substr(3);
    if (fileName.size() > 3 && fileName.compare(fileName.size() - 3, 3, ".so") == 0)
        fileName.resize(fileName.size() - 3);
    return fileName;
}

int32_t Plugin::ModeFlags() const { return RecordOf(record)->modeFlags; }
bool Plugin::HasEntry() const { return RecordOf(record)->messageEntry != nullptr; }

Host& Host::Instance() {
    static Host host;
    return host;
}

Host::Host() { Reset(); }

void Host::Reset() {
    historyListener_ = nullptr;  // it may belong to a caller that has gone
    while (!plugins_.empty()) Unload(*plugins_.back());
    memory_.Reset();
    win32::ResetAll();
    ResetDrawing();
    frameWindow_ = clientWindow_ = nullptr;
    handlers_.clear();
    answers_.clear();
    log_.Clear();
    ClearHistory();
    hostModuleAvailable_ = true;
    callPath_ = FunctionCallPath::Auto;
    hostModule_ = win32::RegisterModule(kHostProgramPath, {});
    SetVersion(3, 1, 3);
    ResetObjects();
    RegisterBuiltinRequests();
    userFunctions_.clear();
    replyData_.clear();
}

void Host::SetVersion(uint16_t major, uint16_t minor, uint16_t third, uint16_t fourth) {
    win32::SetModuleVersionInfo(hostModule_, win32::MakeVersionInfo(major, minor, third, fourth));
}

HMODULE Host::HostModule() const { return hostModuleAvailable_ ? hostModule_ : nullptr; }

void Host::SizeRecord(Plugin& plugin, int itemCount) {
    int32_t size = std::max(kHostRecordFullSize, kHostRecordFixedSize + 4 * itemCount);
    memory_.ResizeHandle(plugin.record, size, /*injectable=*/false);
}

void Host::InitPlugin(Plugin& plugin, void (*main)(Handle)) {
    plugin.record = memory_.NewHandle(kHostRecordFullSize, /*injectable=*/false);
    HostRecord* r = RecordOf(plugin.record);
    r->hostCallback = &HostCallbackEntry;
    if (!plugin.resources.empty()) {
        plugin.module = win32::RegisterModule(plugin.path, plugin.resources);
        if (auto ops = orvik::ReadOperationList(PluginResource(plugin.module, "QelC")))
            plugin.operations = std::move(*ops);
        if (auto fns = orvik::ReadFunctionList(PluginResource(plugin.module, "QelF")))
            plugin.functions = std::move(*fns);
        plugin.errorTexts = orvik::ReadStringList(PluginResource(plugin.module, "STR#"));
    } else {
        plugin.module = win32::RegisterModule(plugin.path, {});
    }
    // The menus are there before main runs: a plug-in may look for its own.
    menus_.Install(plugin);
    if (main != nullptr) {
        main(plugin.record);
        plugin.startupResult = RecordOf(plugin.record)->result;
        // A plug-in whose start-up failed adds nothing to the menus.
        if (plugin.startupResult != 0) menus_.Remove(plugin);
    }
}

Plugin& Host::Load(const std::string& pathOrName, const std::string& directory) {
    std::string path = pathOrName;
    if (pathOrName.find('/') == std::string::npos) {
        std::string lower = pathOrName;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        path = (directory.empty() ? std::string(".") : directory) + "/lib" + lower + ".so";
    }
    const std::set<std::string> before = LoadedObjects();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string("cannot load plug-in: ") + dlerror());
    auto main = reinterpret_cast<void (*)(Handle)>(dlsym(library, "main"));
    auto* begin = static_cast<const uint8_t*>(dlsym(library, "orvik_resources_begin"));
    auto* end = static_cast<const uint8_t*>(dlsym(library, "orvik_resources_end"));
    if (main == nullptr || begin == nullptr || end == nullptr || end < begin) {
        dlclose(library);
        throw std::runtime_error("not a plug-in (no main or no resources): " + path);
    }
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr)
        KeepSystemLibraries(before, map->l_name);
    auto plugin = std::make_unique<Plugin>();
    plugin->name = PluginNameOfFile(path.substr(path.rfind('/') + 1));
    plugin->path = "C:\\Program Files\\Orvik\\Plug-ins\\" + path.substr(path.rfind('/') + 1);
    plugin->library = library;
    plugin->resources = {begin, size_t(end - begin)};
    Plugin& ref = *plugin;
    plugins_.push_back(std::move(plugin));
    InitPlugin(ref, main);
    return ref;
}

Plugin& Host::Attach(const std::string& name, std::span<const uint8_t> resources,
                     void (*main)(Handle)) {
    auto plugin = std::make_unique<Plugin>();
    plugin->name = name;
    plugin->path = "C:\\Program Files\\Orvik\\Plug-ins\\" + name + ".dll";
    plugin->resources = resources;
    Plugin& ref = *plugin;
    plugins_.push_back(std::move(plugin));
    InitPlugin(ref, main);
    return ref;
}

void Host::Unload(Plugin& plugin) {
    if (memory_.IsHandle(plugin.record)) Send(plugin, MessageCleanup);
    menus_.Remove(plugin);
    textWindows_.Forget(plugin);
    if (plugin.library) dlclose(plugin.library);
    win32::UnregisterModule(plugin.module);
    memory_.DisposeHandle(plugin.record);
    std::erase_if(plugins_, [&](const auto& p) { return p.get() == &plugin; });
}

Plugin* Host::Find(const std::string& name) {
    for (auto& p : plugins_)
        if (strcasecmp(p->name.c_str(), name.c_str()) == 0) return p.get();
    return nullptr;
}

Plugin* Host::FindByRecord(Handle record) {
    for (auto& p : plugins_)
        if (p->record == record) return p.get();
    return nullptr;
}

std::vector<Plugin*> Host::Plugins() {
    std::vector<Plugin*> list;
    for (auto& p : plugins_) list.push_back(p.get());
    return list;
}

int32_t Host::Send(Plugin& plugin, int16_t message, const std::vector<int32_t>& items,
                   int16_t menuID, int16_t menuItem) {
    SizeRecord(plugin, int(items.size()));
    HostRecord* r = RecordOf(plugin.record);
    r->message = message;
    r->menuID = menuID;
    r->menuItem = menuItem;
    r->itemCount = int16_t(items.size());
    std::copy(items.begin(), items.end(), r->items);
    r->result = 0;
    MessageEntry entry = r->messageEntry;
    // A plug-in whose start-up failed is not spoken to again.
    if (entry == nullptr || plugin.startupResult != 0) return 0;
    entry();
    return RecordOf(plugin.record)->result;
}

void Host::SetRequestHandler(int code, RequestHandler handler) { handlers_[code] = std::move(handler); }
void Host::SetRequestAnswer(int code, int32_t answer) { answers_[code] = answer; }

void Host::HandleRequest(Handle record) {
    Plugin* plugin = FindByRecord(record);
    if (plugin == nullptr) return;  // not a record of ours: nothing to answer
    if (memory_.ScrambleMode()) memory_.Scramble();
    HostRecord* r = RecordOf(record);
    RequestCall call{*plugin, r->message, {}, 0, {}};
    int count = std::clamp<int>(r->itemCount, 0, (memory_.HandleSize(record) - kHostRecordFixedSize) / 4);
    call.items.assign(r->items, r->items + count);
    if (auto answer = answers_.find(call.code); answer != answers_.end()) call.result = answer->second;
    if (auto it = handlers_.find(call.code); it != handlers_.end()) it->second(call);
    // The record may have moved while the request ran.
    RecordOf(record)->result = call.result;
    log_.Add({plugin->name, call.code, std::move(call.items), call.result, std::move(call.note)});
}

void Host::PrintToHistory(const std::string& text) {
    history_ += text;
    if (history_.size() > kHistoryLimit) {
        // Whole lines go, so that the first line kept reads as printed; but
        // the newest line, when it alone is longer than half the limit, loses
        // its start and keeps its end: what was printed last stays readable.
        size_t cut = history_.size() - kHistoryLimit / 2;
        const size_t lineEnd = history_.find('\r', cut - 1);
        if (lineEnd != std::string::npos && lineEnd + 1 < history_.size()) cut = lineEnd + 1;
        historyLinesDropped_ += uint64_t(std::count(history_.begin(), history_.begin() + std::ptrdiff_t(cut), '\r'));
        historyDropped_ += cut;
        history_.erase(0, cut);
    }
    if (historyListener_) historyListener_(text);
}

std::string Host::HistorySince(uint64_t mark) const {
    const uint64_t skip = mark > historyDropped_ ? mark - historyDropped_ : 0;
    return skip < history_.size() ? history_.substr(size_t(skip)) : std::string();
}

void Host::ClearHistory() {
    history_.clear();
    historyDropped_ = 0;
    historyLinesDropped_ = 0;
}

std::vector<std::string> Host::HistoryLines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < history_.size()) {
        size_t end = history_.find('\r', start);
        if (end == std::string::npos) end = history_.size();
        lines.push_back(history_.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

uint32_t Host::Ticks() const { return uint32_t(uint64_t(win32::ClockMilliseconds()) * 60 / 1000); }

uint32_t Host::TicksSince(uint32_t since) const {
    const uint32_t now = Ticks();
    return now >= since ? now - since : now + (kTickCounterTicks - since);
}

uint32_t Host::TicksFromNow(uint32_t ticks) const {
    const uint32_t tick = uint32_t((uint64_t(Ticks()) + ticks) % kTickCounterTicks);
    return tick == 0 ? 1 : tick;
}

void Host::AdvanceTicks(uint32_t ticks) {
    // Whole ticks: 50 ms is exactly 3 ticks.
    uint64_t target = uint64_t(Ticks()) + ticks;
    win32::SetClock(uint32_t((target * 1000 + 59) / 60));
}

}  // namespace standin

extern "C" {

uint32_t TickCount(void) { return standin::TheHost().Ticks(); }

HMODULE GetOrvikModule(void) { return standin::TheHost().HostModule(); }

HMODULE GetQelModule(Handle recordHandle) {
    standin::Plugin* p = standin::TheHost().FindByRecord(recordHandle);
    return p ? p->module : nullptr;
}

}  // extern "C"
