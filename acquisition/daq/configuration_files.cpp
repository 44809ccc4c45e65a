#include "configuration_files.h"

#include "auto_configuration.h"
#include "configuration_store.h"

#include <orvik/alerts.h>
#include <orvik/file_dialogs.h>
#include <orvik/file_streams.h>
#include <orvik/preferences.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace acqor {

namespace {

constexpr char kBegin[] = "BEGIN CONFIG";
constexpr char kEnd[] = "END CONFIG";
constexpr char kLineEnd[] = "\r\n";
constexpr size_t kRecordBufferStep = 1024;

constexpr char kSavePrompt[] = "Save Acqor Configurations as:";
constexpr char kDefaultFileName[] = "AcqorConfiguration";
constexpr char kDefaultExtension[] = "txt";
constexpr char kOpenPrompt[] = "Looking for a general binary file";
constexpr char kOpenFilter[] = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";

constexpr char kFileSaveErrorTitle[] = "Acqor Save Configuration to File Error";
constexpr char kLoadErrorTitle[] = "Acqor Configuration Load Error";
constexpr char kNothingStoredTitle[] = "Acqor Save configuration file error";

int32_t gSaveFilterIndex = 1;
int32_t gOpenFilterIndex = 1;

bool WriteText(FILE* stream, const std::string& text) {
    return WriteFileStream(stream, int32_t(text.size()), text.data(), nullptr) == 0;
}

// The lines of a configuration file, pieces of at most 80 bytes, without
// the empty ones and the comments.
class ConfigurationLines {
public:
    explicit ConfigurationLines(FILE* stream) : stream_(stream) {}
    // 0 and the line; 610 at the end of the file; 603 on a read error.
    int32_t Next(std::string* line) {
        for (;;) {
            char buffer[kFileLinePiece + 1];
            int32_t length = 0;
            const int32_t result = ReadTextLine(stream_, buffer, sizeof buffer, &length);
            if (result == kFileEndOfFile || result == kFileReadError) return result;
            if (result != 0 && result != kFileLineTooLong) return kFileReadError;
            line->assign(buffer, size_t(length));
            if (line->empty() || line->compare(0, 2, "//") == 0) continue;
            return 0;
        }
    }

private:
    FILE* stream_;
};

// The record being read: the header fields and the command text in a block
// of the host's memory, grown in steps as the text needs.
class RecordBuffer {
public:
    ~RecordBuffer() {
        if (buffer_ != nullptr) DisposeHandle(buffer_);
    }
    bool Allocate() {
        buffer_ = NewHandle(Size(kRecordBufferStep + kRecordMinimumLength));
        return buffer_ != nullptr;
    }
    void Clear() { commandLength_ = 0; }
    // Appends the line and a "\r"; false when the block cannot grow.
    bool AppendLine(const std::string& line) {
        const size_t needed = kRecordCommandsOffset + commandLength_ + line.size() + 2;
        const size_t size = size_t(GetHandleSize(buffer_));
        if (needed > size) {
            // The block doubles (in whole steps), so that a long
            // configuration is read in time that grows with its length and
            // not with its square: growing by one step each time moved the
            // whole text again for every 1024 bytes. When the doubled block
            // cannot be had, the steps the line needs may still be.
            size_t least = size;
            while (least < needed) least += kRecordBufferStep;
            const size_t doubled = std::max(least, 2 * size);
            if (!Resize(doubled) && !Resize(least)) return false;
        }
        char* commands = *buffer_ + kRecordCommandsOffset;
        std::memcpy(commands + commandLength_, line.data(), line.size());
        commandLength_ += line.size();
        commands[commandLength_++] = '\r';
        return true;
    }
    // The command text without its last "\r".
    std::string Commands() const {
        const size_t n = commandLength_ > 0 ? commandLength_ - 1 : 0;
        return std::string(*buffer_ + kRecordCommandsOffset, n);
    }

private:
    bool Resize(size_t size) {
        if (size > size_t(INT32_MAX)) return false;
        SetHandleSize(buffer_, Size(size));
        return MemError() == 0 && size_t(GetHandleSize(buffer_)) == size;
    }

    Handle buffer_ = nullptr;
    size_t commandLength_ = 0;
};

}  // namespace

int32_t WriteConfigurationFile(FILE* stream, const std::vector<ConfigurationRecord>& records) {
    for (const ConfigurationRecord& r : records) {
        std::string text = std::string(kBegin) + kLineEnd + r.version + kLineEnd + r.name + kLineEnd +
                           r.boardIdentity + kLineEnd;
        // The commands end at the first empty piece.
        size_t start = 0;
        while (start < r.commands.size()) {
            size_t stop = r.commands.find('\r', start);
            if (stop == std::string::npos) stop = r.commands.size();
            if (stop == start) break;
            text += r.commands.substr(start, stop - start) + kLineEnd;
            start = stop + 1;
        }
        text += std::string(kEnd) + kLineEnd + kLineEnd;
        if (!WriteText(stream, text)) return kFileFailed;
    }
    return kFileDone;
}

