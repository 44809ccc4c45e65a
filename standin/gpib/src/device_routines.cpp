// The descriptor-level routines: board 0 and device descriptors, their
// settings, reads and writes with instruments, polls and files.
#include "bus.h"
#include "routines.h"

#include <standin/win32.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace standin::gpib {

namespace {

// Joins the values as the log shows them: {0, 13} becomes "0, 13".
std::string Args(std::initializer_list<long> values) {
    std::string text;
    for (long v : values) {
        if (!text.empty()) text += ", ";
        text += std::to_string(v);
    }
    return text;
}

// The descriptor, or EDVR.
Descriptor* Need(Call& call, int ud) {
    Descriptor* d = FindDescriptor(ud);
    // Null therefore means that the words are already set, and the caller just returns.
    if (d == nullptr) call.Fail(kEdvr);
    return d;
}

// A device descriptor with its instrument; a board gives EARG, an empty
// address `missing`, a time-out when `missing` is -1.
Instrument* NeedInstrument(Call& call, int ud, int missing) {
    // On each null result the words have been set, so callers return ibsta directly. On success
    // the descriptor is known to exist, which lets them call FindDescriptor again without a check.
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return nullptr;
    if (d->board) {
        call.Fail(kEarg);
        return nullptr;
    }
    Instrument* instrument = InstrumentAt(d->pad);
    if (instrument == nullptr) {
        // Reads and serial polls pass -1, since they wait for a byte that does not come; writes,
        // clears and triggers pass ENOL.
        if (missing < 0) call.TimedOut(d->timeout);
        else call.Fail(missing);
    }
    return instrument;
}

// An option of the descriptor, as ibask reads it back; the address, the
// time-out, eot and eos act on the bus too.
void SetOption(Descriptor* d, int option, int value) {
    // Every option is stored, known or not, so ibask can read it back. Values are not checked for
    // range here.
    d->options[option] = value;
    if (option == kOptionPad) d->pad = value;
    if (option == kOptionSad) d->sad = value;
    if (option == kOptionTimeout) d->timeout = value;
    if (option == kOptionEot) d->eot = value;
    if (option == kOptionEos) d->eos = value;
}

// A device descriptor for the address, which ibask tells.
int NewDevice(int pad, int sad) {
    // The address goes through SetOption so that it lands both in the field the bus uses and in
    // the options ibask reads.
    Descriptor d;
    SetOption(&d, kOptionPad, pad);
    SetOption(&d, kOptionSad, sad);
    return NewDescriptor(d);
}

// A write may take only part of the bytes, so the loop goes on from where it stopped; an
// interrupted call is tried again.
bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Appends until end of file. On failure bytes may already hold a part, so the caller must go by
// the result.
bool ReadAll(int fd, std::string& bytes) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(chunk, size_t(n));
    }
}

// A setting kept on the descriptor; the previous value goes to iberr, as
// the driver reports it.
int Setting(const char* routine, int ud, int value, int option) {
    // Shared body of the one-value routines below; the name passed in is also the key for injected
    // faults and the text in the log.
    Call call(routine, Args({ud, value}));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    // An option that was never set reads as 0, because the map creates the entry.
    const int previous = d->options[option];
    SetOption(d, option, value);
    // Must come before Done, which keeps iberr as it finds it. The value is a former setting here,
    // not an error, as ERR is not set.
    iberr = previous;
    call.Done();
    return ibsta;
}

}  // namespace

// These routines differ only in the option they store. Pad, sad, time-out, eot and eos also change
// the descriptor's own fields; the others are just remembered for ibask.
int ibcac(int ud, int v) { return Setting("ibcac", ud, v, kOptionCac); }
int ibdma(int ud, int v) { return Setting("ibdma", ud, v, kOptionDma); }
int ibeos(int ud, int v) { return Setting("ibeos", ud, v, kOptionEos); }
int ibeot(int ud, int v) { return Setting("ibeot", ud, v, kOptionEot); }
int ibgts(int ud, int v) { return Setting("ibgts", ud, v, kOptionGts); }
int ibist(int ud, int v) { return Setting("ibist", ud, v, kOptionIst); }
int ibpad(int ud, int v) { return Setting("ibpad", ud, v, kOptionPad); }
int ibppc(int ud, int v) { return Setting("ibppc", ud, v, kOptionPpc); }
int ibrsc(int ud, int v) { return Setting("ibrsc", ud, v, kOptionRsc); }
int ibrsv(int ud, int v) { return Setting("ibrsv", ud, v, kOptionRsv); }
int ibsad(int ud, int v) { return Setting("ibsad", ud, v, kOptionSad); }
int ibsre(int ud, int v) { return Setting("ibsre", ud, v, kOptionSre); }
// Takes a setting number from 0 to 17, not milliseconds; later reads and waits on this descriptor
// use it.
int ibtmo(int ud, int v) { return Setting("ibtmo", ud, v, kOptionTimeout); }
int ibconfig(int ud, int option, int value) {
    Call call("ibconfig", Args({ud, option, value}));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    // Same order as in Setting: old value to iberr, then store, then Done.
    iberr = d->options[option];
    SetOption(d, option, value);
    call.Done();
    return ibsta;
}

