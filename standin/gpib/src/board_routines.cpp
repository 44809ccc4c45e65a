// The board-level routines: each takes board 0 and addresses on its bus, and
// answers per instrument.
#include "bus.h"
#include "routines.h"

#include <standin/win32.h>

#include <vector>

namespace standin::gpib {

namespace {

// The board-level routines take no descriptor, so their time-out comes from this one.
constexpr int kBoardDescriptor = 0;
// Send's end modes: no EOI, a line feed appended with EOI, EOI with the last
// byte.
constexpr int kNoEnd = 0;
// Write compares only with 0 and 1, so each other mode acts as EOI with the last byte.
constexpr int kNewLineEnd = 1;

// Drops the secondary address in the high byte, so instruments are found by primary address alone:
// 0x6005 gives 5.
int Pad(Address address) { return address & 0xFF; }

// Board number as text, for the argument part of the log line.
std::string Board(int board) { return std::to_string(board); }

// A setting number, not milliseconds: 13 stands for 10000 ms once TimeoutMilliseconds has looked
// it up. It is read afresh at each use, so an ibtmo on descriptor 0 changes later waits.
// Descriptor 0 must exist, as the pointer is used unchecked.
int BoardTimeout() { return FindDescriptor(kBoardDescriptor)->timeout; }

// Board 0, else ENEB.
bool NeedBoard(Call& call, int board) {
    // Callers test Fault() first, so an injected fault wins over a wrong board number.
    if (board == 0) return true;
    // The status words are set here, so a caller that gets false only has to return.
    call.Fail(kEneb);
    return false;
}

// The addresses of a list up to its end mark.
std::vector<Address> Addresses(const Address* list) {
    std::vector<Address> addresses;
    // The null test comes first, so a null list yields no addresses instead of being read. The
    // limit of 256 ends the walk over a list that lacks its end mark.
    for (int i = 0; list != nullptr && list[i] != kNoAddress && i < 256; ++i) addresses.push_back(list[i]);
    return addresses;
}

// Every instrument of the list (the whole bus for an empty one); the first
// address without an instrument gives ENOL with the count of those done.
template <class Action>
void ForEach(Call& call, const Address* list, Action action) {
    // A null list and one that starts with the end mark both come out empty here, and both mean
    // the whole bus.
    std::vector<Address> addresses = Addresses(list);
    if (addresses.empty())
        for (auto& [pad, instrument] : TheBus().instruments) addresses.push_back(Address(pad));
    long done = 0;
    for (Address a : addresses) {
        // Instruments ahead of a missing one keep the effect of the action. With {5, 9, 7} and
        // nothing at 9, instrument 5 is acted on, the call ends with ENOL and a count of 1, and 7
        // is not reached.
        Instrument* instrument = InstrumentAt(Pad(a));
        if (instrument == nullptr) {
            call.Fail(kEnol, done);
            return;
        }
        action(*instrument);
        ++done;
    }
    // The words are set on both ways out, so callers do nothing after ForEach. An empty bus with
    // an empty list succeeds with a count of 0.
    call.Done(done);
}

// Delivers one message and sets the words. The buffer must hold count bytes, and the count must
// not be negative.
void Write(Call& call, Instrument& instrument, const void* buffer, long count, int eotMode) {
    std::string bytes(static_cast<const char*>(buffer), size_t(count));
    // The line feed is not part of the reported count: "*IDN?" in mode 1 delivers six bytes and
    // reports 5.
    if (eotMode == kNewLineEnd) bytes += '\n';
    // With kNoEnd and no line feed at the end, Deliver records the bytes but looks up no reply.
    Deliver(instrument, bytes, eotMode != kNoEnd);
    call.Done(count);
}

// Takes from one reply at most per call. A count shorter than the reply leaves the rest for the
// next read, and END is reported only with the last byte. With nothing waiting, the board's
// time-out passes on the virtual clock.
void Read(Call& call, Instrument& instrument, void* buffer, long count) {
    long got = 0;
    bool end = false;
    if (!TakeReply(instrument, buffer, count, &got, &end)) call.TimedOut(BoardTimeout());
    else call.Done(got, end ? kStatusEnd : 0);
}

}  // namespace

// Builds the byte from the state PPollConfig left on each instrument; instruments that share a
// line are ORed together. PPoll and ibrpp both answer with it.
uint8_t ParallelPollByte() {
    uint8_t byte = 0;
    for (auto& [pad, instrument] : TheBus().instruments) {
        if (instrument.parallelPollLine < 1 || instrument.parallelPollLine > 8) continue;
        const bool asking = (instrument.statusByte & kRequestService) != 0;
        if (asking == (instrument.parallelPollSense != 0)) byte |= uint8_t(1 << (instrument.parallelPollLine - 1));
    }
    return byte;
}

// Serial-polls the list in order, one result per address, so results needs room for the whole
// list. An empty list polls nobody; the whole-bus rule of ForEach does not apply here.
void AllSpoll(int board, const Address* list, short* results) {
    Call call("AllSpoll", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    long i = 0;
    for (Address a : Addresses(list)) {
        Instrument* instrument = InstrumentAt(Pad(a));
        if (instrument == nullptr) {
            // The count is the index of the silent address, and the results before it are filled
            // in.
            call.TimedOut(BoardTimeout(), i);
            return;
        }
        // The byte is taken before the request bit is cleared, so the caller still sees the
        // request that this poll answers.
        results[i++] = short(instrument->SerialPollByte());
        instrument->statusByte = uint8_t(instrument->statusByte & ~kRequestService);
    }
    call.Done(i);
}

void DevClear(int board, Address address) {
    Call call("DevClear", Board(board) + ", " + std::to_string(address));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // No address: every device on the bus.
    if (address == kNoAddress) {
        // The null list makes ForEach cover the whole bus, and ForEach sets the words itself.
        ForEach(call, nullptr, [](Instrument& i) { DeviceClear(i); });
        return;
    }
    Instrument* instrument = InstrumentAt(Pad(address));
    if (instrument == nullptr) return call.Fail(kEnol);
    DeviceClear(*instrument);
    call.Done();
}

// An empty list clears every instrument on the bus, by the rule of ForEach.
void DevClearList(int board, const Address* list) {
    Call call("DevClearList", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    ForEach(call, list, [](Instrument& i) { DeviceClear(i); });
}

// Lifts the lockout as well as the remote state, where ibloc on the board passes over locked-out
// instruments.
void EnableLocal(int board, const Address* list) {
    Call call("EnableLocal", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    ForEach(call, list, [](Instrument& i) {
        i.remote = false;
        i.lockedOut = false;
    });
}

// Leaves a lockout as it is; SetRWLS is the routine that sets both.
void EnableRemote(int board, const Address* list) {
    Call call("EnableRemote", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    ForEach(call, list, [](Instrument& i) { i.remote = true; });
}

// Addresses without an instrument are skipped and are no error. Results receive the address as
// given, with its secondary part.
void FindLstn(int board, const Address* list, short* results, int limit) {
    Call call("FindLstn", Board(board) + ", " + AddressList(list) + ", " + std::to_string(limit));
    if (call.Fault() || !NeedBoard(call, board)) return;
    long found = 0;
    for (Address a : Addresses(list)) {
        if (InstrumentAt(Pad(a)) == nullptr) continue;
        // Tested before the store, so results never gets more than limit entries. With limit 2 and
        // three listeners, two are stored and the call ends with ETAB and a count of 2; exactly
        // two listeners succeed.
        if (found == limit) return call.Fail(kEtab, found);
        results[found++] = short(a);
    }
    call.Done(found);
}

// Finds the first instrument in the list that asks for service and reports its index as the count:
// with {3, 5, 7} and only 5 asking, the count is 1.
void FindRQS(int board, const Address* list, short* status) {
    Call call("FindRQS", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    long i = 0;
    for (Address a : Addresses(list)) {
        Instrument* instrument = InstrumentAt(Pad(a));
        // An empty address ends the search with a time-out, even if a later instrument is asking.
        if (instrument == nullptr) return call.TimedOut(BoardTimeout(), i);
        if (instrument->statusByte & kRequestService) {
            *status = short(instrument->SerialPollByte());
            // Only this instrument's request is answered, so a second call goes on to the next one
            // asking.
            instrument->statusByte = uint8_t(instrument->statusByte & ~kRequestService);
            return call.Done(i);
        }
        ++i;
    }
    // Nobody asked: the count is the length of the list, and the status value is left unwritten.
    call.Fail(kEtab, i);
}

// Checks only that an instrument is at the address; no state on the bus changes.
void PassControl(int board, Address address) {
    Call call("PassControl", Board(board) + ", " + std::to_string(address));
    if (call.Fault() || !NeedBoard(call, board)) return;
    if (InstrumentAt(Pad(address)) == nullptr) return call.Fail(kEnol);
    call.Done();
}

// Unlike a serial poll, this leaves the requests for service standing.
void PPoll(int board, short* result) {
    Call call("PPoll", Board(board));
    if (call.Fault() || !NeedBoard(call, board)) return;
    *result = short(ParallelPollByte());
    call.Done();
}

void PPollConfig(int board, Address address, int line, int sense) {
    Call call("PPollConfig", Board(board) + ", " + std::to_string(address) + ", " + std::to_string(line) + ", " +
                                 std::to_string(sense));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // The line is checked before the address, so a bad line gives EARG even where no instrument
    // is.
    if (line < 1 || line > 8) return call.Fail(kEarg);
    Instrument* instrument = InstrumentAt(Pad(address));
    if (instrument == nullptr) return call.Fail(kEnol);
    instrument->parallelPollLine = line;
    instrument->parallelPollSense = sense;
    call.Done();
}

void PPollUnconfig(int board, const Address* list) {
    Call call("PPollUnconfig", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    ForEach(call, list, [](Instrument& i) { i.parallelPollLine = 0; });
}

// Reads from the talker that ReceiveSetup addressed, so that call must come first. The termination
// value is only logged.
void RcvRespMsg(int board, void* buffer, long count, int termination) {
    Call call("RcvRespMsg", Board(board) + ", " + std::to_string(count) + ", " + std::to_string(termination));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // The talker is -1 until it is addressed and again after SendIFC; no instrument is found
    // there, which ends in EADR.
    Instrument* instrument = InstrumentAt(TheBus().talker);
    if (instrument == nullptr) return call.Fail(kEadr);
    Read(call, *instrument, buffer, count);
}

void ReadStatusByte(int board, Address address, short* status) {
    Call call("ReadStatusByte", Board(board) + ", " + std::to_string(address));
    if (call.Fault() || !NeedBoard(call, board)) return;
    Instrument* instrument = InstrumentAt(Pad(address));
    // An empty address times out here, whereas Trigger and DevClear answer ENOL for it.
    if (instrument == nullptr) return call.TimedOut(BoardTimeout());
    *status = short(instrument->SerialPollByte());
    instrument->statusByte = uint8_t(instrument->statusByte & ~kRequestService);
    call.Done(1);
}

// Addresses the instrument for this one read and leaves the talker of ReceiveSetup unchanged.
void Receive(int board, Address address, void* buffer, long count, int termination) {
    Call call("Receive", Board(board) + ", " + std::to_string(address) + ", " + std::to_string(count) + ", " +
                             std::to_string(termination));
    if (call.Fault() || !NeedBoard(call, board)) return;
    Instrument* instrument = InstrumentAt(Pad(address));
    if (instrument == nullptr) return call.TimedOut(BoardTimeout());
    Read(call, *instrument, buffer, count);
}

void ReceiveSetup(int board, Address address) {
    Call call("ReceiveSetup", Board(board) + ", " + std::to_string(address));
    if (call.Fault() || !NeedBoard(call, board)) return;
    if (InstrumentAt(Pad(address)) == nullptr) return call.Fail(kEnol);
    // The address is kept, not a pointer, so RcvRespMsg looks the instrument up again and notices
    // if it has gone.
    TheBus().talker = Pad(address);
    call.Done();
}

void ResetSys(int board, const Address* list) {
    Call call("ResetSys", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    ForEach(call, list, [](Instrument& i) {
        // DeviceClear drops the waiting replies but not the status byte, hence the next step.
        DeviceClear(i);
        i.statusByte = 0;
        i.remote = true;
    });
}

// Writes straight to the address; the listeners chosen by SendSetup stay as they were.
void Send(int board, Address address, const void* buffer, long count, int eotMode) {
    Call call("Send", Board(board) + ", " + std::to_string(address) + ", " + Quote(buffer, count) + ", " +
                          std::to_string(count) + ", " + std::to_string(eotMode));
    if (call.Fault() || !NeedBoard(call, board)) return;
    Instrument* instrument = InstrumentAt(Pad(address));
    if (instrument == nullptr) return call.Fail(kEnol);
    Write(call, *instrument, buffer, count, eotMode);
}

void SendCmds(int board, const void* buffer, long count) {
    Call call("SendCmds", Board(board) + ", " + Quote(buffer, count) + ", " + std::to_string(count));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // Command bytes are logged and counted but not interpreted, so they change neither talker nor
    // listeners.
    call.Done(count);
}

void SendDataBytes(int board, const void* buffer, long count, int eotMode) {
    Call call("SendDataBytes", Board(board) + ", " + Quote(buffer, count) + ", " + std::to_string(count) + ", " +
                                   std::to_string(eotMode));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // SendSetup must have named listeners first; SendIFC empties the list again.
    if (TheBus().listeners.empty()) return call.Fail(kEnol);
    // Each Write sets the words anew, so the count is the bytes of one message, not the sum over
    // the listeners.
    for (int pad : TheBus().listeners)
        if (Instrument* instrument = InstrumentAt(pad)) Write(call, *instrument, buffer, count, eotMode);
}

void SendIFC(int board) {
    Call call("SendIFC", Board(board));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // Afterwards RcvRespMsg gives EADR and SendDataBytes gives ENOL until the setup routines run
    // again.
    TheBus().talker = -1;
    TheBus().listeners.clear();
    call.Done();
}

void SendList(int board, const Address* list, const void* buffer, long count, int eotMode) {
    Call call("SendList", Board(board) + ", " + AddressList(list) + ", " + Quote(buffer, count) + ", " +
                              std::to_string(count) + ", " + std::to_string(eotMode));
    if (call.Fault() || !NeedBoard(call, board)) return;
    const std::vector<Address> addresses = Addresses(list);
    // An empty list is an error here, not the whole bus as in ForEach.
    if (addresses.empty()) return call.Fail(kEarg);
    // Every address is checked before the first write, so a missing instrument means that nobody
    // receives the message. The writing loop relies on this when it dereferences the lookup.
    for (Address a : addresses)
        if (InstrumentAt(Pad(a)) == nullptr) return call.Fail(kEnol);
    for (Address a : addresses) Write(call, *InstrumentAt(Pad(a)), buffer, count, eotMode);
}

void SendLLO(int board) {
    Call call("SendLLO", Board(board));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // Sets the lockout without making an instrument remote.
    for (auto& [pad, instrument] : TheBus().instruments) instrument.lockedOut = true;
    call.Done();
}

void SendSetup(int board, const Address* list) {
    Call call("SendSetup", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // Collected aside and stored only at the end, so a missing instrument leaves the earlier
    // listeners in force. An empty list succeeds and leaves no listeners.
    std::vector<int> listeners;
    for (Address a : Addresses(list)) {
        if (InstrumentAt(Pad(a)) == nullptr) return call.Fail(kEnol);
        listeners.push_back(Pad(a));
    }
    TheBus().listeners = listeners;
    call.Done();
}

void SetRWLS(int board, const Address* list) {
    Call call("SetRWLS", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    ForEach(call, list, [](Instrument& i) {
        i.remote = true;
        i.lockedOut = true;
    });
}

// Answers at once and leaves the requests standing, so repeated calls agree until something is
// polled.
void TestSRQ(int board, short* result) {
    Call call("TestSRQ", Board(board));
    if (call.Fault() || !NeedBoard(call, board)) return;
    *result = 0;
    for (auto& [pad, instrument] : TheBus().instruments)
        if (instrument.statusByte & kRequestService) *result = 1;
    call.Done();
}

void TestSys(int board, const Address* list, short* results) {
    Call call("TestSys", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    // Two counts: i places the results and is reported on a time-out, while failing is reported on
    // success. Self tests of 0, 4 and 0 give a count of 1.
    long i = 0;
    long failing = 0;
    for (Address a : Addresses(list)) {
        Instrument* instrument = InstrumentAt(Pad(a));
        if (instrument == nullptr) return call.TimedOut(BoardTimeout(), i);
        results[i++] = short(instrument->selfTestResult);
        if (instrument->selfTestResult != 0) ++failing;
    }
    // The count tells how many devices failed their self test.
    call.Done(failing);
}

void Trigger(int board, Address address) {
    Call call("Trigger", Board(board) + ", " + std::to_string(address));
    if (call.Fault() || !NeedBoard(call, board)) return;
    Instrument* instrument = InstrumentAt(Pad(address));
    if (instrument == nullptr) return call.Fail(kEnol);
    ++instrument->triggers;
    call.Done();
}

void TriggerList(int board, const Address* list) {
    Call call("TriggerList", Board(board) + ", " + AddressList(list));
    if (call.Fault() || !NeedBoard(call, board)) return;
    ForEach(call, list, [](Instrument& i) { ++i.triggers; });
}

void WaitSRQ(int board, short* result) {
    Call call("WaitSRQ", Board(board));
    if (call.Fault() || !NeedBoard(call, board)) return;
    *result = 0;
    for (auto& [pad, instrument] : TheBus().instruments)
        if (instrument.statusByte & kRequestService) *result = 1;
    // Nothing changes on the simulated bus while waiting: the time-out passes.
    if (*result == 0) win32::AdvanceClock(TimeoutMilliseconds(BoardTimeout()));
    // A wait that ran out still counts as success; the caller tells it by the result 0.
    call.Done();
}

}  // namespace standin::gpib
