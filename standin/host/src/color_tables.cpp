// The host's named colour tables: each a ramp through a few key colours,
// delivered as 10-byte entries (a 32-bit value, then red, green and blue as
// unsigned 16-bit values, in the host's little-endian order).
#include "host_codes.h"
#include "request_families.h"

#include <cstring>
#include <initializer_list>

namespace standin {

namespace {

// 4 + 3 * 2 bytes, written field by field: a struct of these fields would usually be padded to 12.
constexpr size_t kEntrySize = 10;
constexpr size_t kColorTableNameBuffer = 32;

struct Rgb {
    uint16_t red, green, blue;
};

// Build divides by count - 1 and blends between neighbouring keys, so a table needs at least two
// entries and two keys.
struct ColorTableDefinition {
    const char* name;
    int count;
    std::initializer_list<Rgb> keys;  // spread evenly over the entries
};

constexpr uint16_t kFull = 65535;
constexpr uint16_t kHalf = 32768;

const ColorTableDefinition kColorTables[] = {
    {"Grays", 100, {{0, 0, 0}, {kFull, kFull, kFull}}},
    {"Rainbow", 100,
     {{kFull, 0, 0}, {kFull, kFull, 0}, {0, kFull, 0}, {0, kFull, kFull}, {0, 0, kFull}, {kFull, 0, kFull}}},
    {"YellowHot", 100, {{0, 0, 0}, {kFull, 0, 0}, {kFull, kFull, 0}, {kFull, kFull, kFull}}},
    {"BlueHot", 100, {{0, 0, 0}, {0, 0, kFull}, {0, kFull, kFull}, {kFull, kFull, kFull}}},
    {"BlueRedGreen", 100, {{0, 0, kFull}, {kFull, 0, 0}, {0, kFull, 0}}},
    {"PlanetEarth", 100,
     {{0, 0, kHalf}, {0, 0, kFull}, {0, kHalf, 0}, {kHalf, kHalf / 2, 0}, {kFull, kFull, kFull}}},
    {"RedWhiteBlue", 100, {{kFull, 0, 0}, {kFull, kFull, kFull}, {0, 0, kFull}}},
    {"Terrain", 100, {{0, 0, kFull}, {0, kHalf, 0}, {kFull, kFull, 0}, {kHalf, kHalf / 2, 0}, {kFull, kFull, kFull}}},
};

// Adding 0.5 before the cut to an integer rounds to the nearest: from 0 to 65535 at t = 1/99 gives
// 661.97, so 662. With t from 0 to 1 the result stays in range, as 65535.5 is cut to 65535.
uint16_t Blend(uint16_t a, uint16_t b, double t) { return uint16_t(a + (double(b) - double(a)) * t + 0.5); }

void PutLittleEndian(uint8_t* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = uint8_t(value >> (8 * i));
}

std::unique_ptr<NamedColorTable> Build(const ColorTableDefinition& d) {
    auto table = std::make_unique<NamedColorTable>();
    table->name = d.name;
    table->bytes.resize(size_t(d.count) * kEntrySize);
    std::vector<Rgb> keys(d.keys);
    for (int i = 0; i < d.count; ++i) {
        // Entry i is placed on a scale where key k sits at k. Rainbow has 6 keys, so entry 50 is
        // at 50 * 5 / 99 = 2.525, between keys 2 and 3 (green and cyan), and its blue is 34422.
        double position = double(i) * double(keys.size() - 1) / double(d.count - 1);
        // The last entry falls exactly on the last key; holding k one below it keeps keys[k + 1]
        // valid and gives t = 1.
        size_t k = std::min(size_t(position), keys.size() - 2);
        double t = position - double(k);
        uint8_t* entry = table->bytes.data() + size_t(i) * kEntrySize;
        PutLittleEndian(entry, uint32_t(i), 4);
        PutLittleEndian(entry + 4, Blend(keys[k].red, keys[k + 1].red, t), 2);
        PutLittleEndian(entry + 6, Blend(keys[k].green, keys[k + 1].green, t), 2);
        PutLittleEndian(entry + 8, Blend(keys[k].blue, keys[k + 1].blue, t), 2);
    }
    // This points into bytes, which must not be resized from here on.
    table->entries = reinterpret_cast<char*>(table->bytes.data());
    return table;
}

// A plug-in can list the tables by counting up from 0 until the out-of-range code; a null name
// buffer only tests the index.
void NameAt(Host& host, RequestCall& call) {
    int32_t index = call.Int(0);
    char* name = call.Pointer<char>(1);
    auto& tables = host.ColorTables();
    if (index < 0 || size_t(index) >= tables.size()) {
        call.result = kHostIndexOutOfRange;
        return;
    }
    if (name != nullptr) CopyText(name, tables[size_t(index)]->name, kColorTableNameBuffer);
    call.result = 0;
}

// *out is written only on a match, so the caller has to set it to null first to tell an unknown
// name.
void Find(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    Handle* out = call.Pointer<Handle>(1);
    call.result = 0;
    if (name == nullptr || out == nullptr) return;
    call.note = name;
    // An unknown name is not an error: the reference stays null.
    for (auto& t : host.ColorTables())
        if (SameName(t->name, name)) *out = t->Reference();
}

void Describe(Host& host, RequestCall& call) {
    NamedColorTable* table = host.FindColorTable(call.HandleItem(0));
    if (table == nullptr) {
        call.result = kHostNoSuchColorTable;
        return;
    }
    if (char* name = call.Pointer<char>(1)) CopyText(name, table->name, kColorTableNameBuffer);
    if (int32_t* count = call.Pointer<int32_t>(2)) *count = table->Count();
    call.result = 0;
}

// Both ends are included: 10 to 19 copies 100 bytes from offset 100. The range is checked whole
// before a byte is copied.
void ReadEntries(Host& host, RequestCall& call) {
    NamedColorTable* table = host.FindColorTable(call.HandleItem(0));
    if (table == nullptr) {
        call.result = kHostNoSuchColorTable;
        return;
    }
    int32_t first = call.Int(1), last = call.Int(2);
    uint8_t* out = call.Pointer<uint8_t>(4);
    if (first < 0 || last < first || last >= table->Count() || out == nullptr) {
        call.result = kHostIndexOutOfRange;
        return;
    }
    std::memcpy(out, table->bytes.data() + size_t(first) * kEntrySize, size_t(last - first + 1) * kEntrySize);
    call.result = 0;
}

}  // namespace

// Each table has its own heap block, so its address holds while the vector grows. The order of
// kColorTables is the index NameAt answers to.
std::vector<std::unique_ptr<NamedColorTable>> MakeNamedColorTables() {
    std::vector<std::unique_ptr<NamedColorTable>> tables;
    for (const ColorTableDefinition& d : kColorTables) tables.push_back(Build(d));
    return tables;
}

void RegisterColorTableRequests(Host& host) {
    host.SetRequestHandler(164, [&host](RequestCall& call) { NameAt(host, call); });
    host.SetRequestHandler(165, [&host](RequestCall& call) { Find(host, call); });
    host.SetRequestHandler(166, [&host](RequestCall& call) { Describe(host, call); });
    host.SetRequestHandler(167, [&host](RequestCall& call) { ReadEntries(host, call); });
}

}  // namespace standin
