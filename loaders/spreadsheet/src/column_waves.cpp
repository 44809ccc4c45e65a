// The waves of one sheet's range.
#include "column_waves.h"

#include "biff_constants.h"
#include "command_state.h"
#include "table_commands.h"

#include <orvik/history.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tabrin {

namespace {

// Host errors after which another name would not help: out of memory, and
// the host's refusal of the wave's shape.
constexpr int32_t kNoRetryErrors[] = {1, 27};
constexpr int32_t kNameConflictAttempts = 5;
// The host's unique name is asked again while its answer clashes; a host
// that kept answering a clashing name would otherwise hold the load forever.
constexpr int32_t kMaxCandidates = 64;

// The empty-point patterns of the numeric columns.
constexpr uint64_t kNaN64Bits = 0x7FFFFFFFFFFFFFFFull;
constexpr uint32_t kNaN32Bits = 0xFFFFFFFFu;

enum NameConflict : int32_t {
    kNoConflict = 0,
    kWaveExists = 1,
    kNumericVariableExists = 2,
    kStringVariableExists = 3,
};

bool Quiet(int32_t flags) { return (flags & kFlagQuiet) != 0; }

void PrintNameConflict(const char* before, const char* after, int32_t flags) {
    if (Quiet(flags)) return;
    std::string line = "Name conflict making " + std::string(before) + ", name changed to " +
                       std::string(after) + "\r";
    HistoryPrint(line.c_str());
}

void CopyName(char* to, const char* from) {
    const size_t n = strnlen(from, kColumnNameSize - 1);
    std::memmove(to, from, n);
    to[n] = '\0';
}

int32_t NameConflictKind(const char* name, int32_t flags) {
    if (FindWave(name) != nullptr && !(flags & kFlagOverwrite)) return kWaveExists;
    double real = 0, imaginary = 0;
    if (GetNumericVariable(name, &real, &imaginary) != -1) return kNumericVariableExists;
    char text[256];
    if (GetStringVariable(name, text) == 0) return kStringVariableExists;
    return kNoConflict;
}

bool Conflicts(const char* name, const ColumnInfo& column, int32_t flags) {
    if (Handle existing = FindWave(name)) {
        const bool existingIsText = GetWaveNumType(existing) == kTextWave;
        if (existingIsText != (column.waveType == kTextWave)) return true;
    }
    return NameConflictKind(name, flags) != kNoConflict;
}

// A free name made from the column's name by the host, for names of up to
// 30 characters and fewer.
void AskUniqueName(const char* name, char* candidate) {
    for (int32_t n = 1; n <= kNameConflictAttempts; ++n) {
        char shortened[kColumnNameSize];
        CopyName(shortened, name);
        ShortenName(shortened, kColumnNameSize - 1 - n);
        char answer[256] = {};
        TextToLegalName(shortened, answer);
        if (std::strlen(answer) < size_t(kColumnNameSize)) {
            CopyName(candidate, answer);
            return;
        }
    }
}

void FillWithBlanks(ColumnInfo& column) {
    if (column.waveType == kFloat64Wave) {
        for (int32_t i = 0; i < column.points; ++i)
            std::memcpy(static_cast<char*>(column.data) + size_t(i) * 8, &kNaN64Bits, 8);
    } else {
        for (int32_t i = 0; i < column.points; ++i)
            std::memcpy(static_cast<char*>(column.data) + size_t(i) * 4, &kNaN32Bits, 4);
    }
}

// The block that carries one text at a time to the host, for one load.
class TextCarrier {
public:
    TextCarrier() : block_(NewHandle(0)) {}
    ~TextCarrier() {
        if (block_ != nullptr) DisposeHandle(block_);
    }
    TextCarrier(const TextCarrier&) = delete;
    TextCarrier& operator=(const TextCarrier&) = delete;
    Handle get() const { return block_; }

private:
    Handle block_;
};

// Puts the column's values into its new wave: the numbers as one block into
// the locked data, the texts point by point (a new text wave's points are
// empty already).
int32_t FillColumnWave(ColumnInfo& column, Handle carrier) {
    if (column.waveType != kTextWave) {
        const size_t bytes = size_t(column.points) * (column.waveType == kFloat64Wave ? 8 : 4);
        // A column of the names row alone has no values and no block.
        if (bytes == 0) return 0;
        column.lockState = LockHandleHigh(column.wave);
        std::memcpy(GetWaveDataPointer(column.wave), column.data, bytes);
        HSetState(column.wave, SignedByte(column.lockState));
        return 0;
    }
    for (size_t point = 0; point < column.texts.size(); ++point) {
        const std::string& text = column.texts[point];
        if (text.empty()) continue;
        SetHandleSize(carrier, Size(text.size()));
        if (MemError() != 0) return kOutOfMemory;
        std::memcpy(*carrier, text.data(), text.size());
        const int32_t indices[4] = {int32_t(point), 0, 0, 0};
        if (int32_t error = WriteTextWaveElement(column.wave, indices, carrier)) return error;
    }
    return 0;
}

// Removes the waves made so far for this load.
void DeleteMadeWaves(ColumnTable& columns) {
    for (ColumnInfo& column : columns) {
        if (column.wave == nullptr) continue;
        DeleteWave(column.wave);
        column.wave = nullptr;
    }
}

}  // namespace

