// The GPIB driver's face as system code sees it: the library's name, its
// status bits and error numbers, the address type of the board-level
// routines and the type of each routine, for binding them by name with
// GetProcAddress. The driver itself is loaded at run time, never linked.
#pragma once

#include <cstdint>

namespace gpib {

constexpr const char* kLibraryName = "GPIB-32.DLL";

// Bits of the status word ibsta.
constexpr int kStatusErr = 0x8000;   // the call failed; iberr tells why
constexpr int kStatusTimo = 0x4000;  // the time-out passed
constexpr int kStatusEnd = 0x2000;   // the message ended (EOI or end-of-string)
constexpr int kStatusSrqi = 0x1000;  // a device asks for service (board)
constexpr int kStatusRqs = 0x0800;   // this device asks for service
constexpr int kStatusCmpl = 0x0100;  // the I/O completed

// Error numbers in iberr (valid with kStatusErr).
enum : int {
    kEdvr = 0,   // no such board or device, or no driver
    kEcic = 1,   // not controller-in-charge
    kEnol = 2,   // no listener
    kEadr = 3,   // not addressed correctly
    kEarg = 4,   // invalid argument
    kEsac = 5,   // not system controller
    kEabo = 6,   // I/O timed out or was aborted
    kEneb = 7,   // no such board
    kEfso = 12,  // file system error
    kEbus = 14,  // command bytes timed out
    kEtab = 20,  // table or buffer full
};

// A bus address for the board-level routines: primary address in the low
// byte, secondary in the high byte. Lists end with kNoAddress.
typedef uint16_t Address;
constexpr Address kNoAddress = 0xFFFF;

// Device-level routines answer the status word.
typedef int (*UdRoutine)(int ud);
typedef int (*UdValueRoutine)(int ud, int value);
typedef int (*UdBufferRoutine)(int ud, void* buffer, long count);
typedef int (*UdConstBufferRoutine)(int ud, const void* buffer, long count);
typedef int (*UdTextRoutine)(int ud, const char* text);
typedef int (*UdBytePointerRoutine)(int ud, char* byte);
typedef int (*UdShortPointerRoutine)(int ud, short* value);
typedef int (*FindRoutine)(const char* name);
typedef int (*DevRoutine)(int board, int pad, int sad, int tmo, int eot, int eos);
typedef int (*LnRoutine)(int ud, int pad, int sad, short* listen);
typedef int (*ConfigRoutine)(int ud, int option, int value);
typedef int (*AskRoutine)(int ud, int option, int* value);

// Board-level routines answer nothing; the status words tell.
typedef void (*BoardRoutine)(int board);
typedef void (*BoardAddressRoutine)(int board, Address address);
typedef void (*BoardListRoutine)(int board, const Address* list);
typedef void (*BoardListResultsRoutine)(int board, const Address* list, short* results);
typedef void (*BoardListResultsLimitRoutine)(int board, const Address* list, short* results, int limit);
typedef void (*BoardListStatusRoutine)(int board, const Address* list, short* status);
typedef void (*BoardResultRoutine)(int board, short* result);
typedef void (*BoardAddressResultRoutine)(int board, Address address, short* result);
typedef void (*BoardPPollConfigRoutine)(int board, Address address, int line, int sense);
typedef void (*BoardReceiveRoutine)(int board, Address address, void* buffer, long count, int termination);
typedef void (*BoardRespRoutine)(int board, void* buffer, long count, int termination);
typedef void (*BoardSendRoutine)(int board, Address address, const void* buffer, long count, int eotMode);
typedef void (*BoardCmdsRoutine)(int board, const void* buffer, long count);
typedef void (*BoardDataRoutine)(int board, const void* buffer, long count, int eotMode);
typedef void (*BoardSendListRoutine)(int board, const Address* list, const void* buffer, long count, int eotMode);

}  // namespace gpib
