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
// A numeric variable the command named, checked before the driver was
// asked, takes the value: 0, or 94 when the host did not store it.
int32_t StoreNamedNumber(const char* name, double value);

}  // namespace busmo
