/*
 * Damages a good file one field at a time, loads each damaged copy through a plug-in in the script
 * host, and checks that the history and the result own up to what was lost. A Sweep sets up the
 * host once; Run first loads the whole files as the measure, then asks the subject's locator for
 * field sites, writes the values of DamagedValues with Store, and hands each LoadOutcome to Judge.
 * Copies cut short follow. The loads share one host and one scratch folder, so Load starts a new
 * experiment each time and Run restores a good file before it damages the next.
 */
#include "record_sweep.h"

#include <file_bytes.h>

#include <driver_failures.h>
#include <script.h>
#include <sweep.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <unordered_map>

namespace record_sweep {

namespace {

namespace fs = std::filesystem;

// ---- values ----------------------------------------------------------------------------

uint64_t AllOnes(size_t width) { return width >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * width)) - 1; }
uint64_t LargestSigned(size_t width) { return AllOnes(width) >> 1; }

bool IsSigned(FieldType type) {
    return type == FieldType::I8 || type == FieldType::I16 || type == FieldType::I32;
}

// For F32 the value is narrowed first, so its 4-byte pattern lies in the low half of the result,
// where Store takes its bytes from as for an integer.
uint64_t FloatBits(FieldType type, double v) {
    if (type == FieldType::F32) {
        float f = float(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return bits;
}

// Extends the sign by hand: with width 2, 0xFFFF has bit 15 set, the upper 48 bits are filled with
// ones and the text is "-1"; unsigned, the same bits read "65535".
std::string IntegerText(uint64_t bits, size_t width, bool isSigned) {
    if (isSigned && (bits >> (8 * width - 1)) & 1) {
        const int64_t v = int64_t(bits | ~AllOnes(width));
        return std::to_string(v);
    }
    return std::to_string(bits);
}

// ---- what a load's history says --------------------------------------------------------

const std::regex& NotDoneLine() {
    static const std::regex line(R"(\bnot (loaded|calculated|saved)\b)");
    return line;
}

// "a, b, c" or "a;b;" or, for a long list, "a through d" (the first and the
// last).
std::vector<std::string> SplitNames(const std::string& text) {
    std::string list = text;
    const size_t through = list.find(" through ");
    // Only the two ends of a long list become names: "w0 through w9" gives w0 and w9, and those
    // between them are not reported.
    if (through != std::string::npos) list.replace(through, 9, ", ");
    std::vector<std::string> names;
    std::string name;
    auto flush = [&] {
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) names.push_back(name);
        name.clear();
    };
    for (char c : list) {
        if (c == ',' || c == ';') flush();
        else name += c;
    }
    flush();
    return names;
}

// The names a success line reports; empty for any other line.
std::vector<std::string> Reported(const std::regex& loadedLine, const std::string& line) {
    // Tested first, so that a line which says something was not done never counts as a success,
    // even if loadedLine matches it.
    if (std::regex_search(line, NotDoneLine())) return {};
    std::smatch match;
    if (!std::regex_search(line, match, loadedLine)) return {};
    return SplitNames(match[1].str());
}

bool IsNameCharacter(char c) { return std::isalnum(uint8_t(c)) || c == '_'; }

// The words of a line that are names of `known`.
std::set<std::string> NamesIn(const std::string& line, const std::set<std::string>& known) {
    std::set<std::string> names;
    std::string word;
    // Runs one step past the end, so that a word at the end of the line is looked up too. Words
    // are compared whole: "img10" does not count as "img1".
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && IsNameCharacter(line[i])) {
            word += line[i];
            continue;
        }
        if (!word.empty() && known.count(word)) names.insert(word);
        word.clear();
    }
    return names;
}

std::string FirstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// Something must follow the underscore: "a_1" starts with part "a", while "a_" and "ab_1" do not.
bool StartsWithPart(const std::string& name, const std::string& part) {
    return name.size() > part.size() + 1 && name.compare(0, part.size(), part) == 0 && name[part.size()] == '_';
}

bool HoldsANumber(const standin::Wave& wave) {
    if (wave.IsText()) return false;
    for (double v : wave.Values())
        if (!std::isnan(v)) return true;
    return false;
}