void ShortenName(char* name, int32_t maximum) {
    size_t length = std::strlen(name);
    while (int32_t(length) > maximum && length > 0) {
        std::memmove(name + length / 2, name + length / 2 + 1, length - length / 2);
        --length;
    }
}

void PrintLoadHeader(const SheetLoadOptions& options, const char* fileName, int32_t flags) {
    if (Quiet(flags)) return;
    double version = 0;
    switch (Command().version) {
    case 2: version = 2.2; break;
    default: version = Command().version; break;
    }
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "Excel %1.1f file load from", version);
    std::string line = prefix;
    if (options.worksheetName[0] != '\0' && CompareNoCase(options.worksheetName, fileName) != 0) {
        line += " worksheet \"" + std::string(options.worksheetName) + "\" within workbook \"" +
                fileName + "\"\r";
    } else {
        line += " \"" + std::string(fileName) + "\"\r";
    }
    HistoryPrint(line.c_str());
}

int32_t MakeColumnWave(LoadNames& names, char* name, int32_t waveType, int32_t flags, Handle& wave,
                       int32_t points) {
    const int32_t overwrite = (flags & kFlagOverwrite) ? 1 : 0;
    int32_t error = CreateWave(&wave, name, points, waveType, overwrite);
    bool retry = error != 0;
    for (int32_t code : kNoRetryErrors) retry = retry && error != code;
    if (retry) {
        // The new name is the load's own, free of every object: the
        // overwrite flag named the wave asked for, not a wave that holds the
        // new name.
        auto repaired = [](const std::string& wish, std::string& settled) {
            char other[256];
            std::snprintf(other, sizeof other, "%s", wish.c_str());
            RepairWaveName(other, 0);
            char free[256] = {};
            int32_t suffix = 0, changed = 0, overwriting = 0;
            const int32_t error = CreateValidDataObjectName(nullptr, other, free, &suffix, kObjectWave, 0, 0, 0, 0,
                                                            &changed, &overwriting);
            settled = free;
            return error;
        };
        std::string other;
        error = names.Claim("X_" + std::string(name), repaired, other);
        if (error == 0) {
            PrintNameConflict(name, other.c_str(), flags);
            error = CreateWave(&wave, other.c_str(), points, waveType, 0);
        }
        if (error == 0) CopyName(name, other.c_str());
    }
    if (error != 0) {
        wave = nullptr;
        if (!Quiet(flags)) {
            std::string line = "error making " + std::string(name) + "\r";
            HistoryPrint(line.c_str());
        }
    }
    return error;
}

int32_t UniqueColumnName(LoadNames& names, const SheetLoadOptions& options, ColumnTable& columns,
                         int32_t flags) {
    for (size_t i = 0; i < columns.size(); ++i) RepairWaveName(columns[i].name, int32_t(i));

    for (size_t i = 0; i < columns.size(); ++i) {
        for (size_t j = i + 1; j < columns.size(); ++j) {
            if (CompareNoCase(columns[i].name, columns[j].name) != 0) continue;
            char renamed[256];
            std::snprintf(renamed, sizeof renamed, "%s_%s",
                          ColumnLetters(options.firstColumn + int32_t(j)).c_str(), columns[j].name);
            RepairWaveName(renamed, int32_t(j));
            PrintNameConflict(columns[j].name, renamed, flags);
            CopyName(columns[j].name, renamed);
        }
    }

    // No wave is made yet: the host's free name for a column may be the
    // name of a later column, or of an output variable, which the load's
    // names tell apart.
    for (ColumnInfo& column : columns) {
        auto free = [&](const std::string& wish, std::string& settled) {
            char candidate[kColumnNameSize];
            CopyName(candidate, wish.c_str());
            for (int32_t tries = 0; tries < kMaxCandidates && Conflicts(candidate, column, flags); ++tries)
                AskUniqueName(wish.c_str(), candidate);
            settled = candidate;
            return int32_t(0);
        };
        std::string candidate;
        if (int32_t error = names.Claim(column.name, free, candidate)) return error;
        if (candidate != column.name) {
            PrintNameConflict(column.name, candidate.c_str(), flags);
            CopyName(column.name, candidate.c_str());
        }
    }
    return 0;
}

