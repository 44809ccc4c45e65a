// The loaders' record sweep: every field that a reader's table lists, in
// every record of a fixture that holds it, is damaged in turn (a count made
// negative, zero and huge, a kind code made unknown, a reference pointed at
// a record the file lacks), and the damaged copy is loaded through the
// script runner in this process, with the same command as the whole file.
// What each load must hold, beside the sanitizers' watch over every read:
//
// - a wave the history reports loaded or calculated is there, made by this
//   load, and no line says of it that it was not;
// - a wave the whole file gave that the damaged copy did not is named by a
//   line of its own (its name, or the name of the sweep, trace or matrix it
//   belongs to), and the load answers an error; a load that made nothing at
//   all answers an error.
//
// Each loader's test lists its fixtures, the record layouts of each file
// (from the reader's own field tables), the lines that report waves loaded,
// and one list of exceptions, each with the sentence of the loader's page
// that allows it. CI runs a sample that damages every field of every layout
// at least once, with every value; ORVIK_WHOLE_SWEEP=1 damages every field
// of every record.
#pragma once

#include <loaders/record_fields.h>
#include <loaders/tree_file.h>

#include <standin/host.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace record_sweep {

// One field of one record of a fixture file, where the file holds it.
struct FieldSite {
    std::string record;    // the layout's name ("sweep")
    std::string instance;  // which record of the file ("1,1,2")
    RecordField field;
    size_t at = 0;  // the field's first byte in the file
    bool bigEndian = false;
};

// A value the sweep stores in a field: its bits in the field's width, and
// how the case names it.
struct DamagedValue {
    uint64_t bits;
    std::string text;
};
std::vector<DamagedValue> DamagedValues(const RecordField& field);
// The field's bytes at `site.at` set to the value, in the file's order.
void Store(std::vector<uint8_t>& bytes, const FieldSite& site, const DamagedValue& value);

// Little helpers for the locators.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at, bool bigEndian);
uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at, bool bigEndian);
// Adds a site for every field of the table that lies inside a record of
// `size` bytes starting at `start`.
void AddSites(std::vector<FieldSite>& sites, const std::string& record, const std::string& instance,
              std::span<const RecordField> fields, size_t start, size_t size, bool bigEndian,
              size_t fileSize);

// Adds a site for a field a walk of the file found at `at` (the offset its
// table gives does not count).
void AddSiteAt(std::vector<FieldSite>& sites, const std::string& record, const std::string& instance,
               const RecordField& field, size_t at, bool bigEndian, size_t fileSize);

// What one load left.
struct LoadOutcome {
    int32_t result = 0;
    std::vector<std::string> history;  // the lines of this load
    std::set<std::string> waves;       // every wave after it (the experiment starts empty)
    std::set<std::string> numbered;    // those of them that hold a number (a value that is not NaN)
};
// How many lines of the load's history hold the text.
size_t LinesWith(const LoadOutcome& outcome, const std::string& text);

// A sentence of a loader's page that allows what a case shows.
struct Exception {
    std::string sentence;
    // True when the case's outcome is what the sentence allows.
    std::function<bool(const FieldSite& site, uint64_t value, const LoadOutcome& whole, const LoadOutcome& damaged)>
        allows;
};

struct Loader {
    const char* plugin;  // as @load names it
    const char* page;    // below the source tree
    // A line that reports waves loaded or calculated; its first group lists
    // their names (separated by ", " or ";").
    std::regex loadedLine;
    // A line that says a whole part of the load could not be read (a file,
    // a group): it names every wave of that part left out. Lines that name
    // waves cover only those.
    std::regex wholePartLine;
    std::vector<Exception> exceptions;
    // The names a line may give for the part a wave belongs to (the wave's
    // sweep, trace, matrix); without it, the wave's name cut at each "_".
    std::function<std::vector<std::string>(const std::string& wave)> partsOf;
    // What else the loader's page promises of every load, checked on the
    // damaged load's waves while the host holds them; a text per fault.
    std::function<std::vector<std::string>(const LoadOutcome& whole, const LoadOutcome& damaged,
                                           standin::Host& host)>
        check;
};

// One load of a set of fixtures: the files are copied side by side into a
// folder of the test's own, mapped as drive X, and the command names them
// there ("X:...").
struct Subject {
    std::string name;
    std::vector<std::string> files;  // below the source tree
    std::string command;
    // The sites of one of the files, from its whole bytes; a file without
    // sites is never damaged.
    std::function<std::vector<FieldSite>(const std::string& file, const std::vector<uint8_t>& bytes)> locate;
    // The records the CI sample damages (those the load reads, each of its
    // own kind); a field none of them holds is damaged in one record, which
    // turns from field to field.
    std::function<bool(const FieldSite&)> inSample;
};

// A subject of one file, named by its name: `operation` (with its flags)
// loads the file from drive X.
Subject OneFile(const std::string& file, const std::string& operation,
                std::function<std::vector<FieldSite>(const std::string& file, const std::vector<uint8_t>& bytes)> locate);

// The damaged loads of a loader: one host process, the plug-in loaded once,
// a new experiment before each load.
class Sweep {
public:
    explicit Sweep(Loader loader);
    ~Sweep();

    // Runs the subject's whole load and every damaged copy of it (the CI
    // sample, or all of them); each case that breaks a rule is a failure
    // naming the file, record, field and value.
    void Run(const Subject& subject);

    size_t Cases() const { return cases_; }
    // The exceptions that allowed some case, by sentence.
    const std::set<std::string>& ExceptionsUsed() const { return used_; }

    // What the whole load of the subject gives (also for the loaders' own
    // checks).
    LoadOutcome Load(const std::string& command);

private:
    struct State;
    std::vector<std::string> Judge(const FieldSite& site, uint64_t value, const LoadOutcome& whole,
                                   const LoadOutcome& damaged);

    Loader loader_;
    std::unique_ptr<State> state_;
    size_t cases_ = 0;
    std::set<std::string> used_;
};

// The sites of a tree file of the Pulse recorder's container: the record
// size of each level in the header, and the child count and the listed
// fields of every record, in depth-first order. `levels` gives each level's
// record name and fields, root first; instances are numbered by their place
// among their siblings ("1,3" for the third child of the first).
std::vector<FieldSite> TreeSites(const std::vector<uint8_t>& bytes, std::span<const TreeLevelFields> levels);

}  // namespace record_sweep
