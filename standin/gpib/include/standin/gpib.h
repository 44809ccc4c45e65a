// Control surface of the simulated GPIB driver, for the host stand-in's
// scripts and the tests: install it as a loadable library, put instruments
// on the bus of board 0, script their replies, inject faults, take the
// library or one routine away, and read the log of every call. System code
// never includes this header.
#pragma once

#include <standin/bounded_log.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace standin::gpib {

// What an instrument answers to a query it has no reply for: nothing, so a
// read after it times out.
constexpr const char* kIdentityQuery = "*IDN?";
constexpr const char* kIdentityReply = "SIM,MODEL1,0,1.0\n";

// Status-byte bits of an instrument.
constexpr uint8_t kMessageAvailable = 0x10;  // MAV: a reply waits to be read
constexpr uint8_t kRequestService = 0x40;    // RQS: asks for service

// One write the instrument received.
struct Received {
    std::string bytes;
    bool eoi = false;  // the last byte came with EOI
};

// A message-based instrument at a primary address of board 0.
struct Instrument {
    int address = 0;
    // Replies by query (the message without its trailing CR and LF).
    std::map<std::string, std::string> replies;
    std::vector<Received> received;
    // Replies not yet read, in order; a read ends with END at the end of one.
    std::vector<std::string> output;
    uint8_t statusByte = 0;  // without MAV, which follows the output
    int triggers = 0;
    int clears = 0;
    bool remote = false;
    bool lockedOut = false;
    int selfTestResult = 0;        // what the system self test reports
    int parallelPollLine = 0;      // 1 to 8 once configured, else 0
    int parallelPollSense = 0;
    // The serial-poll byte as it would be read now (MAV from the output).
    uint8_t SerialPollByte() const;
};

// Back to an empty bus (board 0 only), no faults, an empty log and fresh
// status words; the library is not registered.
void Reset();
// Reset, then register the routines as the library "GPIB-32.DLL".
void Install();
// The library can no longer be loaded (loaded handles stop serving).
void RemoveLibrary();
// The library is registered again without that routine.
void RemoveRoutine(const std::string& routine);

// An instrument at the primary address (0 to 30) of board 0, replacing one
// that was there; it answers "*IDN?" with kIdentityReply until told
// otherwise.
Instrument& AddInstrument(int address);
void RemoveInstrument(int address);
Instrument* FindInstrument(int address);
void SetReply(int address, const std::string& query, const std::string& reply);
// A reply waiting to be read, as if a query had been answered.
void QueueOutput(int address, const std::string& bytes);
void RequestService(int address, bool on);

// The routines of the library's export table, in its order (the status
// words, which are data, left out).
std::vector<std::string> RoutineNames();

// From now on each call of the routine does nothing but leave that status
// word and error number (and a count of 0); the routine's out values are
// left as they were.
void InjectFault(const std::string& routine, int status, int error);
// From now on each successful call of the routine does its work but reports
// that count in ibcnt and ibcntl, as a faulty driver might.
void ReportCount(const std::string& routine, long count);
// Ends injected faults and reported counts.
void ClearFaults();

// The status words after the last call.
int Status();
int Error();
long Count();

// The calls since the last Reset or ClearLog, in order, as
// "routine(arguments) -> 0xSTAT": the latest kCallLogLimit of them at most
// (once that many are kept, the older half goes), so that a plug-in that
// polls an instrument without end runs in flat memory. LogDropped counts the
// calls no longer kept.
const std::vector<std::string>& Log();
uint64_t LogDropped();
void ClearLog();

// The time-out of a descriptor's setting (0 to 17) in milliseconds; 0 for
// setting 0 (no waiting: a read with nothing to read still times out at
// once).
uint32_t TimeoutMilliseconds(int setting);

}  // namespace standin::gpib
