// The keyword table swept: every keyword of ModifyVelmar (GetVelmar for the
// reports only it takes) given every number in each place of its value
// where it reads one. Where a keyword reads numbers is learnt from the host:
// each value form is tried with 1 in every place, and the form whose every
// place the keyword read as a number (requests 16, 17 and 60, each answered
// 0) is the keyword's. A keyword added to the table is swept as it is. Each
// keyword the page gives a range is also given the range's ends, which it
// keeps, and a number just past each end, which it leaves out without an
// error.
#include "number_sweep.h"

#include "keyword_table.h"

#include <cctype>

namespace dalvex_test {
namespace {

// The page's sentences that let a keyword's number keep its low bits, and
// the keywords they speak of.
const char kCutToWidth[] =
    "Integers of keywords that take any value (`markerSize`, `textMarkerHOffset`, `textMarkerVOffset`, "
    "`textMarkerFontStyle`, `cloudColor`, `lineColor`, `secondaryMode`, `imageType`, `imageInterpolation`, "
    "`xLabelsPosition`, `yLabelsPosition`, `numGrids`) are cut to the width of the setting (`markerSize=65537` "
    "is 1).";
const char kSettingsColors[] = "`markerRGB=(r,g,b)` or `{r,g,b}` (each component keeps its low 16 bits;";
const char kObjectColors[] = "a colour component keeps the low 16 bits of its integer part.";
const char kLightSource[] = "`lightSource={a,b,c}` (each number keeps its low 16 bits, as a colour component;";
const char kAngles[] = "the plot takes it reduced to 0 up to 360";
// Numbers whose bits each mean something: a number past the bits looked at
// draws as its low bits do, which is no wrap but the bits it has.
const char kTicksBits[] = "every box edge chosen by `ticks` (bits as in `frame`, default 255)";
const char kStyleBits[] = "`tickLabelFontStyle` (the host's style bits: 1 bold, 2 italic, 4 underline …; bits past the "
                          "sixteenth are not looked at)";
const char kFillBits[] = "(bit 0 frames, bit 1 fills; the other bits are not looked at)";
const char kArrowBits[] = "(bit 0 the start, bit 1 the end; the other bits are not looked at)";
const char kColorModeBit[] = "1 opaque, 0 transparent (bit 0 of the number cut toward zero;";
const char kLow8Bits[] = "`equalAxes`, `autoScale` (each keeps the low 8 bits of its integer: `autoScale=256` is 0)";

std::vector<WrapException> KeywordExceptions() {
    std::vector<WrapException> list;
    for (const char* keyword : {"MARKERSIZE", "TEXTMARKERHOFFSET", "TEXTMARKERVOFFSET", "TEXTMARKERFONTSTYLE",
                                "CLOUDCOLOR", "LINECOLOR", "SECONDARYMODE", "IMAGETYPE", "IMAGEINTERPOLATION",
                                "XLABELSPOSITION", "YLABELSPOSITION", "NUMGRIDS"})
        list.push_back({std::string(keyword) + "#1", std::string(keyword) == "IMAGEINTERPOLATION" ? 8 : 16,
                        kCutToWidth});
    for (const char* keyword : {"TOPRGB", "BOTTOMRGB", "SKIRTLINESRGB", "SKIRTPAINTRGB", "AXESRGB", "LABELSRGB",
                                "GRIDRGB", "BACKRGB", "FILLFRAMERGB", "MARKERRGB", "DROPLINESRGB", "TOPCONTOURRGB",
                                "BOTTOMCONTOURRGB", "TRIANGLERGB", "TEXTMARKERRGB"})
        list.push_back({std::string(keyword) + "#", 16, kSettingsColors});
    for (const char* keyword : {"DRAWLINERGB", "RECTFRAMERGB", "RECTFILLRGB", "RRECTFRAMERGB", "RRECTFILLRGB",
                                "OVALFRAMERGB", "OVALFILLRGB", "STARTARROWRGB", "ENDARROWRGB", "TRIANGLEFRAMERGB",
                                "TRIANGLEFILLRGB", "ANNOTATIONRGB", "ANNOTATIONBACKRGB"})
        list.push_back({std::string(keyword) + "#", 16, kObjectColors});
    list.push_back({"LIGHTSOURCE#", 16, kLightSource});
    list.push_back({"TICKS#1", 16, kTicksBits});
    list.push_back({"TICKLABELFONTSTYLE#1", 16, kStyleBits});
    list.push_back({"OBJECTFILLTYPE#1", 16, kFillBits});
    list.push_back({"ANNOTATIONCOLORMODE#1", 16, kColorModeBit});
    list.push_back({"DRAWLINEARROW#1", 16, kArrowBits});
    list.push_back({"EQUALAXES#1", 8, kLow8Bits});
    list.push_back({"AUTOSCALE#1", 8, kLow8Bits});
    // An angle is kept modulo a turn: 1e300 is a whole number of turns.
    list.push_back({"THETA#1", 16, kAngles});
    list.push_back({"PHI#1", 16, kAngles});
    return list;
}

// The keywords the page gives a range, with the page's words: each keeps
// the ends of its range and leaves out, without an error, a number just past
// either end. `start` is a number inside the range that differs from both
// ends; a missing end is open.
struct RangedKeyword {
    const char* keyword;
    const char* start;
    const char* low;
    const char* belowLow;
    const char* high;
    const char* aboveHigh;
    const char* sentence;
};
const RangedKeyword kRangedKeywords[] = {
    {"vCenter", "50", "0", "-1", "100", "101", "`vCenter` (0 to 100)"},
    {"frameBase", "0.5", "-1", "-1.001", "1", "1.001", "`frameBase` (\u22121 to 1)"},
    {"frameFactor", "0.5", "1e-9", "0", "1", "1.001", "`frameFactor` (above 0 to 1)"},
    {"lineWidth", "2", "0", "-0.001", "100", "100.001", "`lineWidth` (0 to 100 pixels)"},
    {"ticksLength", "7", "0", "-1", "100", "101", "`ticksLength` (0 to 100 pixels)"},
    {"ticksStyle", "2", "1", "0", "3", "4", "`ticksStyle` (1 to 3)"},
    {"plotType", "3", "1", "0", "9", "10", "`plotType` (1 to 9)"},
    {"maskFactor", "8", "2", "1", "32768", "32769", "`maskFactor` (2 to 32768"},
    {"idleEventRotation", "1", "0", "-1", nullptr, nullptr, "`idleEventRotation` (\u2265 0)"},
};

// The value forms a keyword may read, '#' standing for each number.
const char* const kForms[] = {
    "#",
    "(#,#)",
    "{#,#}",
    "(#,#,#)",
    "{#,#,#}",
    "{#,#,#,#,#,#}",
    "{#,#,#,#,#,#,#,#,#}",
    "{#,#,#,#,#,#,#,#,#,#,#,#}",
};

size_t Places(const std::string& form) { return size_t(std::count(form.begin(), form.end(), '#')); }

// The form with the place `at` (from 0) given `number` and the others
// `others`.
std::string Filled(const std::string& form, size_t at, const std::string& number, const char* others = "1") {
    std::string text;
    size_t place = 0;
    for (char c : form) {
        if (c != '#') {
            text += c;
            continue;
        }
        text += place++ == at ? number : others;
    }
    return text;
}

struct KeywordForm {
    std::string operation;  // ModifyVelmar or GetVelmar
    std::string keyword;
    std::string form;
};

class KeywordNumbers : public NumberSweep {
protected:
    // A window with something of every kind the keywords change: the plot,
    // a drawing object of each kind and an annotation.
    dalvex::PlotWindow* WindowWithObjects() {
        return FreshWindow(
            "ModifyVelmar srcWave=bump, drawLine(L)={0,0,0,15,11,1}, drawRect(R)={0,0,0,5,0,0,5,5,0,0,5,0}, "
            "drawRRect(RR)={8,0,0,12,0,0,12,4,0,8,4,0}, drawOval(O)={0,7,0,5,7,0,5,11,0,0,11,0}, "
            "drawTriangle(T)={9,7,1,15,7,1,12,11,1}, addAnnotation(A)=\"note\"");
    }

