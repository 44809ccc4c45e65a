// Busmo's entry: start-up, the message entry, the operation dispatch and the
// two host-variable setters the operations share.
#pragma once

#include <orvik/host_record.h>

#include <cstdint>

namespace busmo {

// Operation indexes, in the order of the operation list.
enum Operation : int32_t {
    kNi488,
    kGpib,
    kGpibRead,
    kGpibWrite,
    kGpibReadWave,
    kGpibWriteWave,
    kGpibReadBinary,
    kGpibWriteBinary,
    kGpibReadBinaryWave,
    kGpibWriteBinaryWave,
};

void StartBusmo(Handle recordHandle);
void BusmoMessageEntry();
int32_t DispatchBusmoOperation(int32_t index);
// V_Flag (or any numeric variable) takes the value, made as a double when
// the host has none.
void SetFlagVariable(double value);
void SetNumberVariable(const char* name, double value);
// Whether the variable an operation sets by itself can take a number: 0
// when it is free (it is made then) or a numeric variable, 94 when the name
// belongs to another kind of object (a string variable, a wave), which
// would be left as it is. Operations check theirs before they do anything.
int32_t CheckNumberVariable(const char* name);
int32_t CheckFlagVariable();
// A numeric variable the command named, checked before the driver was
// asked, takes the value: 0, or 94 when the host did not store it.
int32_t StoreNamedNumber(const char* name, double value);

}  // namespace busmo
