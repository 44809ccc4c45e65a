// A started plug-in with one plot window made by CreateVelmar, the current
// one; afterwards the drawing layer and the current window are reset, so
// that no flow sees another's window.
#pragma once

#include "dalvex_test_host.h"

#include <standin/gfx.h>

namespace dalvex_test {

class OneWindow : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        window_ = dalvex::CurrentWindow();
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        standin::graphics::Reset();
        dalvex::SetCurrentWindow(nullptr);
        DalvexHost::TearDown();
    }

    dalvex::PlotWindow* window_ = nullptr;
};

}  // namespace dalvex_test