// An option that was never stored answers 0 and no entry is made for it. On a fault or an unknown
// descriptor the value is left unwritten.
int ibask(int ud, int option, int* value) {
    Call call("ibask", Args({ud, option}));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    *value = d->options.count(option) ? d->options[option] : 0;
    call.Done();
    return ibsta;
}

// A nonzero value changes nothing. The board's descriptor is kept even for 0, so the board
// routines can go on using it.
int ibonl(int ud, int v) {
    Call call("ibonl", Args({ud, v}));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    // Taking a device descriptor off line gives it back.
    if (v == 0 && !d->board) TheBus().descriptors.erase(ud);
    // After the erase d points to a removed entry and must not be used from here on.
    call.Done();
    return ibsta;
}

// Answers a descriptor or -1, not the status word; the reason for a -1 is in ibsta and iberr.
int ibfind(const char* name) {
    Call call("ibfind", Quote(name, name ? long(std::strlen(name)) : 0));
    if (call.Fault()) return -1;
    // Case does not matter, and the board is always descriptor 0.
    if (name != nullptr && strcasecmp(name, "GPIB0") == 0) {
        call.Done();
        return 0;
    }
    // "DEVn": a device descriptor for primary address n.
    int pad = -1;
    // The test of the fourth character rejects a bare "DEV", which strtol would otherwise turn
    // into address 0.
    if (name != nullptr && strncasecmp(name, "DEV", 3) == 0 && name[3] != '\0') {
        char* end = nullptr;
        const long n = std::strtol(name + 3, &end, 10);
        // The whole rest must be a number: "DEV5" gives 5, while "DEV5x" and "DEV31" leave pad at
        // -1 and end in EDVR.
        if (*end == '\0' && n >= 0 && n <= 30) pad = int(n);
    }
    if (pad < 0) {
        call.Fail(kEdvr);
        return -1;
    }
    // The descriptor is made whether or not an instrument is there; an empty address shows only
    // when it is used.
    const int ud = NewDevice(pad, 0);
    call.Done();
    return ud;
}

// Each success gives a new descriptor, even for an address that already has one; ibonl with 0
// gives it back.
int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
    Call call("ibdev", Args({board, pad, sad, tmo, eot, eos}));
    if (call.Fault()) return -1;
    if (board != 0) {
        call.Fail(kEneb);
        return -1;
    }
    // Time-outs end at 17, the last entry of the table in TimeoutMilliseconds.
    if (pad < 0 || pad > 30 || tmo < 0 || tmo > 17) {
        call.Fail(kEarg);
        return -1;
    }
    const int ud = NewDevice(pad, sad);
    Descriptor* d = FindDescriptor(ud);
    d->timeout = tmo;
    d->eot = eot;
    d->eos = eos;
    call.Done();
    return ud;
}

int ibbna(int ud, const char* name) {
    Call call("ibbna", std::to_string(ud) + ", " + Quote(name, name ? long(std::strlen(name)) : 0));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    // Only a device descriptor with the name "GPIB0", in either case, succeeds. A board descriptor
    // gives EARG, whatever the name; a missing or other name gives ENEB.
    if (d->board || name == nullptr || strcasecmp(name, "GPIB0") != 0) call.Fail(d->board ? kEarg : kEneb);
    else call.Done();
    return ibsta;
}

int ibclr(int ud) {
    Call call("ibclr", Args({ud}));
    if (call.Fault()) return ibsta;
    Instrument* instrument = NeedInstrument(call, ud, kEnol);
    if (instrument == nullptr) return ibsta;
    // Drops the waiting replies, so a read straight after this times out.
    DeviceClear(*instrument);
    call.Done();
    return ibsta;
}

