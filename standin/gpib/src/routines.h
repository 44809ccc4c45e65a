// The driver's routines, as the library's export table lists them.
#pragma once

#include <gpib_driver.h>

namespace standin::gpib {

using namespace ::gpib;

// Option numbers of ibconfig and ibask for the settings the other routines
// make.
enum : int {
    // Callers pass these numbers as plain int arguments, so the values are part of the interface
    // and must stay as they are.
    kOptionPad = 1,
    kOptionSad = 2,
    kOptionTimeout = 3,
    kOptionEot = 4,
    kOptionPpc = 5,
    kOptionRsc = 6,
    kOptionSre = 7,
    kOptionEos = 12,
    kOptionCac = 20,
    kOptionDma = 21,
    kOptionGts = 22,
    kOptionIst = 23,
    kOptionRsv = 24,
};

// Bits of the instruments configured for parallel polls whose answer is on.
uint8_t ParallelPollByte();

// A routine declared here can be found by name only if ExportTable() lists it too. The ib routines
// return the status word, except ibfind and ibdev, which return a descriptor.
int ibcac(int ud, int v);
int ibclr(int ud);
int ibcmd(int ud, const void* buffer, long count);
int ibdma(int ud, int v);
int ibeos(int ud, int v);
int ibeot(int ud, int v);
// The name "gpib0" gives 0, the board descriptor that Reset() sets up, so 0 is a valid result.
int ibfind(const char* name);
int ibgts(int ud, int v);
int ibist(int ud, int v);
int ibloc(int ud);
int ibonl(int ud, int v);
int ibpad(int ud, int v);
int ibpct(int ud);
int ibppc(int ud, int v);
// A reply longer than count is read in pieces. The 17-byte identity reply read with count 10 gives
// 10 bytes without END, then 7 bytes with END.
int ibrd(int ud, void* buffer, long count);
int ibrdf(int ud, const char* file);
int ibrpp(int ud, char* byte);
int ibrsc(int ud, int v);
// The poll byte comes back through a char, which may be signed, so test its bits with a mask.
int ibrsp(int ud, char* byte);
int ibrsv(int ud, int v);
int ibsad(int ud, int v);
int ibsic(int ud);
int ibsre(int ud, int v);
int ibtmo(int ud, int v);
int ibtrg(int ud);
int ibwait(int ud, int mask);
int ibwrt(int ud, const void* buffer, long count);
// The file's bytes are sent unchanged, zeros included. A path on an unmapped drive fails with
// kEfso.
int ibwrtf(int ud, const char* file);
int ibln(int ud, int pad, int sad, short* listen);
// The time-out is a code, not a duration: with tmo 11, a read that finds nothing fails after 1000
// ms of the virtual clock.
int ibdev(int board, int pad, int sad, int tmo, int eot, int eos);
int ibbna(int ud, const char* name);
int ibconfig(int ud, int option, int value);
int iblines(int ud, short* lines);
int ibask(int ud, int option, int* value);

// These routines return nothing, so the outcome is read from ibsta, iberr and ibcntl. Address
// lists carry no length and must end with kNoAddress.
void AllSpoll(int board, const Address* list, short* results);
void DevClear(int board, Address address);
void DevClearList(int board, const Address* list);
void EnableLocal(int board, const Address* list);
void EnableRemote(int board, const Address* list);
// With instruments at 1 and 4, the list 1, 2, 4 fills results with 1 and 4 and sets the count to
// 2; with limit 1 it fails with kEtab.
void FindLstn(int board, const Address* list, short* results, int limit);
void FindRQS(int board, const Address* list, short* status);
void PassControl(int board, Address address);
void PPoll(int board, short* result);
void PPollConfig(int board, Address address, int line, int sense);
void PPollUnconfig(int board, const Address* list);
void RcvRespMsg(int board, void* buffer, long count, int termination);
void ReadStatusByte(int board, Address address, short* status);
void Receive(int board, Address address, void* buffer, long count, int termination);
void ReceiveSetup(int board, Address address);
void ResetSys(int board, const Address* list);
void Send(int board, Address address, const void* buffer, long count, int eotMode);
void SendCmds(int board, const void* buffer, long count);
void SendDataBytes(int board, const void* buffer, long count, int eotMode);
void SendIFC(int board);
void SendList(int board, const Address* list, const void* buffer, long count, int eotMode);
void SendLLO(int board);
void SendSetup(int board, const Address* list);
void SetRWLS(int board, const Address* list);
void TestSRQ(int board, short* result);
void TestSys(int board, const Address* list, short* results);
void Trigger(int board, Address address);
void TriggerList(int board, const Address* list);
void WaitSRQ(int board, short* result);

}  // namespace standin::gpib
