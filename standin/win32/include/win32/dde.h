// DDE messages, atoms and global memory.
#pragma once

#include <win32/base.h>
