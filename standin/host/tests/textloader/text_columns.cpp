// A small loader built the way the file-loading plug-ins are, for the host
// stand-in's tests: the operation LoadTextColumns reads a text file of
// numbers in columns (separated by blanks, tabs or commas, with any line
// ending) into one wave per column, walking the whole road of a file load:
// the common load flags, the file name (resolved in a symbolic path), the
// open-file dialog when needed, the "load from" history line, the output
// variables, the waves and the result. It keeps the number of loads as
// settings of the experiment (messages 4, 7 and 8).
//
//     LoadTextColumns [/P=path /O /D /I /A[=base] /N[=base] /Q] ["file"]
#include <orvik/command_line.h>
#include <orvik/file_dialogs.h>
#include <orvik/file_paths.h>
#include <orvik/file_streams.h>
#include <orvik/history.h>
#include <orvik/host_record.h>
#include <orvik/load_flags.h>
#include <orvik/waves.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMinimumHostVersion = 313;
// Items of STR# 1100.
constexpr int32_t kNotTextColumns = 10001;
constexpr int32_t kHostTooOldForLoader = 10002;
constexpr int32_t kBadOperation = 10003;

constexpr char kDialogTitle[] = "Load text columns";
constexpr char kFilter[] = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
constexpr char kDefaultBase[] = "wave";
constexpr char kSeparators[] = " \t,";
constexpr int32_t kLineBuffer = 256;
// Stay loaded: the count of loads belongs to the experiment.
constexpr int32_t kResidentMode = 1;

// The settings block of the experiment: a version, then the count of loads.
constexpr int16_t kSettingsVersion = 1;
#pragma pack(push, 1)
struct SettingsBlock {
    int16_t version;
    int32_t loads;
};
#pragma pack(pop)
static_assert(sizeof(SettingsBlock) == 6);

int32_t gLoads = 0;
int32_t gFilterIndex = 1;

// The numbers of one line, or false when a word is not a number.
bool ReadNumbers(char* line, std::vector<double>& numbers) {
    numbers.clear();
    for (char* word = std::strtok(line, kSeparators); word != nullptr; word = std::strtok(nullptr, kSeparators)) {
        char* end = nullptr;
        double value = std::strtod(word, &end);
        if (end == word || *end != '\0') return false;
        numbers.push_back(value);
    }
    return true;
}

// The columns of the file, each a list of values; 10001 when it holds no
// numbers in columns.
int32_t ReadColumns(const char* path, std::vector<std::vector<double>>& columns) {
    FILE* stream = nullptr;
    if (int32_t error = OpenFileStream(path, 0, &stream)) return error;
    char line[kLineBuffer];
    std::vector<double> numbers;
    int32_t result = 0;
    for (;;) {
        int32_t read = ReadTextLine(stream, line, sizeof line, nullptr);
        if (read == kFileEndOfFile) break;
        if (read != 0) {
            result = read;
            break;
        }
        if (!ReadNumbers(line, numbers)) {
            result = kNotTextColumns;
            break;
        }
        if (numbers.empty()) continue;  // a blank line
        if (columns.empty()) columns.resize(numbers.size());
        if (numbers.size() != columns.size()) {
            result = kNotTextColumns;
            break;
        }
        for (size_t c = 0; c < numbers.size(); ++c) columns[c].push_back(numbers[c]);
    }
    int32_t closed = CloseFileStream(stream);
    if (result == 0 && columns.empty()) result = kNotTextColumns;
    return result != 0 ? result : closed;
}

