// What the dialog tests share: reading a dialog's item as the layer holds
// it, looking into a dialog mid-script, setting a check box as the user
// would, and checking that a script ran to its end.
#pragma once

#include <standin/win32_user.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace dalvex_test {

inline standin::win32::ControlState ReadItem(HWND dialog, int id) {
    return standin::win32::ReadControl(GetDlgItem(dialog, id));
}

inline standin::win32::DialogAction Look(std::function<void(HWND)> look) {
    return standin::win32::DialogAction::Call(std::move(look));
}

// Clicks the check box when its state differs from the one wanted.
inline standin::win32::DialogAction CheckTo(int id, bool checked) {
    return Look([=](HWND d) {
        if ((ReadItem(d, id).check == BST_CHECKED) != checked) {
            EXPECT_TRUE(standin::win32::Click(GetDlgItem(d, id)));
        }
    });
}

// Every scripted answer was taken and nothing went unscripted or failed;
// the records start afresh.
inline void ExpectScriptsDone() {
    EXPECT_EQ(standin::win32::PendingAnswers(), 0u);
    for (const auto& report : standin::win32::Reports()) ADD_FAILURE() << report.text;
    standin::win32::ClearRecords();
}

}  // namespace dalvex_test