    // Number reads the host answered with 0 since the mark.
    size_t NumbersRead(uint64_t mark) {
        size_t read = 0;
        for (const standin::RequestLogEntry& e : host().RequestLogSince(mark))
            if ((e.code == 16 || e.code == 17 || e.code == 60) && e.result == 0) ++read;
        return read;
    }

    // The form in which the keyword reads a number in every place, tried in
    // each operation; nothing for a keyword that reads no number.
    std::optional<KeywordForm> FormOf(const std::string& keyword) {
        for (const char* operation : {"ModifyVelmar", "GetVelmar"})
            for (const char* form : kForms) {
                // A keyword may close or clear the window.
                if (Window(kWindow) == nullptr || dalvex::CurrentWindow() == nullptr) WindowWithObjects();
                const uint64_t mark = host().RequestsLogged();
                host().Execute(std::string(operation) + " " + keyword + "=" + Filled(form, size_t(-1), "1"));
                if (NumbersRead(mark) == Places(form)) return KeywordForm{operation, keyword, form};
            }
        return std::nullopt;
    }

    // The keywords of the table from `first` up to `end`, swept.
    void SweepKeywords(int32_t first, int32_t end) {
        const std::vector<WrapException> exceptions = KeywordExceptions();
        ExpectSentencesOnPage(exceptions);
        std::vector<std::pair<int32_t, KeywordForm>> forms;
        for (int32_t index = first; index < end; ++index) {
            const std::string keyword = dalvex::kKeywordNames[index];
            // The entry whose word no command can name.
            if (keyword.find('-') != std::string::npos) continue;
            WindowWithObjects();
            if (std::optional<KeywordForm> form = FormOf(keyword)) forms.push_back({index, *form});
        }
        // The table's number keywords are found (a form read wrong would
        // find none of them).
        ASSERT_GT(forms.size(), size_t(end - first) / 2);
        size_t places = 0, swept = 0;
        for (const auto& [keywordIndex, f] : forms) {
            const size_t count = Places(f.form);
            for (size_t place = 0; place < count; ++place) {
                // The sample takes one place of each keyword, in turn.
                if (!sweep::WholeSweep() && place != size_t(keywordIndex) % count) continue;
                Entry entry;
                entry.name = f.keyword + "#" + std::to_string(place + 1);
                entry.run = [&, place](const std::string& number) {
                    WindowWithObjects();
                    // Every place holds 3 before the number comes.
                    host().Execute(f.operation + " " + f.keyword + "=" + Filled(f.form, size_t(-1), "", kUntouched));
                    const int32_t result =
                        host().Execute(f.operation + " " + f.keyword + "=" + Filled(f.form, place, number, kUntouched))
                            .code;
                    return Settled(result);
                };
                SweepEntry(entry, size_t(keywordIndex), exceptions, 0);
                ++swept;
            }
            places += count;
        }
        std::printf("[sweep] %zu number keywords, %zu places, %zu swept\n", forms.size(), places, swept);

        // The ranged keywords of this part of the table, at the ends of
        // their ranges and just past them.
        const std::string page = PageText();
        for (const RangedKeyword& r : kRangedKeywords) {
            std::string upper = r.keyword;
            for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            bool here = false;
            for (int32_t index = first; index < end; ++index) here = here || upper == dalvex::kKeywordNames[index];
            if (!here) continue;
            EXPECT_NE(page.find(r.sentence), std::string::npos) << "the page does not give the range: " << r.sentence;
            CheckRange(r);
        }
    }