// Names waves by their path from the root, such as "A:B:w", so waves of the same name in different
// folders stay apart. Judge cuts the folders off again at the last colon.
void CollectWaves(standin::DataFolder& folder, const std::string& prefix, LoadOutcome& out) {
    for (const auto& wave : folder.Waves()) {
        out.waves.insert(prefix + wave->Name());
        if (HoldsANumber(*wave)) out.numbered.insert(prefix + wave->Name());
    }
    for (const auto& child : folder.Children()) CollectWaves(*child, prefix + child->Name() + ":", out);
}

}  // namespace

// The role chooses the values for integers; for floats it plays no part. A signed 2-byte Count
// gives -1, 0 and 32767; an unsigned one gives 65535 and 0, as the repeated largest value is
// dropped by add.
std::vector<DamagedValue> DamagedValues(const RecordField& field) {
    const size_t width = FieldWidth(field.type);
    const bool isSigned = IsSigned(field.type);
    std::vector<DamagedValue> values;
    auto add = [&](uint64_t bits) {
        bits &= AllOnes(width);
        for (const DamagedValue& v : values)
            if (v.bits == bits) return;
        values.push_back({bits, IntegerText(bits, width, isSigned)});
    };
    if (field.type == FieldType::F32 || field.type == FieldType::F64) {
        const double huge = field.type == FieldType::F32 ? 1e30 : 1e300;
        for (double v : {-1.0, 0.0, huge, std::numeric_limits<double>::quiet_NaN()}) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", v);
            values.push_back({FloatBits(field.type, v), text});
        }
        return values;
    }
    switch (field.role) {
    case FieldRole::Count:
        // Negative (for an unsigned field: the largest value), zero, huge.
        add(AllOnes(width));
        add(0);
        add(isSigned ? LargestSigned(width) : AllOnes(width));
        break;
    case FieldRole::Code:
        add(AllOnes(width));
        if (field.unknown != 0) add(uint64_t(field.unknown));
        break;
    case FieldRole::Reference:
        add(AllOnes(width));
        add(0);
        add(isSigned ? LargestSigned(width) : AllOnes(width));
        if (field.unknown != 0) add(uint64_t(field.unknown));
        break;
    }
    return values;
}

// Takes the shift from the byte order: 0x0102 in a 2-byte field is written 01 02 big-endian and 02
// 01 little-endian. Bytes past the end of the file are not written, so the size never changes.
void Store(std::vector<uint8_t>& bytes, const FieldSite& site, const DamagedValue& value) {
    const size_t width = FieldWidth(site.field.type);
    for (size_t k = 0; k < width && site.at + k < bytes.size(); ++k) {
        const size_t shift = 8 * (site.bigEndian ? width - 1 - k : k);
        bytes[site.at + k] = uint8_t(value.bits >> shift);
    }
}

// Gives 0 for a read past the end, which a locator then sees as a size, count or link of nothing.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at, bool bigEndian) {
    if (at + 4 > bytes.size()) return 0;
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) v |= uint32_t(bytes[at + k]) << (8 * (bigEndian ? 3 - k : k));
    return v;
}

uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at, bool bigEndian) {
    if (at + 2 > bytes.size()) return 0;
    return bigEndian ? uint16_t(bytes[at] << 8 | bytes[at + 1]) : uint16_t(bytes[at] | bytes[at + 1] << 8);
}

void AddSites(std::vector<FieldSite>& sites, const std::string& record, const std::string& instance,
              std::span<const RecordField> fields, size_t start, size_t size, bool bigEndian, size_t fileSize) {
    for (const RecordField& field : fields) {
        const size_t end = size_t(field.offset) + FieldWidth(field.type);
        // A field has to fit both the record's stated size and the file: in a record of 10 bytes a
        // 4-byte field at offset 8 ends at 12 and is left out. The size may come from the file
        // itself, as in TreeSites.
        if (end > size || start + end > fileSize) continue;
        sites.push_back({record, instance, field, start + field.offset, bigEndian});
    }
}

void AddSiteAt(std::vector<FieldSite>& sites, const std::string& record, const std::string& instance,
               const RecordField& field, size_t at, bool bigEndian, size_t fileSize) {
    RecordField placed = field;
    // The argument at is already the field's place in the file, and AddSites would add the offset
    // to it a second time.
    placed.offset = 0;
    AddSites(sites, record, instance, std::span(&placed, 1), at, FieldWidth(field.type), bigEndian, fileSize);
}

