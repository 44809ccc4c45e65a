// The library's export table, registered with the Windows layer, and the
// control surface.
#include "bus.h"
#include "routines.h"

#include <standin/win32.h>

#include <algorithm>

namespace standin::gpib {

namespace {

// Erases the signature of a routine so that all of them fit one table of void pointers. From here
// on the compiler no longer checks types: a caller casts the address back, so a declaration in
// routines.h must agree with the routine type that callers cast to.
template <class F>
win32::LibraryExport Export(const char* name, F* routine) {
    return {name, reinterpret_cast<void*>(routine)};
}

// Builds the table afresh on every call and drops the names in removedRoutines, so registration
// and RoutineNames() both follow the removals made so far.
std::vector<win32::LibraryExport> ExportTable() {
    std::vector<win32::LibraryExport> table = {
        {"ibsta", &ibsta}, {"iberr", &iberr}, {"ibcnt", &ibcnt}, {"ibcntl", &ibcntl},
        Export("ibcac", &ibcac), Export("ibclr", &ibclr), Export("ibcmd", &ibcmd), Export("ibdma", &ibdma),
        Export("ibeos", &ibeos), Export("ibeot", &ibeot), Export("ibfind", &ibfind), Export("ibgts", &ibgts),
        Export("ibist", &ibist), Export("ibloc", &ibloc), Export("ibonl", &ibonl), Export("ibpad", &ibpad),
        Export("ibpct", &ibpct), Export("ibppc", &ibppc), Export("ibrd", &ibrd), Export("ibrdf", &ibrdf),
        Export("ibrpp", &ibrpp), Export("ibrsc", &ibrsc), Export("ibrsp", &ibrsp), Export("ibrsv", &ibrsv),
        Export("ibsad", &ibsad), Export("ibsic", &ibsic), Export("ibsre", &ibsre), Export("ibtmo", &ibtmo),
        Export("ibtrg", &ibtrg), Export("ibwait", &ibwait), Export("ibwrt", &ibwrt), Export("ibwrtf", &ibwrtf),
        Export("ibln", &ibln), Export("ibdev", &ibdev), Export("ibbna", &ibbna), Export("ibconfig", &ibconfig),
        Export("iblines", &iblines), Export("ibask", &ibask),
        Export("AllSpoll", &AllSpoll), Export("DevClear", &DevClear), Export("DevClearList", &DevClearList),
        Export("EnableLocal", &EnableLocal), Export("EnableRemote", &EnableRemote), Export("FindLstn", &FindLstn),
        Export("FindRQS", &FindRQS), Export("PassControl", &PassControl), Export("PPoll", &PPoll),
        Export("PPollConfig", &PPollConfig), Export("PPollUnconfig", &PPollUnconfig),
        Export("RcvRespMsg", &RcvRespMsg), Export("ReadStatusByte", &ReadStatusByte), Export("Receive", &Receive),
        Export("ReceiveSetup", &ReceiveSetup), Export("ResetSys", &ResetSys), Export("Send", &Send),
        Export("SendCmds", &SendCmds), Export("SendDataBytes", &SendDataBytes), Export("SendIFC", &SendIFC),
        Export("SendList", &SendList), Export("SendLLO", &SendLLO), Export("SendSetup", &SendSetup),
        Export("SetRWLS", &SetRWLS), Export("TestSRQ", &TestSRQ), Export("TestSys", &TestSys),
        Export("Trigger", &Trigger), Export("TriggerList", &TriggerList), Export("WaitSRQ", &WaitSRQ),
    };
    const auto& removed = TheBus().removedRoutines;
    // Matches by name, so a removed name that is listed twice, or that no entry has, does no harm.
    std::erase_if(table, [&](const win32::LibraryExport& e) {
        return std::find(removed.begin(), removed.end(), e.name) != removed.end();
    });
    return table;
}

}  // namespace

// Leaves descriptor 0 as the only one, marked as a board. Registration with the Windows layer is
// not touched, and references got earlier from AddInstrument() or FindInstrument() must not be
// used afterwards.
void Reset() {
    Bus& bus = TheBus();
    bus = Bus{};
    Descriptor board;
    board.board = true;
    bus.descriptors[0] = board;
    // The status variables live outside Bus, so replacing the bus does not clear them.
    ibsta = iberr = ibcnt = 0;
    ibcntl = 0;
}

// Reset() has to come first: ExportTable() reads removedRoutines, and names removed in an earlier
// run would otherwise be left out of the new registration.
void Install() {
    Reset();
    win32::RegisterLibrary(::gpib::kLibraryName, ExportTable());
}

// The flag stays set until Reset() and keeps a later RemoveRoutine() from registering the library
// again.
void RemoveLibrary() {
    TheBus().libraryRemoved = true;
    win32::UnregisterLibrary(::gpib::kLibraryName);
}

void RemoveRoutine(const std::string& routine) {
    // Recorded before the table is rebuilt, since ExportTable() finds the name only here. After
    // RemoveLibrary() the name is still noted, but nothing is registered.
    TheBus().removedRoutines.push_back(routine);
    if (!TheBus().libraryRemoved) win32::RegisterLibrary(::gpib::kLibraryName, ExportTable());
}

// Replaces any instrument already at the address, along with its replies and queued output. The
// reference points into the bus and ends with RemoveInstrument() or Reset().
Instrument& AddInstrument(int address) {
    Instrument instrument;
    instrument.address = address;
    instrument.replies[kIdentityQuery] = kIdentityReply;
    return TheBus().instruments[address] = instrument;
}

void RemoveInstrument(int address) { TheBus().instruments.erase(address); }

Instrument* FindInstrument(int address) { return InstrumentAt(address); }

// Without an instrument at the address nothing happens and nothing is reported. A second reply to
// the same query replaces the first, the identity reply included.
void SetReply(int address, const std::string& query, const std::string& reply) {
    if (Instrument* instrument = InstrumentAt(address)) instrument->replies[query] = reply;
}

void QueueOutput(int address, const std::string& bytes) {
    if (Instrument* instrument = InstrumentAt(address)) instrument->output.push_back(bytes);
}

// Changes the one request bit and keeps the rest of the status byte.
void RequestService(int address, bool on) {
    Instrument* instrument = InstrumentAt(address);
    if (instrument == nullptr) return;
    if (on) instrument->statusByte |= kRequestService;
    else instrument->statusByte = uint8_t(instrument->statusByte & ~kRequestService);
}

std::vector<std::string> RoutineNames() {
    std::vector<std::string> names;
    // Tells the four status variables from the routines by address, which leaves only names that
    // can be called.
    for (const win32::LibraryExport& e : ExportTable())
        if (e.address != static_cast<void*>(&ibsta) && e.address != static_cast<void*>(&iberr) &&
            e.address != static_cast<void*>(&ibcnt) && e.address != static_cast<void*>(&ibcntl))
            names.push_back(e.name);
    return names;
}

// Holds one fault for each routine; a later one replaces it.
void InjectFault(const std::string& routine, int status, int error) { TheBus().faults[routine] = {status, error}; }

// Drops the counts set by ReportCount() too, but brings no removed routine back.
void ClearFaults() {
    TheBus().faults.clear();
    TheBus().counts.clear();
}

void ReportCount(const std::string& routine, long count) { TheBus().counts[routine] = count; }

int Status() { return ibsta; }
int Error() { return iberr; }
long Count() { return ibcntl; }

// Refers to the live log, so later calls and ClearLog() change what the caller sees.
const std::vector<std::string>& Log() { return TheBus().log.Records(); }
uint64_t LogDropped() { return TheBus().log.Dropped(); }
void ClearLog() { TheBus().log.Clear(); }

}  // namespace standin::gpib