int ibtrg(int ud) {
    Call call("ibtrg", Args({ud}));
    if (call.Fault()) return ibsta;
    Instrument* instrument = NeedInstrument(call, ud, kEnol);
    if (instrument == nullptr) return ibsta;
    ++instrument->triggers;
    call.Done();
    return ibsta;
}

int ibloc(int ud) {
    Call call("ibloc", Args({ud}));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    // On the board, locked-out instruments stay remote. On a device, its instrument goes local
    // even when locked out, and the lockout mark remains. An empty address is no error.
    if (d->board) {
        for (auto& [pad, instrument] : TheBus().instruments)
            if (!instrument.lockedOut) instrument.remote = false;
    } else if (Instrument* instrument = InstrumentAt(d->pad)) {
        instrument->remote = false;
    }
    call.Done();
    return ibsta;
}

int ibpct(int ud) {
    Call call("ibpct", Args({ud}));
    if (call.Fault()) return ibsta;
    // Done only when the instrument was found; otherwise NeedInstrument has set the error, which
    // Done would overwrite.
    NeedInstrument(call, ud, kEnol) != nullptr ? call.Done() : void();
    return ibsta;
}

int ibsic(int ud) {
    Call call("ibsic", Args({ud}));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    // Clearing the interface is a matter for the board, so a device descriptor gets EARG.
    if (!d->board) {
        call.Fail(kEarg);
        return ibsta;
    }
    TheBus().talker = -1;
    TheBus().listeners.clear();
    call.Done();
    return ibsta;
}

int ibcmd(int ud, const void* buffer, long count) {
    Call call("ibcmd", std::to_string(ud) + ", " + Quote(buffer, count) + ", " + std::to_string(count));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    // The bytes are logged and counted only; they address nobody.
    if (!d->board) call.Fail(kEarg);
    else call.Done(count);
    return ibsta;
}

int ibwrt(int ud, const void* buffer, long count) {
    Call call("ibwrt", std::to_string(ud) + ", " + Quote(buffer, count) + ", " + std::to_string(count));
    if (call.Fault()) return ibsta;
    Instrument* instrument = NeedInstrument(call, ud, kEnol);
    if (instrument == nullptr) return ibsta;
    // With eot 0 the write carries no EOI, and then only a trailing line feed completes the
    // message and brings a reply.
    const bool eoi = FindDescriptor(ud)->eot != 0;
    Deliver(*instrument, std::string(static_cast<const char*>(buffer), size_t(count)), eoi);
    call.Done(count);
    return ibsta;
}

int ibrd(int ud, void* buffer, long count) {
    Call call("ibrd", Args({ud, count}));
    if (call.Fault()) return ibsta;
    Instrument* instrument = NeedInstrument(call, ud, -1);
    if (instrument == nullptr) return ibsta;
    long got = 0;
    bool end = false;
    // Takes one reply or part of it; the rest waits for the next ibrd. With nothing queued, the
    // descriptor's own time-out passes on the virtual clock.
    if (!TakeReply(*instrument, buffer, count, &got, &end)) call.TimedOut(FindDescriptor(ud)->timeout);
    else call.Done(got, end ? kStatusEnd : 0);
    return ibsta;
}

int ibrdf(int ud, const char* file) {
    Call call("ibrdf", std::to_string(ud) + ", " + Quote(file, file ? long(std::strlen(file)) : 0));
    if (call.Fault()) return ibsta;
    Instrument* instrument = NeedInstrument(call, ud, -1);
    if (instrument == nullptr) return ibsta;
    // The file is a Windows path, opened on its drive as every file of a
    // drive is.
    const int out = file != nullptr ? win32::OpenOnDrive(file, O_WRONLY | O_CREAT | O_TRUNC) : -1;
    // The file is opened before the reply is looked for, so a bad path gives EFSO and leaves the
    // reply queued.
    if (out < 0) {
        call.Fail(kEfso);
        return ibsta;
    }
    // The file has been created or emptied by now, so a time-out leaves it empty.
    if (instrument->output.empty()) {
        close(out);
        call.TimedOut(FindDescriptor(ud)->timeout);
        return ibsta;
    }
    // Copied, because the erase in the next step destroys the queued string.
    const std::string reply = instrument->output.front();
    instrument->output.erase(instrument->output.begin());
    const bool written = WriteAll(out, reply);
    // Closed before the result is tested, so neither path leaves the file open.
    close(out);
    if (!written) {
        call.Fail(kEfso);
        return ibsta;
    }
    // The whole reply went into the file, so END is always reported, where ibrd may need several
    // calls.
    call.Done(long(reply.size()), kStatusEnd);
    return ibsta;
}

