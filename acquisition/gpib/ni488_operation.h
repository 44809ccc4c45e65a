// NI488: the driver's routines from the command language, one keyword per
// routine, with the driver's status words left in V_ibsta, V_iberr and
// V_ibcnt.
#pragma once

#include <cstdint>

namespace busmo {

int32_t NI488Operation();
// The error list's code for a driver error number: 10001 to 10022 for the
// numbers the list names, 10046 for any other.
int32_t Ni488ErrorToCode(int32_t iberr);
// The operation's keywords, in table order, ended by an empty one.
const char* const* Ni488Keywords();
// Each keyword's arguments in the same order, one letter each as they are
// read: n a number, c a count (0 or more), a a bus address, t a text, v a
// numeric variable that receives a result, s a string variable that
// receives a text, o an optional numeric variable, l an address list, r a
// results wave, d a data wave.
const char* const* Ni488KeywordArguments();

}  // namespace busmo