size_t LinesWith(const LoadOutcome& outcome, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : outcome.history) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The command names the file on drive X, which the Sweep maps to its scratch folder, where Run
// writes each file under its bare name. With no inSample, the sample takes one record per field.
Subject OneFile(const std::string& file, const std::string& operation,
                std::function<std::vector<FieldSite>(const std::string& file, const std::vector<uint8_t>& bytes)> locate) {
    const std::string name = fs::path(file).filename().string();
    return {.name = name,
            .files = {file},
            .command = operation + " \"X:" + name + "\"",
            .locate = std::move(locate),
            .inSample = nullptr};
}

// Walks a tree whose header gives one record size per level, and whose records are each followed
// by a 4-byte count of children. A file that does not begin "Tree" is read as little-endian. Sites
// found before the walk breaks off are kept.
std::vector<FieldSite> TreeSites(const std::vector<uint8_t>& bytes, std::span<const TreeLevelFields> levels) {
    std::vector<FieldSite> sites;
    if (bytes.size() < 8 || levels.empty()) return sites;
    const bool big = std::memcmp(bytes.data(), "Tree", 4) == 0;
    std::vector<size_t> sizes;
    for (size_t level = 0; level < levels.size(); ++level) {
        const size_t at = kTreeLevelSize.offset + 4 * level;
        RecordField size = kTreeLevelSize;
        size.offset = uint32_t(at);
        AddSites(sites, std::string(levels[level].record) + " size", "header", std::span(&size, 1), 0, bytes.size(),
                 big, bytes.size());
        sizes.push_back(ReadU32(bytes, at, big));
    }
    size_t position = kTreeLevelSize.offset + 4 * levels.size();
    // Depth first, as the file holds them; a count the file cannot hold ends
    // the walk.
    std::function<bool(size_t, const std::string&)> walk = [&](size_t level, const std::string& instance) {
        const size_t size = sizes[level];
        if (size > bytes.size() || position > bytes.size() - size) return false;
        AddSites(sites, levels[level].record, instance, levels[level].fields, position, size, big, bytes.size());
        position += size;
        if (position + 4 > bytes.size()) return false;
        AddSites(sites, levels[level].record, instance, std::span(&kTreeChildCount, 1), position, 4, big,
                 bytes.size());
        // Read as signed, so a negative count means no children.
        const int32_t children = int32_t(ReadU32(bytes, position, big));
        position += 4;
        if (level + 1 >= levels.size()) return true;
        // position is shared by the whole walk, so one child that does not fit ends it at each
        // level: the place of the next record is no longer known. Instances read "1,2" for the
        // second child of the root's first.
        for (int32_t child = 1; child <= children; ++child)
            if (!walk(level + 1, instance + (instance.empty() ? "" : ",") + std::to_string(child))) return false;
        return true;
    };
    walk(0, "");
    return sites;
}

// ---- the runner ------------------------------------------------------------------------

struct Sweep::State {
    // Each sweep starts with a host of no plug-ins.
    State() { standin::TheHost().Reset(); }
    loaders_test::ScratchFolder scratch{"record_sweep"};
    std::ostringstream out;
    // Declared after out, because members are built in order and the runner is given out.
    standin::ScriptRunner runner{{ORVIK_PLUGIN_DIR}, out};

    // What each history line says, by line: the damaged loads repeat the
    // same lines thousands of times, and a regular expression is slow to
    // run over them each time.
    struct LineSays {
        bool notDone = false;
        bool wholePart = false;
        std::vector<std::string> reported;
    };
    std::unordered_map<std::string, LineSays> lines;
    // The line alone is the key, which is enough because a State serves one Sweep and so one
    // Loader. A reference from here may die at a later call, when the map is cleared, so Judge
    // copies what it keeps.
    const LineSays& Says(const Loader& loader, const std::string& line) {
        auto it = lines.find(line);
        if (it != lines.end()) return it->second;
        // Lines that hold the damaged values differ from case to case: a
        // bound on the memory they take.
        if (lines.size() > 50000) lines.clear();
        LineSays says;
        says.notDone = std::regex_search(line, NotDoneLine());
        says.reported = Reported(loader.loadedLine, line);
        says.wholePart = std::regex_search(line, loader.wholePartLine);
        return lines.emplace(line, std::move(says)).first->second;
    }
};

