// A plot window whose panel root the test builds control by control: the
// controls are configured as the panel configures them, drawn into the
// window's port and clicked with scripted mouse samples.
#pragma once

#include "dalvex_test_host.h"

#include "control.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dalvex_test {

// What a control is made with: the caption's flags and numbers.
struct Caption {
    int32_t clickable = 1;
    int32_t visible = 1;
    int32_t keys = 0;
    int32_t number = 0;
    double numbers[3] = {0, 0, 0};
    int32_t commands = 0;
    int32_t placement = 0;
};

class ControlWindow : public DalvexHost {
protected:
    static constexpr int16_t kWidth = 640;
    static constexpr int16_t kHeight = 420;

    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        window_ = manager().WindowAt(0);
        window_->platformWindow->Resize(kWidth, kHeight);
        // The panel's root, made here: the view stays the window's own.
        RemovePanel(window_);
        root_ = new dalvex::BasicControl;
        root_->SetTitle("root");
        window_->rootControl = root_;
        // The window clipped its port to its first size.
        SetPort(window_->Port());
        const HostRect all = {0, 0, kHeight, kWidth};
        ClipRect(&all);
        Clear();
    }
    void TearDown() override {
        if (window_ != nullptr && window_->rootControl == root_) {
            window_->rootControl = nullptr;
            delete root_;
        }
        standin::graphics::Reset();
        DalvexHost::TearDown();
    }

    // Configures a new control of class T as the panel does and attaches it
    // to `parent` (the root when null) under `id`.
    template <class T>
    T* Add(int32_t id, HostRect bounds, const char* title = nullptr, Caption caption = {},
           dalvex::Control* parent = nullptr) {
        T* control = new T;
        control->SetId(id);
        control->acceptsKeys = caption.keys;
        control->acceptsCommands = caption.commands;
        control->titlePlacement = caption.placement;
        SetPort(window_->Port());
        EXPECT_EQ(control->Configure(caption.clickable, caption.visible, 0, 0, caption.keys, caption.number, 0,
                                     caption.numbers[0], caption.numbers[1], caption.numbers[2], &bounds, title),
                  0)
            << "control " << id;
        (parent != nullptr ? parent : root_)->AddChild(control);
        return control;
    }

    // The window's client area white again and nothing waiting to be painted.
    void Clear() {
        SetPort(window_->Port());
        const HostRect all = {0, 0, kHeight, kWidth};
        EraseRect(&all);
        ValidateRect(window_->Hwnd(), nullptr);
    }

    gfx::Rgb Pixel(int x, int y) { return standin::PortSurface(window_->Port())->ColorAt(x, y); }
    // The pixels of a rectangle that have the colour.
    int Count(HostRect r, gfx::Rgb color) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == color;
        return n;
    }
    gfx::Region Pending() { return standin::win32::UpdateRegionOf(window_->Hwnd()); }

    // The texts drawn while the record of drawing calls was on, in order.
    static std::vector<std::string> RecordedTexts() {
        std::vector<std::string> texts;
        for (const std::string& call : standin::graphics::RecordedCalls()) {
            const size_t at = call.find(": Text ");
            if (at == std::string::npos) continue;
            const size_t open = call.find('"', at);
            const size_t close = call.find("\" size ", open);
            if (open != std::string::npos && close != std::string::npos)
                texts.push_back(call.substr(open + 1, close - open - 1));
        }
        return texts;
    }
    // Starts a new record of drawing calls, or stops it (keeping it).
    static void Record(bool on) {
        if (on) standin::graphics::ClearRecordedCalls();
        standin::graphics::RecordCalls(on);
    }

    // A point of the window's client area as the screen sees it.
    standin::win32::MouseSample At(int16_t h, int16_t v, bool down) {
        SetPort(window_->Port());
        Point p = {v, h};
        LocalToGlobal(&p);
        return {p.h, p.v, down, false};
    }
    void Mouse(std::vector<standin::win32::MouseSample> samples) {
        standin::win32::QueueMouseSamples(std::move(samples));
    }
    // A mouse-down event through the root, as the window sends it.
    int32_t Press() {
        SetPort(window_->Port());
        dalvex::ClickParam block = {root_};
        return root_->HandleEvent(dalvex::EventMouseDown, &block);
    }

    static constexpr gfx::Rgb kBlack{0, 0, 0};
    static constexpr gfx::Rgb kWhite{255, 255, 255};

    dalvex::PlotWindow* window_ = nullptr;
    dalvex::BasicControl* root_ = nullptr;
};

// Handlers record their calls here.
struct HandlerCall {
    int32_t first;
    int32_t second;
    friend bool operator==(const HandlerCall&, const HandlerCall&) = default;
};
inline std::vector<HandlerCall>& HandlerCalls() {
    static std::vector<HandlerCall> calls;
    return calls;
}
inline void RecordHandler(int32_t first, int32_t second) { HandlerCalls().push_back({first, second}); }

}  // namespace dalvex_test