int32_t ReadConfigurationFile(FILE* stream, Handle* block) {
    RecordBuffer buffer;
    if (!buffer.Allocate()) return kFileNoMemory;
    ConfigurationLines lines(stream);
    std::string line;
    for (int records = 0;; ++records) {
        int32_t result = 0;
        while ((result = lines.Next(&line)) == 0 && line != kBegin) {
        }
        // A file without a single configuration is not a configuration file.
        if (result == kFileEndOfFile) return records > 0 ? kFileDone : kFileFailed;
        if (result != 0) return kFileFailed;

        std::string header[3];
        for (std::string& field : header)
            if (lines.Next(&field) != 0) return kFileFailed;
        // Empty lines are skipped: a record whose name line was left empty
        // would otherwise take its identity for the name and its first
        // command for the identity.
        if (!IsBoardIdentityText(header[2])) return kFileFailed;

        buffer.Clear();
        bool endOfFile = false;
        for (;;) {
            result = lines.Next(&line);
            if (result == kFileEndOfFile) {
                endOfFile = true;
                break;
            }
            if (result != 0) return kFileFailed;
            if (line == kEnd) break;
            // A configuration is replayed at every start: it may hold
            // nothing but calls of the configuration functions, each with
            // the arguments its function takes (the replay would stop at
            // any other).
            if (!IsConfigurationCall(line)) return kFileFailed;
            if (!buffer.AppendLine(line)) return kFileNoMemory;
        }
        // A ';' in a name would make two of it in the lists of names.
        if (header[1].substr(0, kNameLength).find(';') != std::string::npos) return kFileFailed;
        const std::vector<uint8_t> record = EncodeConfigurationRecord(
            header[0].substr(0, kVersionLength), header[1].substr(0, kNameLength),
            header[2].substr(0, kIdentityLength), buffer.Commands());
        if (record.empty()) return kFileFailed;
        Handle grown = AddConfigurationRecord(*block, record);
        if (grown == nullptr) return kFileNoMemory;
        *block = grown;
        if (endOfFile) return kFileDone;
    }
}

int32_t SaveConfigurationsToFile() {
    Handle preferences = nullptr;
    GetPreferences(&preferences);
    const std::vector<ConfigurationRecord> records = ConfigurationRecordsOf(preferences);
    if (preferences != nullptr) DisposeHandle(preferences);
    // A block whose configurations were all deleted holds none either.
    if (records.empty()) {
        ShowMessageBoxOk(kNothingStoredTitle, "There are no stored configurations to save to a file");
        return kFileDone;
    }

    char path[MAX_PATH + 1] = {};
    std::strcpy(path, kDefaultFileName);
    const int32_t chosen = QelSaveFileDialog(kSavePrompt, nullptr, &gSaveFilterIndex, "", kDefaultExtension, path);
    if (chosen == -1) return kFileCancelled;
    if (chosen != 0) return kFileNotOpened;
    FILE* stream = nullptr;
    if (OpenFileStream(path, 1, &stream) != 0) return kFileNotOpened;
    int32_t result = WriteConfigurationFile(stream, records);
    if (CloseFileStream(stream) != 0 && result == kFileDone) result = kFileFailed;
    return result;
}

int32_t LoadConfigurationsFromFile() {
    char path[MAX_PATH + 1] = {};
    const int32_t chosen = QelOpenFileDialog(kOpenPrompt, kOpenFilter, &gOpenFilterIndex, "", path);
    if (chosen == -1) return kFileCancelled;
    if (chosen != 0) return kFileNotOpened;
    FILE* stream = nullptr;
    if (OpenFileStream(path, 0, &stream) != 0) return kFileNotOpened;
    Handle block = nullptr;
    GetPreferences(&block);
    int32_t result = ReadConfigurationFile(stream, &block);
    CloseFileStream(stream);
    // A file with a failure keeps nothing of itself.
    if (result == kFileDone && block != nullptr && SavePreferences(block) != 0) result = kFileNoMemory;
    if (block != nullptr) DisposeHandle(block);
    return result;
}

void ShowSaveToFileResult(int32_t result) {
    if (result == kFileNotOpened)
        ShowMessageBoxOk(kFileSaveErrorTitle, "An error occurred while trying to open a Acqor configuration file");
    else if (result == kFileFailed)
        ShowMessageBoxOk(kFileSaveErrorTitle, "An error occurred while writing a Acqor configuration file");
}

void ShowLoadFromFileResult(int32_t result) {
    if (result == kFileNotOpened)
        ShowMessageBoxOk(kLoadErrorTitle, "An error occurred while trying to open a Acqor configuration file");
    else if (result == kFileFailed)
        ShowMessageBoxOk(kLoadErrorTitle, "An error occurred while reading a Acqor configuration file");
    else if (result == kFileNoMemory)
        ShowMessageBoxOk(kLoadErrorTitle, "There was insufficient memory to load a Acqor configuration file");
}

}  // namespace acqor
