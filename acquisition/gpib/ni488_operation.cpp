// Each keyword of the command reads its arguments when its turn comes, so
// that it takes what an earlier keyword stored (the descriptor IBDEV gave,
// the listeners FINDLSTN found). Before it calls the driver, what follows
// its arguments must be another keyword or the end of the command: a
// keyword refused for its arguments or for what follows them calls
// nothing and leaves the status variables alone; the keywords before it
// have acted. Without /Q a failed or timed-out call ends the operation
// with its error.
#include "ni488_operation.h"

#include "busmo_errors.h"
#include "busmo_main.h"
#include "busmo_state.h"
#include "driver.h"

#include <orvik/binary_items.h>
#include <orvik/command_line.h>
#include <orvik/numeric_conversion.h>
#include <orvik/variables.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace busmo {

namespace {

using namespace gpib;

enum Keyword : int32_t {
    kIbcac, kIbclr, kIbcmd, kIbdma, kIbeos, kIbeot, kIbfind, kIbgts, kIbist, kIbloc,
    kIbonl, kIbpad, kIbpct, kIbppc, kIbrd, kIbrdf, kIbrpp, kIbrsc, kIbrsp, kIbrsv,
    kIbsad, kIbsic, kIbsre, kIbtmo, kIbtrg, kIbwait, kIbwrt, kIbwrtf, kIbln, kIbdev,
    kIbbna, kIbconfig, kIblines, kIbllo, kIbask, kAllSpoll, kDevClear, kDevClearList, kEnableLocal, kEnableRemote,
    kFindLstn, kFindRqs, kPassControl, kPPoll, kPPollConfig, kPPollUnconfig, kRcvRespMsg, kReadStatusByte,
    kReceive, kReceiveSetup, kResetSys, kSend, kSendCmds, kSendDataBytes, kSendIfc, kSendList, kSendLlo,
    kSendSetup, kSetRwls, kTestSrq, kTestSys, kTrigger, kTriggerList, kWaitSrq,
};

const char* const kKeywords[] = {
    "IBCAC", "IBCLR", "IBCMD", "IBDMA", "IBEOS", "IBEOT", "IBFIND", "IBGTS", "IBIST", "IBLOC",
    "IBONL", "IBPAD", "IBPCT", "IBPPC", "IBRD", "IBRDF", "IBRPP", "IBRSC", "IBRSP", "IBRSV",
    "IBSAD", "IBSIC", "IBSRE", "IBTMO", "IBTRG", "IBWAIT", "IBWRT", "IBWRTF", "IBLN", "IBDEV",
    "IBBNA", "IBCONFIG", "IBLINES", "IBLLO", "IBASK", "ALLSPOLL", "DEVCLEAR", "DEVCLEARLIST", "ENABLELOCAL",
    "ENABLEREMOTE", "FINDLSTN", "FINDRQS", "PASSCONTROL", "PPOLL", "PPOLLCONFIG", "PPOLLUNCONFIG",
    "RCVRESPMSG", "READSTATUSBYTE", "RECEIVE", "RECEIVESETUP", "RESETSYS", "SEND", "SENDCMDS",
    "SENDDATABYTES", "SENDIFC", "SENDLIST", "SENDLLO", "SENDSETUP", "SETRWLS", "TESTSRQ", "TESTSYS",
    "TRIGGER", "TRIGGERLIST", "WAITSRQ", "",
};
static_assert(std::size(kKeywords) == kWaitSrq + 2);

// Each keyword's arguments, one letter each, in the order they are read
// (see Ni488KeywordArguments).
const char* const kArguments[] = {
    "nn", "n", "ntc", "nn", "nn", "nn", "tv", "nn", "nn", "n",
    "nn", "nn", "n", "nn", "nsc", "nt", "nv", "nn", "nv", "nn",
    "nn", "n", "nn", "nn", "n", "nn", "ntc", "nt", "nnnv", "nnnnnno",
    "nt", "nnn", "nv", "n", "nnv", "nlr", "na", "nl", "nl", "nl",
    "nlrn", "nlv", "na", "nv", "nann", "nl", "ndcn", "nav",
    "nadcn", "na", "nl", "nadcn", "ndc", "ndcn", "n", "nldcn", "n",
    "nl", "nl", "nv", "nlr", "na", "nl", "nv",
};
static_assert(std::size(kArguments) == kWaitSrq + 1);

// Routines whose keyword takes a descriptor and one number.
struct ValueRoutine {
    Keyword keyword;
    const char* routine;
};
constexpr ValueRoutine kValueRoutines[] = {
    {kIbcac, "ibcac"}, {kIbdma, "ibdma"}, {kIbeos, "ibeos"}, {kIbeot, "ibeot"}, {kIbgts, "ibgts"},
    {kIbist, "ibist"}, {kIbonl, "ibonl"}, {kIbpad, "ibpad"}, {kIbppc, "ibppc"}, {kIbrsc, "ibrsc"},
    {kIbrsv, "ibrsv"}, {kIbsad, "ibsad"}, {kIbsre, "ibsre"}, {kIbtmo, "ibtmo"}, {kIbwait, "ibwait"},
};
// Routines whose keyword takes a descriptor only.
constexpr ValueRoutine kDescriptorRoutines[] = {
    {kIbclr, "ibclr"}, {kIbloc, "ibloc"}, {kIbpct, "ibpct"}, {kIbsic, "ibsic"}, {kIbtrg, "ibtrg"},
};
// Board routines of a board and an address list.
constexpr ValueRoutine kListRoutines[] = {
    {kDevClearList, "DevClearList"}, {kEnableLocal, "EnableLocal"}, {kEnableRemote, "EnableRemote"},
    {kPPollUnconfig, "PPollUnconfig"}, {kResetSys, "ResetSys"}, {kSendSetup, "SendSetup"},
    {kSetRwls, "SetRWLS"}, {kTriggerList, "TriggerList"},
};
// Board routines of a board and one address.
constexpr ValueRoutine kAddressRoutines[] = {
    {kDevClear, "DevClear"}, {kPassControl, "PassControl"}, {kReceiveSetup, "ReceiveSetup"},
    {kTrigger, "Trigger"},
};
// Board routines of a board and a result.
constexpr ValueRoutine kBoardResultRoutines[] = {
    {kPPoll, "PPoll"}, {kTestSrq, "TestSRQ"}, {kWaitSrq, "WaitSRQ"},
};

constexpr int32_t kTextSize = 256;
// An address list holds at most 99 addresses before its end mark.
constexpr int kMaxAddresses = 99;
constexpr int kResultEntries = 100;
constexpr int32_t kNoMoreKeywords = 59;

template <size_t N>
const char* RoutineFor(const ValueRoutine (&table)[N], int32_t keyword) {
    for (const ValueRoutine& r : table)
        if (r.keyword == keyword) return r.routine;
    return nullptr;
}

int32_t ReadNumVar(char* name) { return GetNumVarNameArgument(name) < 0 ? kNotNumericVariable : 0; }

// A string variable that receives a text: any other object of that name
// (a numeric variable, a wave) could not take it, and the device's reply
// would be read and lost, so it is refused before the driver is asked.
int32_t ReadStrVar(char* name) {
    if (GetExistingNameArgument(name) != 0) return kNotStringVariable;
    char text[kTextSize];
    return GetStringVariable(name, text) != 0 ? kNotStringVariable : 0;
}

// A count read for a transfer: below 0 it never reaches the driver.
int32_t ReadCount(int32_t* count) {
    if (int32_t error = GetLongArgument(count)) return error;
    return *count < 0 ? kBadByteCount : 0;
}

// An address's 16 bits, read with or without sign; false for a number that
// has more (its low bits would address another device, 65541 device 5) or
// none (NaN would be device 0).
bool AddressBits(double value, Address* address) {
    const double whole = std::trunc(value);
    if (!(whole >= -32768.0 && whole <= 65535.0)) return false;
    *address = Address(int32_t(whole));
    return true;
}

// An address argument: one that is no 16-bit value is an invalid argument
// (EARG), refused before any call.
int32_t ReadAddress(Address* address) {
    int32_t value = 0;
    if (int32_t error = GetLongArgument(&value)) return error;
    return AddressBits(value, address) ? 0 : kInvalidArgumentCode;
}

// A real numeric wave, else `error`.
int32_t ReadRealWave(WaveHandle* wave, int32_t error) {
    *wave = GetWaveArgument();
    if (*wave == nullptr) return error;
    const int32_t type = GetWaveNumType(*wave);
    if (type == kNumTypeText || (type & kNumTypeComplexBit) != 0) return error;
    return 0;
}

// The addresses of a wave, up to a -1, with the end mark after them. A
// value that is no 16-bit address makes it no list of addresses.
int32_t ReadAddressList(std::vector<Address>* list) {
    WaveHandle wave = nullptr;
    if (int32_t error = ReadRealWave(&wave, kExpectedAddressWave)) return error;
    const int32_t type = GetWaveNumType(wave);
    const int32_t points = GetWavePointCount(wave);
    const void* data = GetWaveDataPointer(wave);
    list->clear();
    for (int32_t i = 0; i < points; ++i) {
        double value[2] = {};
        ReadPointAsDouble(type, data, i, value);
        Address address = 0;
        if (!AddressBits(value[0], &address)) return kExpectedAddressWave;
        if (address == kNoAddress) break;
        if (int(list->size()) == kMaxAddresses) return kAddressListTooLong;
        list->push_back(address);
    }
    list->push_back(kNoAddress);
    return 0;
}

// A numeric wave whose bytes are sent or received.
int32_t ReadDataWave(WaveHandle* wave) {
    *wave = GetWaveArgument();
    if (*wave == nullptr) return kNoWave;
    if (GetWaveNumType(*wave) == kNumTypeText) return kTextWave;
    return 0;
}

// Bytes of one value of the wave's type (both parts for complex).
int32_t PointBytes(int32_t type) {
    int32_t size = 0, format = 0, complex = 0;
    if (DescribeNumType(type, &size, &format, &complex) != 0) return 0;
    return size * (complex ? 2 : 1);
}

// Results of the call into the results wave: a shorter wave grows to them.
// Failures of this step are not reported.
void StoreResults(WaveHandle wave, const short* results, int32_t count) {
    count = std::clamp(count, 0, kResultEntries);
    if (count == 0) return;
    const int32_t type = GetWaveNumType(wave);
    if (GetWavePointCount(wave) < count && ResizeWave(wave, count, type) != 0) return;
    void* data = GetWaveDataPointer(wave);
    for (int32_t i = 0; i < count; ++i) {
        const double value[2] = {double(results[i]), 0};
        WritePointFromDouble(type, data, i, value);
    }
    MarkWaveModified(wave);
}

// The n bytes received go into the wave unchanged; a wave too short for
// them, as points of its type, grows first.
int32_t StoreReceived(WaveHandle wave, const char* bytes, int32_t n) {
    const int32_t type = GetWaveNumType(wave);
    const int32_t pointBytes = PointBytes(type);
    if (pointBytes == 0) return kTextWave;
    const int32_t points = (n + pointBytes - 1) / pointBytes;
    if (GetWavePointCount(wave) < points)
        if (int32_t error = ResizeWave(wave, points, type)) return error;
    if (n > 0) std::memcpy(GetWaveDataPointer(wave), bytes, size_t(n));
    MarkWaveModified(wave);
    return 0;
}

// The wave's data when it holds count bytes, else 10045.
int32_t DataToSend(WaveHandle wave, int32_t count, const void** data) {
    const int64_t bytes = int64_t(GetWavePointCount(wave)) * PointBytes(GetWaveNumType(wave));
    if (bytes < count) return kNotEnoughPoints;
    *data = GetWaveDataPointer(wave);
    return 0;
}

// The wave's block is locked while the driver reads its data.
class WaveLock {
public:
    explicit WaveLock(WaveHandle wave) : wave_(wave), state_(HGetState(wave)) { HLock(wave); }
    ~WaveLock() { HSetState(wave_, state_); }

private:
    WaveHandle wave_;
    SignedByte state_;
};

// A block the driver fills; null when it cannot be had.
// A size past the largest block the host can give (a count of 2^31 - 1 plus
// its terminating zero among them) leaves p null, as a failed allocation
// does, without asking for it.
struct Block {
    explicit Block(int64_t size)
        : p(HostCanGiveBlock(size) ? NewPtr(int32_t(std::max<int64_t>(size, 1))) : nullptr) {}
    ~Block() {
        if (p != nullptr) DisposePtr(p);
    }
    Ptr p;
};

// The status words of the last call go to their variables.
void StoreStatus() {
    const DriverStatus& s = LastStatus();
    SetNumberVariable("V_ibsta", s.ibsta);
    SetNumberVariable("V_iberr", s.iberr);
    SetNumberVariable("V_ibcnt", s.ibcntl);
}

bool Failed() { return (LastStatus().ibsta & kStatusErr) != 0; }

// What the driver's count says was moved, never more than `limit`.
int32_t CountWithin(int32_t limit) { return std::clamp(LastStatus().ibcntl, 0, limit); }

// One keyword: its arguments, read and checked when its turn comes, then
// its call and its results. The status words are stored by the caller
// after a call.
struct KeywordRun {
    int32_t keyword = -1;
    // The arguments in the order of the keyword's letters: numbers and
    // counts, addresses, the text, the variable's name, the address list,
    // the wave.
    std::vector<int32_t> numbers;
    std::vector<Address> addresses;
    char text[kTextSize] = {};
    char name[kNameBufferSize] = {};
    bool named = false;  // the optional variable was given
    std::vector<Address> list;
    WaveHandle wave = nullptr;

