// The simulated bus: board 0, the instruments at their primary addresses,
// the descriptors handed out, the status words, injected faults and the
// call log.
#pragma once

#include <gpib_driver.h>
#include <standin/bounded_log.h>
#include <standin/gpib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin::gpib {

using namespace ::gpib;

struct Descriptor {
    bool board = false;
    int pad = 0;
    int sad = 0;
    int timeout = 13;  // 10 s
    int eot = 1;
    int eos = 0;
    std::map<int, int> options;  // what ibconfig set and ibask reads
};

struct Bus {
    std::map<int, Instrument> instruments;
    std::map<int, Descriptor> descriptors;  // by descriptor; 0 is board 0
    std::map<std::string, std::pair<int, int>> faults;  // routine -> status, error
    std::map<std::string, long> counts;                 // routine -> count reported
    BoundedLog<std::string> log{kCallLogLimit};
    std::vector<std::string> removedRoutines;
    bool libraryRemoved = false;
    // The talker ReceiveSetup addressed and the listeners SendSetup did.
    int talker = -1;
    std::vector<int> listeners;
};

Bus& TheBus();
// The exported status words.
extern int ibsta;
extern int iberr;
extern int ibcnt;
extern long ibcntl;

// One call in progress: logs itself when it ends with the status words it
// set. Fault() answers true (and has set the words) when a fault is injected
// for the routine.
class Call {
public:
    Call(const char* routine, std::string arguments);
    ~Call();
    bool Fault();
    // Success: CMPL (plus `extra` bits) and the count.
    void Done(long count = 0, int extra = 0);
    void Fail(int error, long count = 0);
    // Waits out the descriptor's time-out on the virtual clock, then ERR,
    // TIMO and EABO.
    void TimedOut(int timeoutSetting, long count = 0);

private:
    const char* routine_;
    std::string arguments_;
};

Descriptor* FindDescriptor(int ud);
// A device descriptor handed out: the lowest number not in use, so that a
// number given back serves again.
int NewDescriptor(const Descriptor& descriptor);
Instrument* InstrumentAt(int pad);
// The instrument takes a write: logged, and a complete message (EOI, or a
// last byte LF) is answered from its replies.
void Deliver(Instrument& instrument, const std::string& bytes, bool eoi);
// At most `count` bytes of the instrument's first reply into the buffer;
// END when its last byte went. False when nothing waits.
bool TakeReply(Instrument& instrument, void* buffer, long count, long* got, bool* end);
void DeviceClear(Instrument& instrument);

// Texts for the log.
std::string Quote(const void* bytes, long count);
std::string AddressList(const Address* list);

}  // namespace standin::gpib
