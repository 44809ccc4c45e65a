// The host's named colour tables.
#include <orvik/color_tables.h>

// Looks up, describes and reads colour tables through numbered host requests, returning each
// answer unchanged. Most outputs are cleared before the call, so a request that fills nothing
// leaves empty values; entries is passed as given.
int32_t ColorTableNameAt(int32_t index, char* name) {
    name[0] = '\0';
    return HostCall2(164, index, name);
}

int32_t FindColorTable(const char* name, HostColorTable* table) {
    *table = nullptr;
    return HostCall2(165, name, table);
}

int32_t DescribeColorTable(HostColorTable table, char* name, int32_t* count) {
    if (name != nullptr) name[0] = '\0';
    if (count != nullptr) *count = 0;
    return HostCall3(166, table, name, count);
}

int32_t ReadColorTableEntries(HostColorTable table, int32_t first, int32_t last,
                              HostColorEntry* entries) {
    return HostCall5(167, table, first, last, 0, entries);
}
