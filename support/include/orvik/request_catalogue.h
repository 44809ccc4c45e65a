// The host requests that belong to no family of their own: each wrapper sends
// its code with its items in argument order and returns the host's answer,
// without checks or version gates. Items are 32-bit values: integers,
// addresses or handles.
#pragma once

#include <orvik/host_record.h>

int32_t HostRequest20(RequestItem a, RequestItem b);
int32_t HostRequest24(RequestItem a);
// Sent by the terminal while it handles the menu-enabling message.
int32_t HostRequest38();
int32_t HostRequest40(RequestItem a);
int32_t HostRequest41(RequestItem a);
int32_t HostWaveRequest47(RequestItem a, RequestItem b, RequestItem c, RequestItem d);
int32_t HostMenuRequest61(RequestItem a);
int32_t HostMenuRequest64(RequestItem a, RequestItem b);
int32_t HostRequest65(RequestItem a, RequestItem b, RequestItem c, RequestItem d);
// The host's FIFO record of that name (a relocatable block the acquisition
// plug-in fills with scans), null when there is none.
Handle FindFifoByName(const char* name);
// Tells the host that new scans were written into the FIFO.
int32_t NotifyFifoDataAdded(Handle fifo);
int32_t HostRequest74(RequestItem a, RequestItem b, RequestItem c, RequestItem d);
int32_t HostRequest75(RequestItem a, RequestItem b, RequestItem c);
int32_t HostFolderRequest101(RequestItem a, RequestItem b);
int32_t HostFolderRequest102(RequestItem a, RequestItem b);
int32_t HostFolderRequest103(RequestItem a, RequestItem b);
int32_t HostFolderRequest104(RequestItem a, RequestItem b, RequestItem c);
int32_t HostFolderRequest109(RequestItem a, RequestItem b);
int32_t HostFolderRequest110(RequestItem a, RequestItem b);
int32_t HostFolderRequest111(RequestItem a, RequestItem b);
int32_t HostFolderRequest112(RequestItem a, RequestItem b, RequestItem c);
int32_t HostFolderRequest115(RequestItem a);
int32_t HostFolderRequest116(RequestItem a, RequestItem b, RequestItem c);
int32_t HostFolderRequest117(RequestItem a, RequestItem b);
int32_t HostFolderRequest118(RequestItem a, RequestItem b);
int32_t HostFolderRequest121(RequestItem a, RequestItem b, RequestItem c);
int32_t HostFolderRequest122(RequestItem a, RequestItem b, RequestItem c, RequestItem d);
int32_t HostFolderRequest123(RequestItem a, RequestItem b, RequestItem c, RequestItem d);
// Sent by the plot plug-in while it builds a plot window; the answer is not
// used.
int32_t HostFolderRequest125();
int32_t HostFolderRequest126();
int32_t HostFolderRequest127(RequestItem a, RequestItem b);
// Shaped like the multi-dimensional wave request: an output handle first.
int32_t HostFolderRequest128(RequestItem a, RequestItem b, RequestItem c, RequestItem d,
                             RequestItem e, RequestItem f);
int32_t HostRequest153(RequestItem a, RequestItem b, RequestItem c);
int32_t HostRequest154(RequestItem a, RequestItem b, RequestItem c, RequestItem d);
int32_t HostRequest155(RequestItem a, RequestItem b, RequestItem c);
int32_t HostRequest158(RequestItem a);
// Sets *value to 1, then sends its address.
int32_t HostRequest163(int32_t* value);
int32_t HostRequest177(RequestItem a, RequestItem b);
int32_t HostRequest178(RequestItem a, RequestItem b, RequestItem c);
// Empties the text buffer when the answer is non-zero.
int32_t HostRequest180(int32_t value, char* text);
int32_t HostRequest181(RequestItem a, RequestItem b, RequestItem c);
