// Resource and dialog item numbers shared by sonel.rc and the code. Plain
// #defines, so that the resource compiler reads this file too.
#pragma once

#define SONEL_RESOURCES 1100
#define SONEL_MENU_STRINGS 1101

// Host menus the plug-in's items are added to.
#define SONEL_LOAD_MENU 50
#define SONEL_SAVE_MENU 51

// Dialog 1100, "Save WAV File".
#define SAVE_DIALOG 1100
#define SAVE_DO_IT 1
#define SAVE_CANCEL 2
#define SAVE_TO_COMMAND_LINE 3
#define SAVE_TO_CLIP 1001
#define SAVE_COMMAND_TEXT 1002
#define SAVE_PATH_GROUP 1003
#define SAVE_PATH_FOLDER 1004
#define SAVE_HELP 1005
#define SAVE_FILE_NAME 1006
#define SAVE_FROM_TARGET 1007
#define SAVE_SOUND_WAVES_ONLY 1008
#define SAVE_WAVE_LIST 1010
#define SAVE_PATH_LIST 1011
#define SAVE_FILE_DIALOG 1013
#define SAVE_BITS 1014
#define SAVE_WAVE_TYPE 1015
#define SAVE_MODE 1017
