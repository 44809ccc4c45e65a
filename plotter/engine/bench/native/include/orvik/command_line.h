// Native benchmark build: the host object references the engine's headers
// name (see orvik/module_window.h in this folder).
#pragma once

#include <orvik_host.h>

typedef Handle WaveHandle;
typedef Handle DataFolderHandle;