    int32_t Number(size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
    Address AddressArgument() const { return addresses.empty() ? Address(0) : addresses[0]; }

    int32_t ReadArgument(char kind) {
        switch (kind) {
        case 'n': {
            int32_t value = 0;
            if (int32_t error = GetLongArgument(&value)) return error;
            numbers.push_back(value);
            return 0;
        }
        case 'c': {
            int32_t value = 0;
            if (int32_t error = ReadCount(&value)) return error;
            numbers.push_back(value);
            return 0;
        }
        case 'a': {
            Address address = 0;
            if (int32_t error = ReadAddress(&address)) return error;
            addresses.push_back(address);
            return 0;
        }
        case 't': return GetStringArgument(text);
        case 'v': return ReadNumVar(name);
        case 's': return ReadStrVar(name);
        case 'o': {
            // Any further symbol is taken as the variable's name.
            const int32_t next = PeekNextSymbol();
            if (next == 0 || next == ';' || next == '|') return 0;
            named = true;
            return ReadNumVar(name);
        }
        case 'l': return ReadAddressList(&list);
        case 'r': return ReadRealWave(&wave, kExpectedResultsWave);
        default: return ReadDataWave(&wave);
        }
    }

    // The arguments, then what they must hold besides their kinds.
    int32_t ReadArguments() {
        for (const char* kind = kArguments[keyword]; *kind != '\0'; ++kind)
            if (int32_t error = ReadArgument(*kind)) return error;
        switch (keyword) {
        case kFindLstn:
            if (Number(1) < 1 || Number(1) > kResultEntries) return kBadFindLstnLimit;
            return 0;
        // A count whose block the host cannot give is refused here, the
        // reply staying with the device.
        case kIbrd: return Number(1) < kTextSize || HostCanGiveBlock(int64_t(Number(1)) + 1) ? 0 : kOutOfMemory;
        case kRcvRespMsg:
        case kReceive: return HostCanGiveBlock(std::max(Number(1), 1)) ? 0 : kOutOfMemory;
        case kSend:
        case kSendCmds:
        case kSendDataBytes:
        case kSendList: {
            const void* data = nullptr;
            return DataToSend(wave, Number(1), &data);
        }
        default: return 0;
        }
    }

    int32_t Run() {
        if (const char* r = RoutineFor(kValueRoutines, keyword)) {
            Call<UdValueRoutine>(r, int(Number(0)), int(Number(1)));
            return 0;
        }
        if (const char* r = RoutineFor(kDescriptorRoutines, keyword)) {
            Call<UdRoutine>(r, int(Number(0)));
            return 0;
        }
        if (const char* r = RoutineFor(kListRoutines, keyword)) {
            Call<BoardListRoutine>(r, int(Number(0)), list.data());
            return 0;
        }
        if (const char* r = RoutineFor(kAddressRoutines, keyword)) {
            Call<BoardAddressRoutine>(r, int(Number(0)), AddressArgument());
            return 0;
        }
        if (const char* r = RoutineFor(kBoardResultRoutines, keyword)) {
            short result = 0;
            Call<BoardResultRoutine>(r, int(Number(0)), &result);
            return StoreNamedNumber(name, result);
        }
        switch (keyword) {
        case kIbcmd: return SendText("ibcmd");
        case kIbwrt: return SendText("ibwrt");
        case kIbfind: return Find();
        case kIbrd: return ReadIntoString();
        case kIbrdf: return File("ibrdf");
        case kIbwrtf: return File("ibwrtf");
        case kIbrpp: return PollByte("ibrpp", true);
        case kIbrsp: return PollByte("ibrsp", false);
        case kIbln: return Listen();
        case kIbdev: return Dev();
        case kIbbna: return File("ibbna");
        case kIbconfig:
            Call<ConfigRoutine>("ibconfig", int(Number(0)), int(Number(1)), int(Number(2)));
            return 0;
        case kIblines: return Lines();
        // The lock-out keyword calls nothing: the status variables repeat
        // the last call's words.
        case kIbllo: called = true; return 0;
        case kIbask: return Ask();
        case kAllSpoll: return ListResults("AllSpoll");
        case kTestSys: return ListResults("TestSys");
        case kFindLstn: return FindListeners();
        case kFindRqs: return FindRqs();
        case kPPollConfig:
            Call<BoardPPollConfigRoutine>("PPollConfig", int(Number(0)), AddressArgument(), int(Number(1)),
                                          int(Number(2)));
            return 0;
        case kRcvRespMsg: return ReceiveInto(false);
        case kReceive: return ReceiveInto(true);
        case kReadStatusByte: return ReadStatusByte();
        case kSend:
        case kSendCmds:
        case kSendDataBytes:
        case kSendList: return SendData();
        case kSendIfc: Call<BoardRoutine>("SendIFC", int(Number(0))); return 0;
        case kSendLlo: Call<BoardRoutine>("SendLLO", int(Number(0))); return 0;
        default: return 0;
        }
    }

    // Set after a call was made (or could not be), so the status variables
    // are stored.
    bool called = false;

    template <class F, class... A>
    void Call(const char* routine, A... args) {
        CallDriver<F>(routine, args...);
        called = true;
    }

    int32_t SendText(const char* routine) {
        // The text buffer is all there is to send.
        const int32_t count = Number(1) > kTextSize ? int32_t(std::strlen(text)) : Number(1);
        Call<UdConstBufferRoutine>(routine, int(Number(0)), static_cast<const void*>(text), long(count));
        return 0;
    }

    int32_t Find() {
        const int32_t ud = CallDriverForDescriptor<FindRoutine>("ibfind", static_cast<const char*>(text));
        called = true;
        return StoreNamedNumber(name, ud);
    }

    int32_t ReadIntoString() {
        const int32_t count = Number(1);
        char local[kTextSize] = {};
        std::unique_ptr<Block> block;
        char* buffer = local;
        if (count >= kTextSize) {
            block = std::make_unique<Block>(int64_t(count) + 1);
            if (block->p == nullptr) return kOutOfMemory;
            buffer = block->p;
        }
        Call<UdBufferRoutine>("ibrd", int(Number(0)), static_cast<void*>(buffer), long(count));
        // The text ends after the bytes read, or at the first zero among them.
        buffer[CountWithin(count)] = '\0';
        return SetStringVariableValue(name, buffer) != 0 ? kNotStringVariable : 0;
    }

    // A descriptor or board and a text: a file's path or a board's name.
    int32_t File(const char* routine) {
        Call<UdTextRoutine>(routine, int(Number(0)), static_cast<const char*>(text));
        return 0;
    }

    int32_t PollByte(const char* routine, bool asSigned) {
        char byte = 0;
        Call<UdBytePointerRoutine>(routine, int(Number(0)), &byte);
        return StoreNamedNumber(name, asSigned ? double(int8_t(byte)) : double(uint8_t(byte)));
    }

    int32_t Listen() {
        short listen = 0;
        Call<LnRoutine>("ibln", int(Number(0)), int(Number(1)), int(Number(2)), &listen);
        return StoreNamedNumber(name, listen);
    }

    int32_t Dev() {
        const int32_t ud = CallDriverForDescriptor<DevRoutine>("ibdev", int(Number(0)), int(Number(1)), int(Number(2)),
                                                               int(Number(3)), int(Number(4)), int(Number(5)));
        called = true;
        return named ? StoreNamedNumber(name, ud) : 0;
    }

    int32_t Lines() {
        short lines = 0;
        Call<UdShortPointerRoutine>("iblines", int(Number(0)), &lines);
        return StoreNamedNumber(name, lines & 0xFFFF);
    }

    int32_t Ask() {
        int value = 0;
        Call<AskRoutine>("ibask", int(Number(0)), int(Number(1)), &value);
        return StoreNamedNumber(name, int16_t(value));
    }

    int32_t ListResults(const char* routine) {
        short results[kResultEntries] = {};
        Call<BoardListResultsRoutine>(routine, int(Number(0)), list.data(), results);
        if (Failed()) return 0;
        // The self test gives one result per address; a poll says how many.
        const int32_t count = keyword == kTestSys ? int32_t(list.size()) - 1 : LastStatus().ibcntl;
        StoreResults(wave, results, count);
        return 0;
    }

    int32_t FindListeners() {
        short results[kResultEntries] = {};
        Call<BoardListResultsLimitRoutine>("FindLstn", int(Number(0)), list.data(), results, int(Number(1)));
        if (!Failed()) StoreResults(wave, results, LastStatus().ibcntl);
        return 0;
    }

    int32_t FindRqs() {
        short status = 0;
        Call<BoardListStatusRoutine>("FindRQS", int(Number(0)), list.data(), &status);
        return StoreNamedNumber(name, status);
    }

    int32_t ReceiveInto(bool addressed) {
        const int32_t count = Number(1);
        Block block(count);
        if (block.p == nullptr) return kOutOfMemory;
        if (addressed)
            Call<BoardReceiveRoutine>("Receive", int(Number(0)), AddressArgument(), static_cast<void*>(block.p),
                                      long(count), int(Number(2)));
        else
            Call<BoardRespRoutine>("RcvRespMsg", int(Number(0)), static_cast<void*>(block.p), long(count),
                                   int(Number(2)));
        if (Failed()) return 0;
        return StoreReceived(wave, block.p, CountWithin(count));
    }

    int32_t ReadStatusByte() {
        short status = 0;
        Call<BoardAddressResultRoutine>("ReadStatusByte", int(Number(0)), AddressArgument(), &status);
        return StoreNamedNumber(name, status);
    }

    int32_t SendData() {
        const int32_t board = Number(0), count = Number(1), eotMode = Number(2);
        // Locked before its data's address is taken: the block stays put
        // until the driver is done with it.
        WaveLock lock(wave);
        const void* data = nullptr;
        if (int32_t error = DataToSend(wave, count, &data)) return error;
        switch (keyword) {
        case kSend: Call<BoardSendRoutine>("Send", int(board), AddressArgument(), data, long(count), int(eotMode)); break;
        case kSendCmds: Call<BoardCmdsRoutine>("SendCmds", int(board), data, long(count)); break;
        case kSendDataBytes:
            Call<BoardDataRoutine>("SendDataBytes", int(board), data, long(count), int(eotMode));
            break;
        default:
            Call<BoardSendListRoutine>("SendList", int(board), list.data(), data, long(count), int(eotMode));
            break;
        }
        return 0;
    }
};

// The keyword after one whose arguments were read: 0 with its index, or
// with -1 at the end of the command; anything else there (a word that is no
// keyword, an argument too many, a string) refuses the keyword before it.
int32_t NextKeyword(int32_t* keyword) {
    *keyword = -1;
    const int32_t read = GetKeywordArgument(kKeywords, keyword);
    // No name: the end of the command, or text that is no keyword, which the
    // end check refuses.
    if (read == kNoMoreKeywords) return CheckEndOfCommand();
    return read;
}

}  // namespace

const char* const* Ni488Keywords() { return kKeywords; }
const char* const* Ni488KeywordArguments() { return kArguments; }

int32_t Ni488ErrorToCode(int32_t iberr) {
    switch (iberr) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 10: case 11: case 12:
    case 14: case 15: case 16:
    case 20: case 21: return kFirstDriverErrorCode + iberr;
    default: return kUnknownDriverError;
    }
}

int32_t NI488Operation() {
    bool quiet = false;
    for (;;) {
        const int32_t flag = GetNextFlag("Q");
        if (flag == 0) break;
        if (flag < 0) return kBadFlag;
        quiet = true;
    }
    for (const char* status : {"V_ibsta", "V_iberr", "V_ibcnt"})
        if (int32_t error = CheckNumberVariable(status)) return error;
    int32_t keyword = -1;
    if (int32_t error = NextKeyword(&keyword)) return error;
    while (keyword >= 0) {
        KeywordRun run;
        run.keyword = keyword;
        if (int32_t error = run.ReadArguments()) return error;
        if (int32_t error = NextKeyword(&keyword)) return error;
        const int32_t error = run.Run();
        if (run.called) StoreStatus();
        if (error != 0) return error;
        if (quiet) continue;
        const DriverStatus& s = LastStatus();
        if (s.ibsta & kStatusErr) return Ni488ErrorToCode(s.iberr);
        if (s.ibsta & kStatusTimo) return kTimedOutCode;
    }
    return 0;
}

}  // namespace busmo