    // The window after the keyword was given each value in turn.
    std::string GivenInTurn(const std::string& keyword, const std::vector<std::string>& values) {
        WindowWithObjects();
        int32_t result = 0;
        for (const std::string& v : values) result = host().Execute("ModifyVelmar " + keyword + "=" + v).code;
        return Settled(result);
    }

    void CheckRange(const RangedKeyword& r) {
        const char* only = std::getenv("ORVIK_SWEEP_ENTRY");
        std::string upper = r.keyword;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (only != nullptr && upper.rfind(only, 0) != 0) return;
        sweep::Watchdog watchdog(std::string(r.keyword) + " at its range's ends", 300);
        const std::string start = GivenInTurn(r.keyword, {r.start});
        for (const char* end : {r.low, r.high}) {
            if (end == nullptr) continue;
            EXPECT_TRUE(WindowPart(GivenInTurn(r.keyword, {r.start, end})) != WindowPart(start))
                << r.keyword << "=" << end << ", an end of the range the page gives (" << r.sentence
                << "), is not kept";
        }
        for (const char* past : {r.belowLow, r.aboveHigh}) {
            if (past == nullptr) continue;
            EXPECT_TRUE(GivenInTurn(r.keyword, {r.start, past}) == start)
                << r.keyword << "=" << past << ", past the range the page gives (" << r.sentence
                << "), is not left out without an error";
        }
    }
};

// The table in four quarters, which ctest runs side by side.
TEST_F(KeywordNumbers, NoKeywordOfTheTablesFirstQuarterKeepsTheLowBitsOfANumberUnlessThePageSaysItIsCut) {
    SweepKeywords(0, dalvex::kKeywordCount / 4);
}

TEST_F(KeywordNumbers, NoKeywordOfTheTablesSecondQuarterKeepsTheLowBitsOfANumberUnlessThePageSaysItIsCut) {
    SweepKeywords(dalvex::kKeywordCount / 4, dalvex::kKeywordCount / 2);
}

TEST_F(KeywordNumbers, NoKeywordOfTheTablesThirdQuarterKeepsTheLowBitsOfANumberUnlessThePageSaysItIsCut) {
    SweepKeywords(dalvex::kKeywordCount / 2, dalvex::kKeywordCount * 3 / 4);
}

TEST_F(KeywordNumbers, NoKeywordOfTheTablesFourthQuarterKeepsTheLowBitsOfANumberUnlessThePageSaysItIsCut) {
    SweepKeywords(dalvex::kKeywordCount * 3 / 4, dalvex::kKeywordCount);
}

}  // namespace
}  // namespace dalvex_test
