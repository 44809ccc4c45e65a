// The settings of the Load Excel File dialog as the host keeps them for the
// plug-in between uses: a 206-byte little-endian record, version 313.
#pragma once

#include <loaders/record_fields.h>

#include <cstddef>
#include <cstdint>

namespace tabrin {

constexpr int16_t kPreferencesVersion = 313;
constexpr int32_t kPreferencesNameSize = 32;
constexpr int32_t kPreferencesTypesSize = 120;

#pragma pack(push, 1)
struct TabrinPreferences {
    int16_t version;
    char pathName[kPreferencesNameSize];  // the Path list's text, "_none_" too
    char baseName[kPreferencesNameSize];
    int16_t naming;  // 0 names from a row, 1 default names, 2 base name
    int16_t doublePrecision;
    int16_t truncateBlanks;
    int16_t overwrite;
    int16_t makeTable;
    int16_t quiet;
    int32_t minimumPoints;
    int16_t columnTypeChoice;  // 1 to 5
    int16_t deduceRow;         // counted from 0
    char columnTypes[kPreferencesTypesSize];
};
#pragma pack(pop)

static_assert(sizeof(TabrinPreferences) == 206);
static_assert(offsetof(TabrinPreferences, pathName) == 2);
static_assert(offsetof(TabrinPreferences, baseName) == 34);
static_assert(offsetof(TabrinPreferences, naming) == 66);
static_assert(offsetof(TabrinPreferences, doublePrecision) == 68);
static_assert(offsetof(TabrinPreferences, truncateBlanks) == 70);
static_assert(offsetof(TabrinPreferences, overwrite) == 72);
static_assert(offsetof(TabrinPreferences, makeTable) == 74);
static_assert(offsetof(TabrinPreferences, quiet) == 76);
static_assert(offsetof(TabrinPreferences, minimumPoints) == 78);
static_assert(offsetof(TabrinPreferences, columnTypeChoice) == 82);
static_assert(offsetof(TabrinPreferences, deduceRow) == 84);
static_assert(offsetof(TabrinPreferences, columnTypes) == 86);

// The record's number fields; with its three texts they fill the record, so
// that a field added to the record without its entry here does not build.
// The sweeps of the tests store every value in each of them.
constexpr RecordField kTabrinPreferenceFields[] = {
    {"version", offsetof(TabrinPreferences, version), FieldType::I16, FieldRole::Code},
    {"naming", offsetof(TabrinPreferences, naming), FieldType::I16, FieldRole::Code},
    {"double precision", offsetof(TabrinPreferences, doublePrecision), FieldType::I16, FieldRole::Code},
    {"truncate blanks", offsetof(TabrinPreferences, truncateBlanks), FieldType::I16, FieldRole::Code},
    {"overwrite", offsetof(TabrinPreferences, overwrite), FieldType::I16, FieldRole::Code},
    {"make table", offsetof(TabrinPreferences, makeTable), FieldType::I16, FieldRole::Code},
    {"quiet", offsetof(TabrinPreferences, quiet), FieldType::I16, FieldRole::Code},
    {"minimum points", offsetof(TabrinPreferences, minimumPoints), FieldType::I32, FieldRole::Count},
    {"column type choice", offsetof(TabrinPreferences, columnTypeChoice), FieldType::I16, FieldRole::Code},
    {"deduce row", offsetof(TabrinPreferences, deduceRow), FieldType::I16, FieldRole::Reference},
};

static_assert(FieldsWidth(kTabrinPreferenceFields) +
                      sizeof TabrinPreferences::pathName + sizeof TabrinPreferences::baseName +
                      sizeof TabrinPreferences::columnTypes ==
                  sizeof(TabrinPreferences),
              "every number field of the preferences record has its entry");

// The host's record when it has one of this size and version.
bool ReadTabrinPreferences(TabrinPreferences& preferences);
// Hands the record to the host; 0 or the host's error.
int32_t SaveTabrinPreferences(const TabrinPreferences& preferences);

}  // namespace tabrin
