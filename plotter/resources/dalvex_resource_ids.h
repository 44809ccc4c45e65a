// Resource numbers shared by dalvex.rc and the code. Plain #defines, so that
// the resource compiler reads this file too.
#pragma once

#define DALVEX_RESOURCES 1100
#define DALVEX_MENU_STRINGS 1101

// The plot panel's icons: icon n of a panel control is 1100 + n. The
// expand/collapse toggle shows 1100 while the panel is open, 1102 while it
// is closed and 1101 while it changes.
#define DALVEX_ICON_PANEL_OPEN 1100
#define DALVEX_ICON_PANEL_CHANGING 1101
#define DALVEX_ICON_PANEL_CLOSED 1102

// Dialog 1100: the plot window's control panel, item n the control of id n.
#define PANEL_TEMPLATE 1100
#define PANEL_ITEM_COUNT 68

// Dialog 1106, "Dalvex Alert!": the warning before a plot is cleared.
#define CLEAR_ALERT_DIALOG 1106
#define CLEAR_ALERT_CLEAR 1
#define CLEAR_ALERT_CANCEL 2
#define CLEAR_ALERT_TEXT 3
#define CLEAR_ALERT_PICTURE 4
#define CLEAR_ALERT_BITMAP 107

// Dialog 1124, "Axes Labels": the pictures of an axis with a tick mark under
// the rows of label positions, a line and a tick.
#define AXES_LABELS_LINE_BITMAP 1200
#define AXES_LABELS_TICK_BITMAP 1201

// Dialog 1112, "Rotation": the rotation increments and the two choices.
#define ROTATION_DIALOG 1112
#define ROTATION_THETA 3
#define ROTATION_PHI 4
#define ROTATION_POINT_CLOUD 8
#define ROTATION_BACKGROUND 9

// Dialog 1119, "Source Selection": the source's kind, its waves and the
// marker and path colour waves.
#define SOURCE_DIALOG 1119
#define SOURCE_TYPE 3
#define SOURCE_X 4
#define SOURCE_Y 5
#define SOURCE_Z 6
#define SOURCE_USE_MARKERS 7
#define SOURCE_MARKERS 8
#define SOURCE_USE_PATH_COLORS 9
#define SOURCE_PATH_COLORS 10

// Dialog 1103, the export: its kind, resolution, base name and two options;
// dialog 1104, "Export Setting": the base name of a wave export alone.
#define EXPORT_DIALOG 1103
#define EXPORT_KIND 3
#define EXPORT_PROMPT 4
#define EXPORT_BASE_NAME 7
#define EXPORT_COLOR_MAP 9
#define EXPORT_RESOLUTION 11
#define EXPORT_NAME_DIALOG 1104
#define EXPORT_NAME_FIELD 3

// Dialog 1111, "Dalvex Help": a picture area and its page buttons.
#define HELP_PAGES_DIALOG 1111
#define HELP_PAGES_DONE 1
#define HELP_PAGES_PREV 3
#define HELP_PAGES_NEXT 4
#define HELP_PAGES_PICTURE 5

// The menus of the panel's popups: a popup with caption number S shows the
// items of menu 1100 + S.
#define POPUP_VIEWS_MENU 1101
#define POPUP_COLOR_TABLES_MENU 1104
#define POPUP_LABEL_SIZES_MENU 1108
#define POPUP_LABEL_STYLES_MENU 1109
#define POPUP_PLOT_TYPES_MENU 1110
#define POPUP_FRAMES_MENU 1112
