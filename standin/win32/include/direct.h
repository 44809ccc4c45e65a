// The C runtime's directory calls that system code makes.
#pragma once

extern "C" {
// The current directory as a Windows path; with a null buffer a new block of
// at least maxLength bytes (free it with free). Null with errno ERANGE when
// the buffer is too small.
char* _getcwd(char* buffer, int maxLength);
}  // extern "C"
