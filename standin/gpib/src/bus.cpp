/*
 * Holds the one simulated bus and the steps the routines share. A routine creates a Call, asks it
 * for an injected fault, finds its descriptor or instrument, acts, and then sets the status words
 * through Done, Fail or TimedOut. When the Call goes out of scope, it logs those words. Messages
 * pass through Deliver, which queues a scripted reply, and TakeReply, which hands it out piece by
 * piece. Waiting only moves the virtual clock.
 */
#include "bus.h"

#include <standin/win32.h>

#include <cstdio>
#include <cstring>

namespace standin::gpib {

int ibsta = 0;
int iberr = 0;
int ibcnt = 0;
long ibcntl = 0;

namespace {

// The time-out settings 0 to 17 in milliseconds (setting 0: none).
constexpr uint32_t kTimeouts[] = {0,   1,    1,    1,     1,     1,      3,      10,      30,
                                  100, 300,  1000, 3000,  10000, 30000,  100000, 300000, 1000000};

// Sets all the words together, so no count or error of an earlier call is left by accident.
void SetWords(int status, int error, long count) {
    ibsta = status;
    iberr = error;
    ibcntl = count;
    ibcnt = int(count);
}

}  // namespace

Bus& TheBus() {
    // Built on first use and shared by all routines; nothing here locks it.
    static Bus bus;
    return bus;
}

uint32_t TimeoutMilliseconds(int setting) {
    // A setting out of range waits no time, like setting 0.
    if (setting < 0 || setting >= int(std::size(kTimeouts))) return 0;
    return kTimeouts[setting];
}

uint8_t Instrument::SerialPollByte() const {
    // MAV is computed from the waiting replies, so a MAV bit stored in statusByte has no effect.
    return uint8_t((statusByte & ~kMessageAvailable) | (output.empty() ? 0 : kMessageAvailable));
}

Call::Call(const char* routine, std::string arguments) : routine_(routine), arguments_(std::move(arguments)) {}

// Logging here covers every return path, but the words must be set before the Call ends.
Call::~Call() {
    char status[16];
    std::snprintf(status, sizeof status, "0x%04X", unsigned(ibsta) & 0xFFFF);
    std::string line = std::string(routine_) + "(" + arguments_ + ") -> " + status;
    if (ibsta & kStatusErr) line += " error " + std::to_string(iberr);
    TheBus().log.Add(line);
}

bool Call::Fault() {
    auto it = TheBus().faults.find(routine_);
    if (it == TheBus().faults.end()) return false;
    // The entry stays, so the fault repeats on each call until it is removed.
    SetWords(it->second.first, it->second.second, 0);
    return true;
}

void Call::Done(long count, int extra) {
    auto it = TheBus().counts.find(routine_);
    // Passes iberr back unchanged, which lets a setting routine leave the previous value there
    // before Done. A scripted count replaces the real one.
    SetWords(kStatusCmpl | extra, iberr, it != TheBus().counts.end() ? it->second : count);
}

void Call::Fail(int error, long count) { SetWords(kStatusErr | kStatusCmpl, error, count); }

void Call::TimedOut(int timeoutSetting, long count) {
    win32::AdvanceClock(TimeoutMilliseconds(timeoutSetting));
    SetWords(kStatusErr | kStatusTimo | kStatusCmpl, kEabo, count);
}

int NewDescriptor(const Descriptor& descriptor) {
    // Starts at 1, because 0 is the board.
    int ud = 1;
    while (TheBus().descriptors.count(ud) != 0) ++ud;
    TheBus().descriptors[ud] = descriptor;
    return ud;
}

Descriptor* FindDescriptor(int ud) {
    auto it = TheBus().descriptors.find(ud);
    return it != TheBus().descriptors.end() ? &it->second : nullptr;
}

Instrument* InstrumentAt(int pad) {
    auto it = TheBus().instruments.find(pad);
    return it != TheBus().instruments.end() ? &it->second : nullptr;
}

void Deliver(Instrument& instrument, const std::string& bytes, bool eoi) {
    instrument.remote = true;
    instrument.received.push_back({bytes, eoi});
    // An unfinished write is recorded but not joined to the next one.
    if (!eoi && (bytes.empty() || bytes.back() != '\n')) return;
    std::string message = bytes;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    if (message == "*TRG") ++instrument.triggers;
    if (message == "*CLR") instrument.statusByte = 0;
    // The match is exact, and an unknown query queues nothing.
    auto reply = instrument.replies.find(message);
    if (reply != instrument.replies.end()) instrument.output.push_back(reply->second);
}

bool TakeReply(Instrument& instrument, void* buffer, long count, long* got, bool* end) {
    *got = 0;
    *end = false;
    if (instrument.output.empty()) return false;
    std::string& reply = instrument.output.front();
    // A 10-byte reply read with count 4 comes out as 4, 4 and 2 bytes, with END on the third read.
    const long n = count < long(reply.size()) ? count : long(reply.size());
    if (n > 0) std::memcpy(buffer, reply.data(), size_t(n));
    reply.erase(0, size_t(n));
    *got = n;
    if (reply.empty()) {
        instrument.output.erase(instrument.output.begin());
        *end = true;
    }
    return true;
}

void DeviceClear(Instrument& instrument) {
    // The status byte is left alone.
    instrument.output.clear();
    ++instrument.clears;
}

std::string Quote(const void* bytes, long count) {
    if (bytes == nullptr) return "NULL";
    std::string text = "\"";
    const auto* p = static_cast<const unsigned char*>(bytes);
    // Only the first 64 bytes are shown, which keeps log lines short.
    for (long i = 0; i < count && i < 64; ++i) {
        const unsigned char c = p[i];
        if (c == '\n') text += "\\n";
        else if (c == '\r') text += "\\r";
        else if (c == '"' || c == '\\') text += std::string("\\") + char(c);
        else if (c >= 32 && c < 127) text += char(c);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    if (count > 64) text += "...";
    return text + "\"";
}

std::string AddressList(const Address* list) {
    if (list == nullptr) return "NULL";
    std::string text = "{";
    // Stops after 200 entries if no end mark is met.
    for (int i = 0; i < 200; ++i) {
        if (i > 0) text += ", ";
        if (list[i] == kNoAddress) return text + "-1}";
        text += std::to_string(list[i]);
    }
    return text + "...}";
}

}  // namespace standin::gpib