// One wave per column, named base0, base1...; the names, each followed by
// ';', go into the list.
int32_t MakeColumnWaves(const std::vector<std::vector<double>>& columns, const char* base, int32_t flags,
                        std::string& list) {
    int32_t sequence = 0;
    BeginLoadSequence(&sequence);
    int32_t result = 0;
    for (size_t c = 0; c < columns.size() && result == 0; ++c) {
        // The base keeps room for the column's number in a 31-character name.
        char name[32];
        std::string text = std::string(base).substr(0, 24) + std::to_string(c);
        std::snprintf(name, sizeof name, "%s", text.c_str());
        Handle wave = nullptr;
        result = MakeLoadedWave(int32_t(c), name, int32_t(columns[c].size()), flags, &wave);
        if (result == 0) result = PutDoubleDataIntoWave(wave, columns[c].data());
        if (result != 0) break;
        MarkWaveModified(wave);
        list += std::string(name) + ";";
        if (!(flags & kLoadQuiet)) {
            char line[96];
            std::snprintf(line, sizeof line, "%s loaded, %ld points\r", name, long(columns[c].size()));
            HistoryPrint(line);
        }
    }
    EndLoadSequence(&sequence);
    return result;
}

int32_t LoadTextColumns() {
    int32_t flags = 0;
    char base[32], pathName[32];
    if (int32_t error = ParseLoadFlags("", &flags, base, pathName)) return error;
    char file[kLineBuffer] = "";
    bool dialog = (flags & kLoadDialog) != 0;
    if (StringArgumentFollows(1)) {
        if (int32_t error = GetStringArgument(file)) return error;
    }
    if (int32_t error = CheckEndOfCommand()) return error;

    char path[kNativePathBuffer] = "";
    if (file[0] == '\0' || ResolveFileInSymbolicPath(pathName, file, path) != 0 || !FileExists(path)) dialog = true;
    if (dialog) {
        char directory[kNativePathBuffer] = "";
        if (pathName[0] != '\0') GetSymbolicPathDirectory(pathName, directory);
        if (int32_t error = QelOpenFileDialog(kDialogTitle, kFilter, &gFilterIndex, directory, path)) return error;
    }
    if (!(flags & kLoadQuiet)) {
        std::string line = "Text columns load from \"" + std::string(path) + "\"\r";
        HistoryPrint(line.c_str());
    }
    if (int32_t error = SetLoadVariables(path, 0, "", LoadVariablesForm::WithPath)) return error;

    std::vector<std::vector<double>> columns;
    if (int32_t error = ReadColumns(path, columns)) return error;
    std::string list;
    if (int32_t error = MakeColumnWaves(columns, base[0] ? base : kDefaultBase, flags, list)) return error;
    ++gLoads;
    return SetLoadVariables(path, int32_t(columns.size()), list.c_str(), LoadVariablesForm::WithPath);
}

// Message 7: a new block the host keeps.
int32_t SaveSettings() {
    Handle block = NewHandle(sizeof(SettingsBlock));
    if (block == nullptr) return 0;
    SettingsBlock settings{kSettingsVersion, gLoads};
    std::memcpy(*block, &settings, sizeof settings);
    return int32_t(reinterpret_cast<uintptr_t>(block));
}

// Message 8: the block of message 7, or none.
void LoadSettings(Handle block) {
    SettingsBlock settings{};
    if (block == nullptr || GetHandleSize(block) != Size(sizeof settings)) return;
    std::memcpy(&settings, *block, sizeof settings);
    if (settings.version != kSettingsVersion) return;
    gLoads = settings.loads;
    char line[64];
    std::snprintf(line, sizeof line, "Text column loads restored: %d\r", int(gLoads));
    HistoryPrint(line);
}

void TextColumnsEntry() {
    // Items first: a request overwrites them.
    int16_t message = GetRecordMessage();
    int32_t item0 = GetRecordItem(0);
    int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageRunOperation: result = item1 == 0 ? LoadTextColumns() : kBadOperation; break;
    case MessageNewExperiment: gLoads = 0; break;
    case MessageSaveSettings: result = SaveSettings(); break;
    case MessageLoadSettings: LoadSettings(reinterpret_cast<Handle>(uintptr_t(uint32_t(item0)))); break;
    default: break;
    }
    SetRecordResult(result);
}

}  // namespace

ORVIK_PLUGIN_MAIN(TextColumnsMain);

void TextColumnsMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&TextColumnsEntry);
    if (HostVersion < kMinimumHostVersion) {
        SetRecordResult(kHostTooOldForLoader);
        return;
    }
    SetPluginModeFlags(kResidentMode);
    SetRecordResult(0);
}
