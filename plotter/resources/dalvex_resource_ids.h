// Resource numbers shared by dalvex.rc and the code. Plain #defines, so that
// the resource compiler reads this file too.
#pragma once

#define DALVEX_RESOURCES 1100
#define DALVEX_MENU_STRINGS 1101
