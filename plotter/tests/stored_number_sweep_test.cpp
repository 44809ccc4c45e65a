// The stored settings swept: every number field of the settings record (its
// field table, element by element) as an older experiment's settings block
// brings it and as the preferences bring it to a new window, each given the
// sweep's numbers as far as the field's type holds them (an integer field
// the number held to its width, a 32-bit float the number as a float). The
// window then draws and reads back as a window whose record held 3 there,
// or as the number held to its range, and never as the number's low 16 bits.
#include "number_sweep.h"

#include "experiment_block_builder.h"
#include "plot_settings.h"

#include <cmath>
#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::FieldType;
using dalvex::PlotSettings;
using dalvex::SettingsField;

constexpr int16_t kNewExperiment = 4, kLoadSettings = 8;

// One element of a number field of the record.
struct RecordPlace {
    std::string name;
    size_t offset;
    FieldType type;
};

std::vector<RecordPlace> NumberPlaces() {
    std::vector<RecordPlace> places;
    for (const SettingsField& f : dalvex::SettingsFields()) {
        // The version word says which layout the record has, not a setting;
        // texts are no numbers.
        if (f.type == FieldType::Text || std::strcmp(f.name, "version") == 0) continue;
        const size_t count = f.width / f.elementSize;
        for (size_t e = 0; e < count; ++e)
            places.push_back({std::string(f.name) + (count > 1 ? "[" + std::to_string(e) + "]" : ""),
                              f.offset + e * f.elementSize, f.type});
    }
    return places;
}

// Whether the field keeps the number as it is.
bool Keeps(const RecordPlace& p, double value) {
    switch (p.type) {
    case FieldType::UInt8: return value >= 0 && value <= 255 && value == std::trunc(value);
    case FieldType::Int16: return value >= INT16_MIN && value <= INT16_MAX && value == std::trunc(value);
    case FieldType::Int32: return value >= INT32_MIN && value <= INT32_MAX && value == std::trunc(value);
    case FieldType::Float32: return std::isfinite(value) && double(float(value)) == value;
    case FieldType::Float64: return std::isfinite(value);
    case FieldType::Text: return false;
    }
    return false;
}

// The number as the field's type holds it: an integer held to the type's
// range (NaN as 0), a float as the nearest float.
void Put(PlotSettings& settings, const RecordPlace& p, double value) {
    uint8_t* at = reinterpret_cast<uint8_t*>(&settings) + p.offset;
    auto held = [&](double low, double high) {
        if (std::isnan(value)) return 0.0;
        return std::trunc(std::clamp(value, low, high));
    };
    switch (p.type) {
    case FieldType::UInt8: *at = uint8_t(held(0, 255)); break;
    case FieldType::Int16: {
        const int16_t v = int16_t(held(INT16_MIN, INT16_MAX));
        std::memcpy(at, &v, 2);
        break;
    }
    case FieldType::Int32: {
        const int32_t v = int32_t(held(INT32_MIN, INT32_MAX));
        std::memcpy(at, &v, 4);
        break;
    }
    case FieldType::Float32: {
        const float v = float(value);
        std::memcpy(at, &v, 4);
        break;
    }
    case FieldType::Float64: std::memcpy(at, &value, 8); break;
    case FieldType::Text: break;
    }
}

const char kAngles[] = "the plot takes it reduced to 0 up to 360";
const char kNoKeyword[] =
    "`drawTop` and `drawBottom`, which no keyword sets, are used as a block or the preferences hold them (0 hides "
    "the lines of that side of the surface); the recreation macro does not keep them, and a reopened window draws "
    "both.";

// The wrap exceptions of a record's fields (as the entries name them after
// "block " or "preferences "), and the fields whose value the recreation
// macro cannot bring back, each with the page's sentence.
std::vector<WrapException> RecordExceptions(const std::string& kind) {
    return {{kind + "theta", 16, kAngles}, {kind + "phi", 16, kAngles}};
}
std::vector<WrapException> NotRebuilt(const std::string& kind) {
    return {{kind + "drawTop", 0, kNoKeyword}, {kind + "drawBottom", 0, kNoKeyword}};
}

