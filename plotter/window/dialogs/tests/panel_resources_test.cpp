// The resources the controls and alerts bring along: the clear alert's and
// the help pages' dialog templates, the alert's picture and the panel's
// icons, read back from the plug-in's module as Windows reads them.
#include "../../controls/tests/control_test_window.h"

#include <orvik/module_window.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

// The dialog procedure behind the opened templates. FALSE for every message leaves the work to the
// dialog manager's defaults, so the texts and styles read below come from the templates and not
// from code.
INT_PTR CALLBACK Unhandled(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The window's text, cut at 255 characters. The buffer starts as an empty string, so a window
// without text, or a call that fails, gives "".
std::string TextOf(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A fixture whose plot window owns the dialogs. Open gives the handle to the test, which has to
// destroy it.
class PanelResources : public ControlWindow {
protected:
    // The template as a dialog over the plot window, its caption checked.
    HWND Open(int templateId, const char* caption) {
        // The templates are resources of the plug-in's module, so its own handle is passed and not
        // the one of the running program. The dialog is modeless: the call returns at once with
        // the window, and nothing waits for a button.
        HWND dialog = CreateDialogParamA(GetOwnModuleHandle(), MAKEINTRESOURCE(templateId), window_->Hwnd(),
                                         &Unhandled, 0);
        // Without a window there is no caption to compare. The null goes back to the test, whose
        // ASSERT_NE ends it there.
        if (dialog != nullptr) {
            EXPECT_EQ(TextOf(dialog), caption);
        }
        return dialog;
    }
};

// The name under which the window class was registered, such as "Button" or "ComboBox". Check
// boxes, radio buttons and push buttons all give "Button".
std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A dialog item: its number, window class and text.
struct Item {
    int id;
    const char* className;
    const char* text;
};

// Finds the items by number, so their order in the table does not matter and an item missing from
// the table goes unnoticed. ASSERT_NE leaves this function alone: the caller goes on and still
// destroys its dialog.
void ExpectItems(HWND dialog, const std::vector<Item>& items) {
    for (const Item& item : items) {
        HWND control = GetDlgItem(dialog, item.id);
        ASSERT_NE(control, nullptr) << item.id;
        EXPECT_EQ(ClassOf(control), item.className) << item.id;
        EXPECT_EQ(TextOf(control), item.text) << item.id;
    }
}

TEST_F(PanelResources, TheClearAlertAndTheHelpPagesAreDialogsOfTheModule) {
    struct Case {
        int templateId;
        const char* caption;
        // The "#107" of the alert's static item is a resource number written as text; bitmap 107
        // is looked up in the picture's test below.
        std::vector<Item> items;
    } cases[] = {
        {1106,
         "Dalvex Alert!",
         {{IDOK, "Button", "Clear"},
          {IDCANCEL, "Button", "Cancel"},
          {3, "Static", "Clearing cannot be reverted.  Are you sure that you want to clear the Dalvex?"},
          {4, "Static", "#107"}}},
        {1111,
         "Dalvex Help",
         {{IDOK, "Button", "Done"}, {3, "Button", "Prev"}, {4, "Button", "Next"}, {5, "Static", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        HWND dialog = Open(c.templateId, c.caption);
        ASSERT_NE(dialog, nullptr);
        ExpectItems(dialog, c.items);
        // The reply carries the button's number in its low word and DC_HASDEFID in its high word.
        // Comparing the whole value checks both that a default button exists and that it is IDOK:
        // with IDOK being 1, a bare 1 would not pass.
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), LRESULT(MAKELONG(IDOK, DC_HASDEFID)))
            << "Clear and Done are the default buttons";
        // A modeless dialog is closed with DestroyWindow; EndDialog belongs to modal ones.
        DestroyWindow(dialog);
    }
}

// The settings dialogs: caption, size in dialog units, the style with the
// context-help button, and their items' kinds and texts.
TEST_F(PanelResources, TheSettingsDialogsCarryTheirItems) {
    struct Case {
        int templateId;
        const char* caption;
        // In dialog units, as a template gives them. They become pixels through MapDialogRect
        // before anything is compared.
        int width, height;
        std::vector<Item> items;
    } cases[] = {
        {1103, "Dialog", 162, 160,
         {{1, "Button", "Export"}, {2, "Button", "Cancel"}, {3, "ComboBox", ""}, {11, "ComboBox", ""},
          {4, "Button", "Prompt for target name"}, {7, "Edit", ""}, {9, "Button", "Save Color-Map Wave"}}},
        {1104, "Export Setting", 168, 95, {{1, "Button", "OK"}, {2, "Button", "Cancel"}, {3, "Edit", ""}}},
        {1112, "Rotation", 159, 125, {{1, "Button", "OK"}, {2, "Button", "Cancel"}}},
        {1113, "Annotation Editing", 263, 141,
         {{1, "Button", "Do It"}, {6, "Edit", ""}, {3, "Button", "Font"}, {14, "Button", ""}, {13, "ComboBox", ""},
          {15, "Button", ""}}},
        {1114, "Label Editing", 261, 152, {{1, "Button", "OK"}, {2, "Button", "Cancel"}}},
        {1116, "Selecting Axes", 272, 177,
         {{1, "Button", "Do It"}, {3, "Button", ""}, {4, "Button", "Show/Hide Frame Edge"},
          {5, "Button", "Show/Hide Tick Marks"}, {7, "Button", "Show All"}, {8, "Button", "Hide All"},
          {9, "ComboBox", ""}, {10, "Edit", ""}}},
        {1117, "Source Selection", 178, 88,
         {{1, "Button", "Do It"}, {3, "Button", "X-Axis"}, {4, "Button", "Y-Axis"}, {5, "Button", "Z-Axis"},
          {6, "Edit", ""}, {7, "Edit", ""}}},
        {1119, "Source Selection", 251, 197, {{1, "Button", "Do It"}, {2, "Button", "Cancel"}}},
        {1120, "Scatter Settings", 270, 291,
         {{3, "Button", ""}, {4, "Edit", ""}, {19, "Button", "Constant"}, {20, "Button", "Color Table"},
          {21, "ComboBox", ""}, {27, "Button", "From Marker Wave"}, {22, "Button", "Depth Cuing"},
          {23, "Button", "Drop Lines"}, {24, "Button", "Tweaks"}, {10, "Button", "Marker Wave:"},
          {11, "ComboBox", ""}, {12, "Static", " "}, {16, "Button", "Path Color Wave:"}, {17, "ComboBox", ""},
          {18, "Static", " "}, {28, "Button", "Text Wave:"}, {29, "ComboBox", ""}, {30, "Edit", ""},
          {31, "Edit", ""}}},
        {1121, "DropLine Tweaks", 175, 231,
         {{5, "Button", "DropLines to Minimum X"}, {10, "Button", "DropLines to Maximum Z"},
          {16, "Button", "DropLines to Origin"}, {19, "Button", "DropLines to Y-Axis"},
          {11, "Button", "Same as Markers"}, {12, "Button", "Constant"}, {13, "Button", ""}}},
        {1122, "Contour Settings", 203, 202,
         {{3, "Button", "Show"}, {14, "Button", "Use Color Table"}, {12, "Static", "Color:"}, {10, "Button", ""},
          {4, "Button", "Show"}, {15, "Button", "Use Color Table"}, {13, "Static", "Color:"}, {11, "Button", ""},
          {5, "Button", "Auto Levels"}, {8, "Static", "Number of Levels:"}, {6, "Edit", ""},
          {7, "Button", "Use Wave for Levels:"}, {9, "ComboBox", ""}}},
        {1123, "Triangle Prefs", 215, 185,
         {{8, "Button", "Auto Triangulated Surface (wireframe/fill)"}, {9, "Button", "Triangle Object"},
          {6, "ComboBox", ""}, {10, "Button", "Use ColorMap and Average Z-Value"},
          {11, "Button", "Use ColorMap and Graduated Fill (slow)"}, {12, "Button", "Use ColorWave:"},
          {7, "ComboBox", ""}, {13, "Button", "Use Constant Color"}, {14, "Button", ""},
          {15, "Button", "Add Shading"}}},
        {1124, "Axes Labels", 258, 211,
         {{3, "Button", "Left Label"}, {4, "Button", "Right Label"}, {7, "Button", "Left Units"},
          {8, "Button", "Right Units"}, {5, "Button", "Right"}, {6, "Button", "Left"}, {9, "Button", "Right Units"},
          {10, "Button", "Left Units"}, {11, "Button", "1.234"}, {16, "Button", "1.234"}, {17, "Edit", ""},
          {18, "Edit", ""}, {19, "Edit", ""}, {209, "Static", "#1200"}, {210, "Static", "#1201"},
          {211, "Static", "#1200"}, {212, "Static", "#1201"}}},
        {1125, "Axes Labels", 205, 130,
         {{3, "Button", "Show Bottom Image"}, {4, "Button", "Use main source wave"},
          {5, "Button", "Use secondary wave"}, {8, "Static", "Image source wave:"}, {6, "ComboBox", ""},
          {7, "Button", "Use bilinear interpolation"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        HWND dialog = Open(c.templateId, c.caption);
        ASSERT_NE(dialog, nullptr);
        // WS_VISIBLE is masked out, so the comparison does not depend on whether the dialog is
        // shown. The style's top bit is set, which makes the LONG negative; the cast to uint32_t
        // lets it be compared with the unsigned constant.
        EXPECT_EQ(uint32_t(GetWindowLongA(dialog, GWL_STYLE)) & 0xFFFFFFFFu & ~uint32_t(WS_VISIBLE), 0x80C820C0u);
        RECT size = {0, 0, c.width, c.height};
        // A dialog unit depends on the dialog's font, so the conversion needs this very dialog.
        // The rectangle starts at 0,0, which leaves the width in right and the height in bottom.
        MapDialogRect(dialog, &size);
        RECT client{};
        // A template's size is that of the client area, without caption and border, so the client
        // rectangle is the one to compare.
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        // IDCANCEL is 2, and the rows of these three templates already list item 2 as "Cancel", so
        // nothing goes unchecked here.
        if (c.templateId != 1112 && c.templateId != 1104 && c.templateId != 1114) {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(TextOf(cancel), "Cancel");
        }
        ExpectItems(dialog, c.items);
        DestroyWindow(dialog);
    }
}

TEST_F(PanelResources, TheAlertsPictureAndThePanelsIconsAreInTheModule) {
    // The bitmap resource is the picture file without its 14-byte file header.
    const auto picture = std::filesystem::path(ORVIK_SOURCE_DIR) / "plotter/resources/clear_alert.bmp";
    // Bitmap resources are found by number and type together; the same number may stand for
    // another kind of resource.
    HRSRC bitmap = FindResourceA(GetOwnModuleHandle(), MAKEINTRESOURCE(107), RT_BITMAP);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SizeofResource(GetOwnModuleHandle(), bitmap), std::filesystem::file_size(picture) - 14);

    // The Axes Labels dialog's axis: a black line 50 pixels long and a black
    // tick 5 pixels high.
    const struct {
        int id;
        const char* file;
        int32_t width, height;
    } axis[] = {{1200, "axis_line.bmp", 50, 1}, {1201, "axis_tick.bmp", 1, 5}};
    for (const auto& a : axis) {
        SCOPED_TRACE(a.id);
        HRSRC found = FindResourceA(GetOwnModuleHandle(), MAKEINTRESOURCE(a.id), RT_BITMAP);
        ASSERT_NE(found, nullptr);
        const auto file = std::filesystem::path(ORVIK_SOURCE_DIR) / "plotter/resources" / a.file;
        EXPECT_EQ(SizeofResource(GetOwnModuleHandle(), found), std::filesystem::file_size(file) - 14);
        BITMAPINFOHEADER header{};
        // The resource starts with the info header because the file header is gone. It is copied
        // into a local structure, while the memory stays the module's and needs no release.
        std::memcpy(&header, LockResource(LoadResource(GetOwnModuleHandle(), found)), sizeof header);
        EXPECT_EQ(header.biWidth, a.width);
        EXPECT_EQ(header.biHeight, a.height);
        // One bit per pixel means a palette of two colours of 4 bytes, the 8 bytes that the pixel
        // check below skips.
        EXPECT_EQ(header.biBitCount, 1);
        // Every pixel is colour 0, which is black.
        const auto* bytes = reinterpret_cast<const uint8_t*>(LockResource(LoadResource(GetOwnModuleHandle(), found)));
        // The palette follows the header at the length the header itself states. With a header of
        // 40 bytes the palette starts at byte 40 and the pixels at byte 48.
        const RGBQUAD* colours = reinterpret_cast<const RGBQUAD*>(bytes + header.biSize);
        // The OR of the three parts is 0 just when all of them are 0.
        EXPECT_EQ(colours[0].rgbRed | colours[0].rgbGreen | colours[0].rgbBlue, 0);
        // Bitmap rows are padded to whole groups of 32 bits. 50 pixels give 81 / 32 = 2 groups,
        // thus 8 bytes; 1 pixel gives 32 / 32 = 1 group, thus 4 bytes.
        const int rowBytes = (a.width + 31) / 32 * 4;
        // The leftmost pixel is a byte's highest bit. Pixel 49 is in byte 49 / 8 = 6 of its row
        // and is shifted down by 7 - 49 % 8 = 6. The padding bits after the last pixel are not
        // looked at.
        for (int row = 0; row < a.height; ++row)
            for (int x = 0; x < a.width; ++x)
                EXPECT_EQ((bytes[header.biSize + 8 + row * rowBytes + x / 8] >> (7 - x % 8)) & 1, 0) << row << "," << x;
    }

    // Icon n of a panel control is icon 1100 + n; the panel has three.
    for (int n = 0; n <= 3; ++n) {
        HICON icon = LoadIconA(GetOwnModuleHandle(), MAKEINTRESOURCE(1100 + n));
        EXPECT_EQ(icon != nullptr, n < 3) << 1100 + n;
        if (icon != nullptr) DestroyIcon(icon);
    }
}

}  // namespace
}  // namespace dalvex_test
