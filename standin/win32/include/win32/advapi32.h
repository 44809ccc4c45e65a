// advapi32: the registry.
#pragma once

#include <win32/base.h>