// Maps the drive and loads the plug-in once for the Sweep's loads. Each exception must quote a
// sentence of the loader's page, or the test fails here, so a behaviour is excused only as long as
// the page states it.
Sweep::Sweep(Loader loader) : loader_(std::move(loader)), state_(std::make_unique<State>()) {
    std::string failure;
    const std::string setup = "@map-drive X " + state_->scratch.path() + "\n@load " + loader_.plugin + "\n";
    EXPECT_TRUE(state_->runner.RunTextCapturingFailure(setup, "setup", &failure)) << failure;
    const std::string page = standin::sweep::ReadText(std::string(ORVIK_SOURCE_DIR) + "/" + loader_.page);
    for (const Exception& e : loader_.exceptions)
        EXPECT_TRUE(standin::sweep::PageHolds(page, e.sentence)) << loader_.page << " does not say: " << e.sentence;
}

// Prints the exceptions that were needed. The drive is unmapped here while the scratch folder
// still exists, as state_ is destroyed after this body.
Sweep::~Sweep() {
    for (const std::string& sentence : used_) std::printf("[ %s ] page allows: %s\n", loader_.plugin, sentence.c_str());
    standin::TheHost().Reset();
    standin::win32::UnmapDrives();
}

// Starts from a new experiment, an empty history and a result of 0, so the outcome holds nothing
// of the load before. The runner's own verdict is not used: a damaged file may well fail, and
// Judge works from the result, the history and the waves.
LoadOutcome Sweep::Load(const std::string& command) {
    standin::Host& host = state_->runner.host();
    host.NewExperiment();
    host.ClearHistory();
    state_->out.str("");
    std::string failure;
    state_->runner.lastResult = 0;
    state_->runner.RunTextCapturingFailure(command + "\n", "case", &failure);
    LoadOutcome outcome;
    outcome.result = state_->runner.lastResult;
    outcome.history = host.HistoryLines();
    CollectWaves(host.RootFolder(), "", outcome);
    return outcome;
}

