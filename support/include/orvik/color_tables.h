// The host's named colour tables.
#pragma once

#include <orvik/host_record.h>

// The host's reference to one of its colour tables.
typedef Handle HostColorTable;

// One entry as the host delivers it: 10 bytes.
#pragma pack(push, 1)
struct HostColorEntry {
    int32_t value;  // not used by the plug-ins
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
#pragma pack(pop)
static_assert(sizeof(HostColorEntry) == 10);

// Request 164: the name of the index-th table (from 0) into a 32-byte buffer,
// emptied first; an error ends an enumeration.
int32_t ColorTableNameAt(int32_t index, char* name);
// Request 165: the table of that name; *table is cleared first and stays null
// when the host has no such table.
int32_t FindColorTable(const char* name, HostColorTable* table);
// Request 166: the table's name and number of colours; either output may be
// null, and each given one is emptied first.
int32_t DescribeColorTable(HostColorTable table, char* name, int32_t* count);
// Request 167: entries first to last into the buffer.
int32_t ReadColorTableEntries(HostColorTable table, int32_t first, int32_t last,
                              HostColorEntry* entries);