int32_t TrimColumnWaves(ColumnInfo& column, int32_t lastPoint, int32_t minimumPoints, int32_t flags) {
    if (column.wave == nullptr) return 0;
    std::string kind = column.waveType == kTextWave ? "text" : "numeric";
    if (column.waveType != kTextWave && column.dateKind != kNoDate) kind += " date/time";
    // A column keeps at most the points made for it: a range left without
    // rows (its only row the names row) has none, and no point it never
    // had is added.
    const int32_t keep = std::min(lastPoint + 1, column.points);
    char line[512];
    if (keep < minimumPoints) {
        DeleteWave(column.wave);
        column.wave = nullptr;
        std::snprintf(line, sizeof line, "%s not loaded, has less than %ld points\r", column.name,
                      long(minimumPoints));
    } else {
        if (keep != column.points) {
            int32_t error = ResizeWave(column.wave, keep, column.waveType);
            if (error != 0) return error;
        }
        std::snprintf(line, sizeof line, "%s loaded, %s wave, %ld points\r", column.name,
                      kind.c_str(), long(keep));
        MarkWaveModified(column.wave);
        Command().waveNames += std::string(column.name) + ";";
        ++Command().waveCount;
    }
    if (!Quiet(flags)) HistoryPrint(line);
    return 0;
}

int32_t LoadWorksheet(BiffStream& stream, const SheetInfo& sheet, SheetLoadOptions& options,
                      const char* fileName, const char* baseName, int32_t flags) {
    PrintLoadHeader(options, fileName, flags);
    if (options.lastRow < options.firstRow ||
        int64_t(options.lastColumn) - options.firstColumn + 1 < 1)
        return kEmptyRange;

    return GuardMemory([&]() -> int32_t {
        LoadNames names(kTabrinOutputVariables);
        ColumnTable columns(size_t(options.lastColumn - options.firstColumn + 1), ColumnInfo{});
        int32_t error = AssignColumnTypes(stream, sheet, options, flags, columns);
        if (error != 0) return error;

        const bool useBase = baseName != nullptr && baseName[0] != '\0';
        if (!useBase) {
            for (size_t i = 0; i < columns.size(); ++i)
                CopyName(columns[i].name,
                         DefaultColumnName(options.firstColumn + int32_t(i)).c_str());
            if (flags & kFlagNamesRow) {
                // A names row the sheet does not have leaves the default
                // names: the load goes on.
                const int32_t namesRow = ReadNameRow(stream, sheet, options, columns);
                if (namesRow == kRowNotFound) {
                    if (!Quiet(flags)) HistoryPrint("name row not defined\r");
                } else if (namesRow != 0) {
                    return namesRow;
                }
            }
            if (int32_t error = UniqueColumnName(names, options, columns, flags)) return error;
        }

        // The cells are read into the columns before any wave is made: a
        // sheet the file cuts short, or any other failed read, leaves every
        // wave as it was.
        const int32_t points = options.lastRow - options.firstRow + 1;
        std::vector<std::vector<uint8_t>> numbers(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            ColumnInfo& column = columns[i];
            column.points = points;
            // No point holds a value yet: a column whose cells are all blank
            // has no points to keep, not one blank point.
            column.lastNonBlank = -1;
            if (column.waveType == kTextWave) {
                column.texts.assign(size_t(points), std::string());
            } else {
                numbers[i].assign(size_t(points) * (column.waveType == kFloat64Wave ? 8 : 4), 0);
                column.data = numbers[i].data();
                FillWithBlanks(column);
            }
        }
        // Numbered names that would not fit a name would be cut to one name
        // for several columns: refused before any wave is made.
        if (useBase && (flags & kFlagOverwrite) && !NumberedNamesFit(baseName, options))
            return kExpectedBaseName;
        if (int32_t result = LoadCellData(stream, sheet, options, flags, columns)) return result;

        TextCarrier carrier;
        if (carrier.get() == nullptr) return kOutOfMemory;
        for (size_t i = 0; i < columns.size(); ++i) {
            ColumnInfo& column = columns[i];
            if (useBase) {
                // With /O the columns are numbered by their place in the
                // range; without it each is the host's free name made from
                // the base.
                auto unique = [](const std::string& wish, std::string& settled) {
                    char legal[256] = {};
                    const int32_t error = TextToLegalName(wish.c_str(), legal);
                    settled = legal;
                    return error;
                };
                std::string name;
                if (flags & kFlagOverwrite) {
                    int32_t number = int32_t(i);
                    error = names.ClaimNumbered(baseName, number, KeepWish, name);
                } else {
                    error = names.Claim(baseName, unique, name);
                }
                if (error == 0) CopyName(column.name, name.c_str());
            }
            if (error == 0)
                error = MakeColumnWave(names, column.name, column.waveType, flags, column.wave, points);
            if (error == 0 && column.dateKind != kNoDate) WriteWaveUnits(column.wave, nullptr, "dat");
            if (error == 0) error = FillColumnWave(column, carrier.get());
            if (error != 0) {
                DeleteMadeWaves(columns);
                return error;
            }
        }

        int32_t result = 0;
        for (ColumnInfo& column : columns) {
            int32_t trimmed =
                TrimColumnWaves(column, LastPointIndex(column, flags), options.minimumPoints, flags);
            if (result == 0) result = trimmed;
        }

        if (flags & kFlagTable) {
            // Only the waves still there take part.
            ColumnTable kept;
            for (const ColumnInfo& column : columns)
                if (column.wave != nullptr) kept.push_back(column);
            for (const std::string& command : MakeTableCommands(kept, flags, sheet, 0))
                ExecuteCommandText9(command.c_str());
        }
        return result;
    });
}

}  // namespace tabrin