// Collects two sorts of fault. Contradictions, and what the loader's own check finds, always
// count; waves left out without a word can be excused by an exception of the loader. value is the
// damaged field's bits, or 0 for a cut file.
std::vector<std::string> Sweep::Judge(const FieldSite& site, uint64_t value, const LoadOutcome& whole,
                                      const LoadOutcome& damaged) {
    std::vector<std::string> faults;
    std::set<std::string> known = whole.waves;
    known.insert(damaged.waves.begin(), damaged.waves.end());
    // Success lines and what they report.
    std::vector<std::pair<const std::string*, std::vector<std::string>>> successes;
    for (const std::string& line : damaged.history) {
        const std::vector<std::string> names = state_->Says(loader_, line).reported;
        if (names.empty()) continue;
        for (const std::string& name : names) {
            known.insert(name);
            if (!damaged.waves.count(name))
                faults.push_back("the history reports " + name + " (\"" + line + "\"), yet there is no such wave");
        }
        successes.push_back({&line, names});
    }
    // A line that says a thing was not done, and another that it was: the
    // same wave, or the same kind of line ("LockIn ...") about the parts of
    // what the first one names.
    for (const std::string& line : damaged.history) {
        if (!state_->Says(loader_, line).notDone) continue;
        const std::set<std::string> named = NamesIn(line, known);
        // If the line begins with the name of a known wave, the names alone are compared.
        // Otherwise its first word is the kind, and only success lines of the same kind can
        // contradict it.
        const std::string kind = named.count(FirstWord(line)) ? std::string() : FirstWord(line);
        for (const auto& [success, names] : successes) {
            bool contradicts = false;
            for (const std::string& name : names) {
                if (named.count(name) && (kind.empty() || kind == FirstWord(*success))) contradicts = true;
                // Take "LockIn Cell not calculated", with Cell a known wave, against a LockIn line
                // that reports Cell_1: the name starts with the part Cell, so the two contradict.
                // If the first line names no known wave, the kind alone is enough.
                if (!kind.empty() && kind == FirstWord(*success)) {
                    if (named.empty()) contradicts = true;
                    for (const std::string& part : named) contradicts = contradicts || StartsWithPart(name, part);
                }
            }
            if (contradicts) faults.push_back("\"" + line + "\" and then \"" + *success + "\"");
        }
    }
    if (loader_.check) {
        std::vector<std::string> more = loader_.check(whole, damaged, state_->runner.host());
        faults.insert(faults.end(), more.begin(), more.end());
    }

    // Waves the whole file gave and the damaged copy did not.
    std::vector<std::string> missing;
    for (const std::string& wave : whole.waves)
        if (!damaged.waves.count(wave)) missing.push_back(wave);
    if (missing.empty()) return faults;
    std::vector<std::string> leftOut;
    if (damaged.result == 0)
        leftOut.push_back("the load answers 0 without " + std::to_string(missing.size()) + " wave(s) the whole file gives, " +
                          missing.front() + " the first");
    // A load that made no wave at all need not name each one; its error result is enough.
    if (!damaged.waves.empty()) {
        // Lines of the damaged load's own, other than success lines.
        const std::set<std::string> wholeLines(whole.history.begin(), whole.history.end());
        std::vector<std::string> problems;
        // Lines the whole file gives as well say nothing of the damage, and success lines are not
        // complaints.
        for (const std::string& line : damaged.history)
            if (!wholeLines.count(line) && state_->Says(loader_, line).reported.empty()) problems.push_back(line);
        bool wholePart = false;
        for (const std::string& line : problems) wholePart = wholePart || state_->Says(loader_, line).wholePart;
        for (const std::string& wave : missing) {
            const std::string name = wave.substr(wave.rfind(':') + 1);
            std::set<std::string> parts = {name};
            if (loader_.partsOf) {
                for (const std::string& part : loader_.partsOf(name)) parts.insert(part);
            } else {
                // A line may name a group in place of its waves: for "run_1_2" the words "run" and
                // "run_1" count as well as the full name.
                for (size_t cut = name.find('_'); cut != std::string::npos; cut = name.find('_', cut + 1))
                    parts.insert(name.substr(0, cut));
            }
            bool named = wholePart;
            for (const std::string& line : problems)
                for (const std::string& word : NamesIn(line, parts)) named = named || parts.count(word);
            if (!named) leftOut.push_back("no line names " + wave + ", which the whole file gives");
        }
    }
    if (leftOut.empty()) return faults;
    // One exception excuses the whole list of left-out waves, but the faults found earlier are
    // still returned.
    for (const Exception& e : loader_.exceptions)
        if (e.allows(site, value, whole, damaged)) {
            used_.insert(e.sentence);
            return faults;
        }
    faults.insert(faults.end(), leftOut.begin(), leftOut.end());
    return faults;
}

namespace {

std::string History(const LoadOutcome& outcome) {
    std::string text;
    for (const std::string& line : outcome.history) text += "\n    | " + line;
    return text;
}

}  // namespace

