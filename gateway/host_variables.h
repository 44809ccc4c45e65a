// The two uses of the conversation that the request is built on: storing a
// text in a host string variable, and asking whether the host knows a name.
#pragma once

#include <windows.h>

#include <string>

namespace orvikcgi {

// Stores the text in the host's global string variable `name` (a PutObj
// block) and reads the host's answer: 0, a poke or fetch error, 4 for a
// reply of the wrong type, 8 for a reply too short, or the host's error.
int SetHostStringVariable(HWND window, const char* name, const std::string& text);

// The host's exists() value for the name, or -1 on any failure. Only a
// standard name (a letter, then letters, digits and "_", at most 31) is
// asked about: the name goes into command text, where nothing from outside
// may ever go.
int HostNameExists(HWND window, const char* name);

}  // namespace orvikcgi
