// Resource numbers of the SRX plug-in, shared by its resource script and its
// code.
#pragma once

// The operation list, information record and error texts.
#define SRX_RESOURCES 1100
// The plug-in's description, its menu help file and its menu texts.
#define SRX_DESCRIPTION_STRINGS 1
#define SRX_MENU_STRINGS 1101
#define SRX_TEXT_STRINGS 1102

// The SRX menu and its two port submenus.
#define SRX_MENU 100
#define SRX_TERMINAL_PORT_MENU 101
#define SRX_OPERATIONS_PORT_MENU 102

// Items of the SRX menu.
#define SRX_ITEM_OPEN_WINDOW 1
#define SRX_ITEM_SETTINGS 3
#define SRX_ITEM_TERMINAL_PORT 5
#define SRX_ITEM_SAVE_FILE 6
#define SRX_ITEM_INSERT_FILE 7
#define SRX_ITEM_SEND_FILE 8
#define SRX_ITEM_RECEIVE_FILE 9
#define SRX_ITEM_SEND_TEXT 10
#define SRX_ITEM_OPERATIONS_PORT 12
#define SRX_ITEM_QUIT 14

// The settings dialog and its controls.
#define SRX_SETTINGS_DIALOG 1100
#define SRX_PORT_LABEL 3
#define SRX_PORT_LIST 4
#define SRX_PORT_OPEN_LABEL 5
#define SRX_PORT_CLOSED_LABEL 6
#define SRX_OPEN_PORT_CHECK 7
#define SRX_CLOSE_PORT_CHECK 8
#define SRX_WILL_OPEN_LABEL 9
#define SRX_WILL_CLOSE_LABEL 10
#define SRX_TERMINAL_CHECK 11
#define SRX_OPERATIONS_CHECK 12
#define SRX_BAUD_LABEL 13
#define SRX_BAUD_LIST 14
#define SRX_IN_HANDSHAKE_LABEL 15
#define SRX_IN_HANDSHAKE_LIST 16
#define SRX_DATA_LENGTH_LABEL 17
#define SRX_DATA_LENGTH_LIST 18
#define SRX_OUT_HANDSHAKE_LABEL 19
#define SRX_OUT_HANDSHAKE_LIST 20
#define SRX_STOP_BITS_LABEL 21
#define SRX_STOP_BITS_LIST 22
#define SRX_BUFFER_LABEL 23
#define SRX_BUFFER_EDIT 24
#define SRX_PARITY_LABEL 25
#define SRX_PARITY_LIST 26
#define SRX_ECHO_LABEL 27
#define SRX_ECHO_LIST 28
#define SRX_EOL_LABEL 29
#define SRX_EOL_LIST 30
#define SRX_SAVE_SETUP_CHECK 31