class StoredNumbers : public NumberSweep {
protected:
    // The entry of one place: `load` makes the window from a record; a case
    // is the value the field holds, which many numbers share (every large
    // number is 32767 in a 16-bit field).
    void SweepPlace(const std::string& kind, const RecordPlace& p, size_t index, size_t extra,
                    const std::function<int32_t(const PlotSettings&)>& load) {
        Entry entry;
        entry.name = kind + p.name;
        entry.key = [&](const std::string& number) {
            const PlotSettings record = Record(p, number);
            const size_t width = p.type == FieldType::Float64 ? 8
                                 : p.type == FieldType::Int32 || p.type == FieldType::Float32 ? 4
                                 : p.type == FieldType::Int16                                 ? 2
                                                                                               : 1;
            std::string key;
            for (size_t k = 0; k < width; ++k)
                key += std::to_string(reinterpret_cast<const uint8_t*>(&record)[p.offset + k]) + ".";
            return key;
        };
        entry.run = [&](const std::string& number) { return Settled(load(Record(p, number))); };
        bool rebuild = true;
        for (const WrapException& e : NotRebuilt(kind)) rebuild = rebuild && e.entry != entry.name;
        SweepEntry(entry, index, RecordExceptions(kind), extra, rebuild,
                   [&](double value) { return Keeps(p, value); });
    }

    // The places of a record from the half `half` (0 or 1) of its table,
    // as an experiment's settings block brings them, or as the preferences.
    void SweepBlock(size_t half);
    void SweepPreferences(size_t half);

    // The factory settings with the window's name and 3 in the place, then
    // the number.
    PlotSettings Record(const RecordPlace& p, const std::string& number) {
        PlotSettings s{};
        dalvex::FillFactoryDefaults(&s, gGenevaFontNumber, 0);
        std::strcpy(s.name, kWindow);
        Put(s, p, std::atof(kUntouched));
        Put(s, p, std::strtod(number.c_str(), nullptr));
        return s;
    }
};

// Each record in two halves of its places, which ctest runs side by side.
void StoredNumbers::SweepBlock(size_t half) {
    ExpectSentencesOnPage(RecordExceptions("block "));
    ExpectSentencesOnPage(NotRebuilt("block "));
    const std::vector<RecordPlace> places = NumberPlaces();
    ASSERT_GT(places.size(), 100u);
    for (size_t index = half * places.size() / 2; index < (half + 1) * places.size() / 2; ++index)
        SweepPlace("block ", places[index], index, 0, [&](const PlotSettings& settings) {
            CloseWindows();
            host().Preferences().clear();
            StoredWindow plan;
            plan.settings = settings;
            plan.source = {"bump", "root:"};
            const Bytes block = BuildExperimentBlock({plan}, false);
            Send(kNewExperiment);
            Handle h = NewHandle(int32_t(block.size()));
            std::memcpy(*h, block.data(), block.size());
            const int32_t result = Send(kLoadSettings, {ItemOf(h)});
            DisposeHandle(h);
            // The window takes its stored name at the next idle.
            Idle();
            Run("ModifyVelmar/Z update=0, debugMode=0");
            return result;
        });
    std::printf("[sweep] %zu number places of the settings record\n", places.size());
}

void StoredNumbers::SweepPreferences(size_t half) {
    // The record a window closing stores, as the frame of every case's.
    FreshWindow();
    CloseWindows();
    dalvex::PreferencesRecord stored{};
    ASSERT_EQ(host().Preferences()["dalvex"].size(), sizeof stored);
    std::memcpy(&stored, host().Preferences()["dalvex"].data(), sizeof stored);
    ExpectSentencesOnPage(RecordExceptions("preferences "));
    ExpectSentencesOnPage(NotRebuilt("preferences "));
    const std::vector<RecordPlace> places = NumberPlaces();
    for (size_t index = half * places.size() / 2; index < (half + 1) * places.size() / 2; ++index)
        SweepPlace("preferences ", places[index], index, 0, [&](const PlotSettings& settings) {
            CloseWindows();
            dalvex::PreferencesRecord record = stored;
            record.settings = settings;
            record.settings.version = dalvex::kSettingsVersionWord;
            host().Preferences()["dalvex"].assign(reinterpret_cast<const uint8_t*>(&record),
                                                  reinterpret_cast<const uint8_t*>(&record) + sizeof record);
            // Preferences keep no name: the window gets its own.
            const int32_t result = Run(std::string("CreateVelmar/N=") + kWindow);
            Run("ModifyVelmar update=0, debugMode=0, srcWave=bump");
            return result;
        });
}

TEST_F(StoredNumbers, NoFieldOfTheFirstHalfOfAnExperimentsSettingsBlockIsTakenAsItsLow16Bits) { SweepBlock(0); }

TEST_F(StoredNumbers, NoFieldOfTheSecondHalfOfAnExperimentsSettingsBlockIsTakenAsItsLow16Bits) { SweepBlock(1); }

TEST_F(StoredNumbers, NoFieldOfTheFirstHalfOfThePreferencesIsTakenAsItsLow16Bits) { SweepPreferences(0); }

TEST_F(StoredNumbers, NoFieldOfTheSecondHalfOfThePreferencesIsTakenAsItsLow16Bits) { SweepPreferences(1); }

}  // namespace
}  // namespace dalvex_test
