// Numbers of Marvo's dialogs, their items and the menus of their popups,
// shared by the resource script and the code.
#pragma once

// The command-building dialog "Load Matlab Binary Data".
#define MARVO_MAIN_DIALOG 1260
#define MAIN_DO_IT 1
#define MAIN_TO_CMD_LINE 2
#define MAIN_TO_CLIP 3
#define MAIN_CANCEL 4
#define MAIN_COMMAND 5
#define MAIN_HELP 6
#define MAIN_PATH_TITLE 8
#define MAIN_PATH 9
#define MAIN_FILE 10
#define MAIN_FILE_NAME 11
#define MAIN_QUIET 13
#define MAIN_INPUT_GROUP 14
#define MAIN_MATRIX_NAMES 16
#define MAIN_BASE_NAMES 17
#define MAIN_BASE_TITLE 18
#define MAIN_BASE_NAME 19
#define MAIN_OVERWRITE 20
#define MAIN_LOAD_TITLE 21
#define MAIN_LOAD 22
#define MAIN_STRINGS_TITLE 23
#define MAIN_STRINGS 24
#define MAIN_TABLE 25
#define MAIN_SKIP_EMPTY 26
#define MAIN_SKIP_VARIABLES 27
#define MAIN_SKIP_STRINGS 28
#define MAIN_GLOBAL 29
#define MAIN_INTERACTIVE 30
#define MAIN_TYPE_TITLE 31
#define MAIN_TYPE 32
#define MAIN_OUTPUT_GROUP 33
#define MAIN_ABOUT 35

// The About box.
#define MARVO_ABOUT_DIALOG 1261

// The per-matrix dialog "Marvo Interactive Settings".
#define MARVO_MATRIX_DIALOG 1262
#define MATRIX_LOAD 1
#define MATRIX_SKIP 2
#define MATRIX_NAME_TITLE 3
#define MATRIX_NAME 4
#define MATRIX_KIND_TITLE 5
#define MATRIX_KIND 6
#define MATRIX_SIZE_TITLE 7
#define MATRIX_SIZE 8
#define MATRIX_BASE_NAMES 9
#define MATRIX_BASE_TITLE 10
#define MATRIX_BASE_NAME 11
#define MATRIX_NEXT_INTERACTIVE 12
#define MATRIX_OVERWRITE 13
#define MATRIX_TABLE 14
#define MATRIX_LOAD_TITLE 15
#define MATRIX_LOAD_POPUP 16
#define MATRIX_STRINGS_TITLE 17
#define MATRIX_STRINGS 18
#define MATRIX_UPDATE 19
#define MATRIX_GROUP 20

// The menus of the popups.
#define MARVO_TYPE_MENU 1101
#define MARVO_LOAD_MENU 1110
#define MARVO_STRINGS_MENU 1111
