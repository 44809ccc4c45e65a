// NaN and the infinities stay out of a plot window's settings: the number
// fields refuse them, the panel's integers are truncated as everywhere in
// the system, and the stored defaults are finite whatever the window or an
// older record held.
#include "dalvex_test_host.h"

#include "control.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "shared_routines.h"
#include "text_edit_control.h"

#include <orvik/text_utilities.h>
#include <standin/gfx.h>
#include <standin/win32_user.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::NumberEditControl;
using dalvex::PlotSettings;
using dalvex::PlotWindow;
using dalvex::PreferencesRecord;

class FiniteSettings : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump, zScale=2, update=1, showParams"), 0);
        ASSERT_NE(window_->plotView->engine, nullptr);
    }
    std::vector<uint8_t>& Stored() { return host().Preferences()["dalvex"]; }
    NumberEditControl* Field(int32_t id) {
        return dynamic_cast<NumberEditControl*>(dalvex::Control::FindById(window_->rootControl, id));
    }
    // The text typed into the field as the user types it, then Return.
    void TypeInto(int32_t id, const std::string& text) {
        NumberEditControl* field = Field(id);
        ASSERT_NE(field, nullptr);
        field->TakeFocus();
        for (char c : text + "\r") SendMessageA(field->editRecord, WM_CHAR, WPARAM(uint8_t(c)), 1);
    }
    // The value the macro writes after "keyword=", as a number.
    static double MacroValue(const std::string& macro, const std::string& keyword) {
        const size_t at = macro.find(" " + keyword + "=");
        if (at == std::string::npos) return -12345;
        return std::strtod(macro.c_str() + at + keyword.size() + 2, nullptr);
    }
};

// Typed into the Z Scale and Z-Min fields, NaN and the infinities change
// nothing: the plot keeps its scale and limits (the data's end the Z-Min
// field shows makes no limit), and the window closed last stores finite
// defaults, from which the next window opens.
TEST_F(FiniteSettings, TypedNaNAndInfinitiesLeaveThePlotAndTheStoredDefaultsFinite) {
    TypeInto(22, "3");
    ASSERT_EQ(window_->plotView->engine->zScale, 3);
    ASSERT_TRUE(std::isfinite(Field(11)->numberValue));
    for (const char* typed : {"nan", "inf", "-inf", "1e999"}) {
        SCOPED_TRACE(typed);
        TypeInto(22, typed);
        EXPECT_EQ(window_->plotView->engine->zScale, 3);
        EXPECT_EQ(window_->settings.zScale, 3);
        TypeInto(11, typed);
        EXPECT_TRUE(std::isnan(window_->settings.zMin));
        EXPECT_EQ(window_->settings.limitMask & 2, 0);
    }
    TypeInto(11, "0.25");
    for (const char* typed : {"nan", "-inf"}) {
        TypeInto(11, typed);
        EXPECT_EQ(window_->settings.zMin, 0.25) << typed;
    }
    EXPECT_EQ(MacroValue(MacroOf(window_), "zScale"), 3);

    ASSERT_EQ(Run("ModifyVelmar quit"), 0);
    ASSERT_EQ(Stored().size(), sizeof(PreferencesRecord));
    PreferencesRecord stored;
    std::memcpy(&stored, Stored().data(), sizeof stored);
    EXPECT_EQ(double(stored.settings.zScale), 3);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    EXPECT_EQ(dalvex::CurrentWindow()->settings.zScale, 3);
    window_ = dalvex::CurrentWindow();
}

// The step fields' numbers become the integer steps cut toward zero and
// held to 1 … 2147483647: a number past 32 bits is the largest step, never
// the small one its low bits make.
TEST_F(FiniteSettings, TheStepFieldsAreTruncatedAndHeldToTheirRange) {
    struct Case {
        double field;
        int32_t step;
    } cases[] = {
        {7.9, 7}, {-3.5, 1}, {4294967297.0, 2147483647}, {1e300, 2147483647}, {-1e300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Field(33)->numberValue = c.field;
        Field(34)->numberValue = c.field;
        ASSERT_EQ(window_->ReadPanel(), 0);
        EXPECT_EQ(window_->settings.xStep, c.step);
        EXPECT_EQ(window_->settings.yStep, c.step);
    }
}

// The stored defaults never hold NaN or an infinity: a window's non-finite
// settings are stored as their factory values (a user limit, where NaN
// means none, as NaN), and a stored record that holds them, from an older
// build, gives a new window the factory values instead.
TEST_F(FiniteSettings, TheStoredDefaultsAreFinite) {
    PlotSettings& s = window_->settings;
    s.thetaIncrement = HUGE_VAL;
    s.mass = std::nan("");
    s.colorMinZ = -HUGE_VALF;
    s.frameFactor = -HUGE_VAL;
    s.zMin = -HUGE_VAL;
    StoreNanFloat64(&s.zMax);
    s.xMax = 5;
    ASSERT_EQ(window_->SavePreferences(), 0);
    PreferencesRecord stored;
    std::memcpy(&stored, Stored().data(), sizeof stored);
    EXPECT_EQ(double(stored.settings.thetaIncrement), 0);
    EXPECT_EQ(double(stored.settings.mass), 4);
    EXPECT_EQ(double(stored.settings.colorMinZ), -1);
    EXPECT_EQ(double(stored.settings.frameFactor), 1);
    EXPECT_TRUE(std::isnan(stored.settings.zMin));
    EXPECT_TRUE(std::isnan(stored.settings.zMax));
    EXPECT_EQ(double(stored.settings.xMax), 5);
    EXPECT_EQ(double(stored.settings.zScale), 2);

    stored.settings.theta = std::nan("");
    stored.settings.zScale = HUGE_VAL;
    stored.settings.phiIncrement = -HUGE_VAL;
    stored.settings.yCenter = HUGE_VALF;
    stored.settings.phi = 80;
    Stored().assign(reinterpret_cast<const uint8_t*>(&stored),
                    reinterpret_cast<const uint8_t*>(&stored) + sizeof stored);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    const PlotSettings& fresh = dalvex::CurrentWindow()->settings;
    EXPECT_EQ(fresh.theta, 33);
    EXPECT_EQ(fresh.zScale, 1);
    EXPECT_EQ(fresh.phiIncrement, 2);
    EXPECT_EQ(fresh.yCenter, 0);
    EXPECT_EQ(fresh.phi, 80);
}

}  // namespace
}  // namespace dalvex_test
