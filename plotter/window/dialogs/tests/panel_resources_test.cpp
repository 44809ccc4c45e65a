// The resources the controls and alerts bring along: the clear alert's and
// the help pages' dialog templates, the alert's picture and the panel's
// icons, read back from the plug-in's module as Windows reads them.
#include "../../controls/tests/control_test_window.h"

#include <orvik/module_window.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

class PanelResources : public ControlWindow {};

INT_PTR CALLBACK Unhandled(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string TextOf(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

TEST_F(PanelResources, TheClearAlertAndTheHelpPagesAreDialogsOfTheModule) {
    struct Item {
        int id;
        const char* className;
        const char* text;
    };
    struct Case {
        int templateId;
        const char* caption;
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
        HWND dialog = CreateDialogParamA(GetOwnModuleHandle(), MAKEINTRESOURCE(c.templateId), window_->Hwnd(),
                                         &Unhandled, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(TextOf(dialog), c.caption);
        for (const Item& item : c.items) {
            HWND control = GetDlgItem(dialog, item.id);
            ASSERT_NE(control, nullptr) << item.id;
            EXPECT_EQ(ClassOf(control), item.className) << item.id;
            EXPECT_EQ(TextOf(control), item.text) << item.id;
        }
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), LRESULT(MAKELONG(IDOK, DC_HASDEFID)))
            << "Clear and Done are the default buttons";
        DestroyWindow(dialog);
    }
}

TEST_F(PanelResources, TheAlertsPictureAndThePanelsIconsAreInTheModule) {
    // The bitmap resource is the picture file without its 14-byte file header.
    const auto picture = std::filesystem::path(ORVIK_SOURCE_DIR) / "plotter/resources/clear_alert.bmp";
    HRSRC bitmap = FindResourceA(GetOwnModuleHandle(), MAKEINTRESOURCE(107), RT_BITMAP);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(SizeofResource(GetOwnModuleHandle(), bitmap), std::filesystem::file_size(picture) - 14);

    // Icon n of a panel control is icon 1100 + n; the panel has three.
    for (int n = 0; n <= 3; ++n) {
        HICON icon = LoadIconA(GetOwnModuleHandle(), MAKEINTRESOURCE(1100 + n));
        EXPECT_EQ(icon != nullptr, n < 3) << 1100 + n;
        if (icon != nullptr) DestroyIcon(icon);
    }
}

}  // namespace
}  // namespace dalvex_test