void Sweep::Run(const Subject& subject) {
    const auto started = std::chrono::steady_clock::now();
    std::map<std::string, std::vector<uint8_t>> good;
    for (const std::string& file : subject.files) {
        const std::string name = fs::path(file).filename().string();
        good[name] = loaders_test::ReadAll(std::string(ORVIK_SOURCE_DIR) + "/" + file);
        ASSERT_FALSE(good[name].empty()) << file;
        loaders_test::WriteAll(state_->scratch / name, good[name]);
    }
    LoadOutcome whole;
    {
        standin::sweep::Watchdog watchdog(subject.name + ": the whole files");
        whole = Load(subject.command);
    }
    ASSERT_EQ(whole.result, 0) << subject.name << ": the whole files do not load" << History(whole);
    // With no waves to compare against, none could be missing from a damaged load, and the sweep
    // would prove little.
    ASSERT_FALSE(whole.waves.empty()) << subject.name << ": the whole files make no wave";

    size_t subjectCases = 0;
    for (const std::string& file : subject.files) {
        const std::string name = fs::path(file).filename().string();
        const std::vector<FieldSite> sites = subject.locate(name, good[name]);
        // The map sorts by name, so order keeps the fields as the locator found them; the rotation
        // below depends on it. The pointers stay good because sites does not change after this.
        std::map<std::string, std::vector<const FieldSite*>> byField;
        std::vector<std::string> order;
        for (const FieldSite& site : sites) {
            const std::string key = site.record + " / " + site.field.name;
            if (!byField.count(key)) order.push_back(key);
            byField[key].push_back(&site);
        }
        // The CI sample: the records the subject prefers (those its load
        // reads), every field of each; for a field no preferred record
        // holds, one record that turns from field to field.
        std::vector<const FieldSite*> chosen;
        for (size_t k = 0; k < order.size(); ++k) {
            const std::vector<const FieldSite*>& all = byField[order[k]];
            if (standin::sweep::WholeSweep()) {
                chosen.insert(chosen.end(), all.begin(), all.end());
                continue;
            }
            std::vector<const FieldSite*> preferred;
            for (const FieldSite* site : all)
                if (subject.inSample && subject.inSample(*site)) preferred.push_back(site);
            // k counts fields from 0: with 5 records, field 2 takes record 2 and field 6 takes
            // record 1, so the sample spreads over the records.
            if (preferred.empty()) preferred.push_back(all[k % all.size()]);
            chosen.insert(chosen.end(), preferred.begin(), preferred.end());
        }
        for (const FieldSite* site : chosen) {
            for (const DamagedValue& value : DamagedValues(site->field)) {
                std::vector<uint8_t> bytes = good[name];
                Store(bytes, *site, value);
                if (bytes == good[name]) continue;  // the file holds that value already
                loaders_test::WriteAll(state_->scratch / name, bytes);
                const std::string current = subject.name + ": " + name + ", " + site->record + " " + site->instance +
                                            ", " + site->field.name + " = " + value.text + " (byte " +
                                            std::to_string(site->at) + ")";
                LoadOutcome damaged;
                {
                    standin::sweep::Watchdog watchdog(current);
                    damaged = Load(subject.command);
                }
                ++cases_;
                ++subjectCases;
                for (const std::string& fault : Judge(*site, value.bits, whole, damaged))
                    ADD_FAILURE() << current << ": " << fault << "\n  result " << damaged.result
                                  << ", history:" << History(damaged);
            }
        }
        // The file cut short: inside a record of each layout the sample
        // damages (every record of the whole sweep), and for a file of no
        // records (samples, pixels) at a few places through it. The load
        // must say what it left out, as for a damaged field.
        std::vector<std::pair<size_t, std::string>> cuts;
        std::set<std::string> cutRecords;
        for (const FieldSite* site : chosen) {
            const std::string key = standin::sweep::WholeSweep() ? site->record + " " + site->instance : site->record;
            if (!cutRecords.insert(key).second) continue;
            // Keeps the field's first byte as the last of the file: a field at byte 100 leaves 101
            // bytes.
            cuts.push_back({site->at + 1, "inside " + site->record + " " + site->instance});
        }
        const size_t size = good[name].size();
        // For 300 bytes the cuts fall at 1, 100, 150, 200 and 299; in a very small file some of
        // these are 0 or the full size and are passed over.
        if (sites.empty())
            for (size_t at : {size_t(1), size / 3, size / 2, size * 2 / 3, size - 1})
                if (at > 0 && at < size) cuts.push_back({at, "at byte " + std::to_string(at)});
        for (const auto& [at, where] : cuts) {
            if (at >= size) continue;
            const std::vector<uint8_t> bytes(good[name].begin(), good[name].begin() + std::ptrdiff_t(at));
            loaders_test::WriteAll(state_->scratch / name, bytes);
            const std::string current = subject.name + ": " + name + " cut " + where + " (" + std::to_string(at) +
                                        " of " + std::to_string(size) + " bytes)";
            LoadOutcome damaged;
            {
                standin::sweep::Watchdog watchdog(current);
                damaged = Load(subject.command);
            }
            ++cases_;
            ++subjectCases;
            // A cut damages no field, but Judge and the exceptions take a site. The names given
            // here keep an exception that asks for a certain record or field from matching by
            // chance.
            const FieldSite end{.record = "file end", .instance = where,
                                .field = {"end of file", uint32_t(at), FieldType::U8, FieldRole::Count}, .at = at};
            for (const std::string& fault : Judge(end, 0, whole, damaged))
                ADD_FAILURE() << current << ": " << fault << "\n  result " << damaged.result
                              << ", history:" << History(damaged);
        }
        // The good bytes go back before the next file's turn, or its loads would meet two damaged
        // files.
        loaders_test::WriteAll(state_->scratch / name, good[name]);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ %s ] %s: %zu damaged loads in %.1f s\n", loader_.plugin, subject.name.c_str(), subjectCases,
                seconds);
}

}  // namespace record_sweep
