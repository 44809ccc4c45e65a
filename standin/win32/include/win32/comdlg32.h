// comdlg32: the common open and save file dialogs.
#pragma once

#include <win32/base.h>