int ibwrtf(int ud, const char* file) {
    Call call("ibwrtf", std::to_string(ud) + ", " + Quote(file, file ? long(std::strlen(file)) : 0));
    if (call.Fault()) return ibsta;
    Instrument* instrument = NeedInstrument(call, ud, kEnol);
    if (instrument == nullptr) return ibsta;
    const int in = file != nullptr ? win32::OpenOnDrive(file, O_RDONLY) : -1;
    std::string bytes;
    // An empty file counts as read and is delivered as an empty message.
    const bool read = in >= 0 && ReadAll(in, bytes);
    // A file that opened but failed to read is closed here too, before the error return.
    if (in >= 0) close(in);
    if (!read) {
        call.Fail(kEfso);
        return ibsta;
    }
    // The file goes out as a single message, with eot deciding on EOI as in ibwrt.
    Deliver(*instrument, bytes, FindDescriptor(ud)->eot != 0);
    call.Done(long(bytes.size()));
    return ibsta;
}

int ibrsp(int ud, char* byte) {
    Call call("ibrsp", Args({ud}));
    if (call.Fault()) return ibsta;
    Instrument* instrument = NeedInstrument(call, ud, -1);
    if (instrument == nullptr) return ibsta;
    *byte = char(instrument->SerialPollByte());
    // Polling answers the request for service.
    instrument->statusByte = uint8_t(instrument->statusByte & ~kRequestService);
    // The count is the one status byte read.
    call.Done(1);
    return ibsta;
}

int ibrpp(int ud, char* byte) {
    Call call("ibrpp", Args({ud}));
    if (call.Fault()) return ibsta;
    // Board and device descriptors both serve, as the poll covers the whole bus.
    if (Need(call, ud) == nullptr) return ibsta;
    *byte = char(ParallelPollByte());
    call.Done();
    return ibsta;
}

int ibwait(int ud, int mask) {
    Call call("ibwait", Args({ud, mask}));
    if (call.Fault()) return ibsta;
    Descriptor* d = Need(call, ud);
    if (d == nullptr) return ibsta;
    // The state is looked at once, since nothing changes during a wait. A board reports SRQI if
    // any instrument asks for service, a device only its own RQS.
    int now = 0;
    if (d->board) {
        for (auto& [pad, instrument] : TheBus().instruments)
            if (instrument.statusByte & kRequestService) now |= kStatusSrqi;
    } else if (Instrument* instrument = InstrumentAt(d->pad)) {
        if (instrument->statusByte & kRequestService) now |= kStatusRqs;
    }
    // TIMO is no event to wait for, only leave to stop waiting, so it is taken out. A mask of 0 or
    // of TIMO alone returns at once.
    const int wanted = mask & ~kStatusTimo;
    if (wanted != 0 && (now & wanted) == 0 && (mask & kStatusTimo) != 0) {
        // Nothing on the simulated bus changes while waiting.
        win32::AdvanceClock(TimeoutMilliseconds(d->timeout));
        now |= kStatusTimo;
    }
    // With mask 0x4800 and no request, wanted is 0x0800, the time-out passes and the status is
    // 0x4100: TIMO and CMPL without ERR. Without the TIMO bit the call returns at once with CMPL.
    call.Done(0, now);
    return ibsta;
}

int ibln(int ud, int pad, int sad, short* listen) {
    Call call("ibln", Args({ud, pad, sad}));
    if (call.Fault()) return ibsta;
    // The descriptor only has to exist; the address looked at is the argument, not the
    // descriptor's own.
    if (Need(call, ud) == nullptr) return ibsta;
    *listen = InstrumentAt(pad) != nullptr ? 1 : 0;
    call.Done();
    return ibsta;
}

int iblines(int ud, short* lines) {
    Call call("iblines", Args({ud}));
    if (call.Fault()) return ibsta;
    if (Need(call, ud) == nullptr) return ibsta;
    // All eight control lines monitored; SRQ (0x2000) asserted while a
    // device asks for service, REN (0x1000) while one is remote.
    int state = 0xFF;
    // One instrument asking and another remote give 0x30FF; a quiet bus gives 0x00FF.
    for (auto& [pad, instrument] : TheBus().instruments) {
        if (instrument.statusByte & kRequestService) state |= 0x2000;
        if (instrument.remote) state |= 0x1000;
    }
    *lines = short(state);
    call.Done();
    return ibsta;
}

}  // namespace standin::gpib
