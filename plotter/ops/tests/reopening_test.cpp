// Plot windows saved with an experiment and opened again: every line of a
// window's recreation macro must run, whatever its texts and its name hold,
// so that each window the plug-in made comes back whole.
#include "dalvex_test_host.h"

#include "label_items.h"
#include "text_items.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

// The most characters the host's string reader takes.
constexpr size_t kLongestString = 255;

// The characters a text holds once the command language has taken its own
// escapes out of the macro's string and before the keyword takes its own: a
// backslash the keyword would read as the start of an escape reaches it as
// two backslashes.
size_t ReadBackLength(const std::string& text) {
    size_t n = text.size();
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\\' && std::strchr("\"'\\nrt01234567", text[i + 1]) != nullptr) ++n;
    return n;
}

// A text that came back from a macro: all of it when it fits the host's
// string, else the longest start of it that does.
void ExpectWholeOrCutToFit(const std::string& original, const std::string& got) {
    ASSERT_EQ(original.compare(0, got.size(), got), 0) << "not the start of the text: " << got;
    EXPECT_LE(ReadBackLength(got), kLongestString);
    if (got.size() < original.size()) {
        EXPECT_GT(ReadBackLength(original.substr(0, got.size() + 1)), kLongestString)
            << "cut at " << got.size() << " characters, more would fit";
    }
}

// A text of `length` characters made of `unit` over and over.
std::string Repeated(const std::string& unit, size_t length) {
    std::string text;
    while (text.size() < length) text += unit;
    return text.substr(0, length);
}

// `text` as a string literal of command text, read back as `text` by the
// language and then by the keyword.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

class Reopening : public ReopeningHost {
protected:
    void SetUp() override {
        ReopeningHost::SetUp();
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    }
    // The window came back with its plot, and its macro ran to its end.
    void ExpectPlotted(PlotWindow* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->sources[0].wave, nullptr);
        EXPECT_NE(w->plotView->engine, nullptr);
        EXPECT_EQ(w->settings.numXTicks, 3) << "a keyword line after the texts";
    }
    static dalvex::Annotation* Note(PlotWindow* w, const char* name) {
        return dynamic_cast<dalvex::Annotation*>(w->plotView->textItems->FindByName(name));
    }
};

// Titles and annotations of 250 to 255 characters full of what the macro
// must escape: each window comes back with every line of its macro run, its
// texts whole or, where the escapes make them longer than the host's string,
// cut to the longest start that fits, and the annotation after them there.
TEST_F(Reopening, LongTextsFullOfEscapesComeBackWithTheRestOfTheWindow) {
    const std::string units[] = {
        "C:\\new\\tab\\",      // backslashes before letters the keyword reads as escapes
        "say \"hi\" ",         // quotes
        "line\rbreak\nand\t",  // line breaks and tabs
        "\\101 \\\\ \\' \\q",   // an octal escape, a pair, a quote and a plain backslash
        "plain text, ",
    };
    struct Made {
        std::string name, text;
    };
    std::vector<Made> made;
    for (size_t length : {250, 253, 254, 255}) {
        for (size_t p = 0; p < std::size(units); ++p) {
            const std::string name = "w" + std::to_string(length) + "_" + std::to_string(p);
            const std::string text = Repeated(units[p], length);
            SCOPED_TRACE(name);
            ASSERT_EQ(Run("CreateVelmar/N=" + name + "/K=1"), 0);
            ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
            PlotWindow* w = Window(name);
            ASSERT_NE(w, nullptr);
            w->SetTitle(text.c_str());
            auto* note = new dalvex::Annotation;
            note->SetText(text.c_str());
            note->SetName("FIRST");
            ASSERT_EQ(w->plotView->textItems->Append(note), 0);
            ASSERT_EQ(Run("ModifyVelmar addAnnotation(after)=\"next\", numXTicks=3"), 0);
            ASSERT_STREQ(Note(w, "FIRST")->Text(), text.c_str());
            made.push_back({name, text});
        }
    }
    ASSERT_EQ(SaveAndReopen(), 0);
    ASSERT_EQ(manager().Count(), int32_t(made.size()));
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        PlotWindow* w = Window(m.name);
        ASSERT_NE(w, nullptr);
        dalvex::SetCurrentWindow(w);
        ExpectPlotted(w);
        ExpectWholeOrCutToFit(m.text, w->settings.title);
        EXPECT_EQ(TitleOf(w), w->settings.title);
        dalvex::Annotation* first = Note(w, "FIRST");
        ASSERT_NE(first, nullptr);
        ExpectWholeOrCutToFit(m.text, first->Text());
        dalvex::Annotation* after = Note(w, "after");
        ASSERT_NE(after, nullptr);
        EXPECT_STREQ(after->Text(), "next");
    }
}

// Such texts given by keywords as a user types them, with each backslash
// written for the language and for the keyword.
TEST_F(Reopening, ATitleAndAnAnnotationGivenByKeywordComeBackAsTheyWere) {
    // As long as the host's string reader takes: 255 characters once the
    // language has taken its escapes out.
    const auto longest = [](const std::string& unit) {
        std::string text;
        for (size_t n = 1; ReadBackLength(Repeated(unit, n)) <= kLongestString; ++n) text = Repeated(unit, n);
        return text;
    };
    const std::string title = longest("He said \"C:\\new\"\r");
    const std::string note = longest("tab\there \\n ");
    ASSERT_EQ(ReadBackLength(title), kLongestString);
    ASSERT_EQ(ReadBackLength(note), kLongestString);
    ASSERT_EQ(Run("CreateVelmar/N=typed"), 0);
    ASSERT_EQ(Run("ModifyVelmar/T=" + Literal(title) + " srcWave=bump, addAnnotation(typed)=" + Literal(note) +
                  ", numXTicks=3"),
              0);
    ASSERT_EQ(Window("typed")->settings.title, title);
    ASSERT_EQ(SaveAndReopen(), 0);
    PlotWindow* w = Window("typed");
    ASSERT_NE(w, nullptr);
    dalvex::SetCurrentWindow(w);
    ExpectPlotted(w);
    EXPECT_EQ(w->settings.title, title);
    ASSERT_NE(Note(w, "typed"), nullptr);
    EXPECT_EQ(std::string(Note(w, "typed")->Text()), note);
}

// Every name a window can be given comes back with the window: liberal
// names (quoted in the command), and standard names the language keeps for
// its own statements, operations and functions, which no procedure can be
// called by. A window named after another's made-up procedure name keeps
// its own.
TEST_F(Reopening, WindowsComeBackUnderEveryNameTheyCanBeGiven) {
    struct Named {
        const char* given;  // as the command gives it
        const char* name;   // the window's name
    } const named[] = {
        {"/N='a b'", "a b"},
        {"/N='q,quit'", "q,quit"},
        {"/N='r() '", "r() "},
        {"/N='s = 1'", "s = 1"},
        {"/N='1st'", "1st"},
        {"/N=a_b", "a_b"},
        {"/N=End", "End"},
        {"/N=if", "if"},
        {"/N=window", "window"},
        // Names of the host's own, given after the window is made.
        {" name=Print", "Print"},
        {" name=Make", "Make"},
        {" name=CreateVelmar", "CreateVelmar"},
        {" name=exp", "exp"},
        {" name='thirty-one characters long, yes'", "thirty-one characters long, yes"},
    };
    double theta = 10;
    for (const Named& n : named) {
        SCOPED_TRACE(n.name);
        const std::string given = n.given;
        if (given[0] == '/') {
            ASSERT_EQ(Run("CreateVelmar" + given), 0);
        } else {
            ASSERT_EQ(Run("CreateVelmar"), 0);
            ASSERT_EQ(Run("ModifyVelmar" + given), 0);
        }
        ASSERT_NE(Window(n.name), nullptr);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump, numXTicks=3, theta=" + std::to_string(theta)), 0);
        theta += 5;
    }
    ASSERT_EQ(SaveAndReopen(), 0);
    EXPECT_EQ(manager().Count(), int32_t(std::size(named)));
    theta = 10;
    for (const Named& n : named) {
        SCOPED_TRACE(n.name);
        PlotWindow* w = Window(n.name);
        ASSERT_NE(w, nullptr) << "came back: " << ::testing::PrintToString(Names());
        dalvex::SetCurrentWindow(w);
        ExpectPlotted(w);
        EXPECT_EQ(TitleOf(w), n.name);
        double angle = 0, phi = 0;
        w->plotView->engine->GetViewAngles(&angle, &phi);
        EXPECT_EQ(angle, theta);
        theta += 5;
    }
}

// A window kept when it is closed comes back under the name it was kept by.
TEST_F(Reopening, AWindowKeptWhenClosedComesBackUnderItsLiberalName) {
    ASSERT_EQ(Run("CreateVelmar/N='kept one'"), 0);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump, numXTicks=3, saveRecreationMacro"), 0);
    ASSERT_EQ(Run("ModifyVelmar quit"), 0);
    ASSERT_EQ(manager().Count(), 0);
    ASSERT_EQ(SaveAndReopen(), 0);
    PlotWindow* w = Window("kept one");
    ASSERT_NE(w, nullptr) << ::testing::PrintToString(Names());
    dalvex::SetCurrentWindow(w);
    ExpectPlotted(w);
}

}  // namespace
}  // namespace dalvex_test

namespace dalvex_test {
namespace {

// Every named kind of object a plot carries, the keywords that make it, that
// change its colour and that list the names of its kind.
struct NamedKind {
    const char* base;    // the name, cased as a case below says
    const char* make;    // % is the name
    const char* colour;  // % is the name
    const char* list;
    const char* listed;  // the variable the list sets
};
const NamedKind kNamedKinds[] = {
    {"line", "drawLine(%)={2,2,0.1,37,27,0.9}", "drawLineRGB(%)={65535,0,0}, drawLineWidth(%)=3", "lineNameList",
     "S_DrawObjects"},
    {"rect", "drawRect(%)={5,5,0,30,5,0,30,25,0,5,25,0}", "rectFrameRGB(%)={0,65535,0}", "rectNameList", "S_DrawObjects"},
    {"round", "drawRRect(%)={8,8,0.5,20,8,0.5,20,20,0.5,8,20,0.5}", "rRectFrameRGB(%)={0,0,65535}", "rRectNameList",
     "S_DrawObjects"},
    {"oval", "drawOval(%)={10,10,1,25,10,1,25,22,1,10,22,1}", "ovalFrameRGB(%)={65535,0,65535}", "ovalNameList",
     "S_DrawObjects"},
    {"tri", "drawTriangle(%)={3,20,0.2,15,28,0.2,3,28,0.2}", "triangleFrameRGB(%)={0,65535,65535}", "triangleNameList",
     "S_DrawObjects"},
    {"note", "addAnnotation(%)=\"kept?\"", "annotationRGB(%)={65535,32768,0}", "annotationList", "S_LabelNames"},
    // A picture, as a pasted one comes back: the bytes of a PNG file in a
    // wave, listed with the annotations.
    {"pic", "addPicture(%)=picture", "moveAnnotation(%)={12,3}", "annotationList", "S_LabelNames"},
};

// The name cased: 'l' lower, 'u' upper, 'm' the first letter lower and the
// rest upper, 'M' the other way round.
std::string Cased(const std::string& base, char how) {
    std::string name = base;
    for (size_t i = 0; i < name.size(); ++i) {
        const bool up = how == 'u' || (how == 'm' && i > 0) || (how == 'M' && i == 0);
        name[i] = char(up ? std::toupper(static_cast<unsigned char>(name[i]))
                          : std::tolower(static_cast<unsigned char>(name[i])));
    }
    return name;
}

std::string Named(std::string text, const std::string& name) {
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + name.size()))
        text.replace(at, 1, name);
    return text;
}

// Drawing objects, annotations and pictures named in any case are one object by that
// name in any other case, as the host compares names: the keywords that
// change, remake and delete them find them, another kind's object cannot
// take the name, and a save and a reopen bring back the same picture and the
// same lists.
TEST_F(Reopening, ObjectsNamedInAnyCaseComeBackAsTheyWere) {
    struct Cases {
        const char* window;
        char made;     // the name's case as made
        char changed;  // as the changing keywords write it
    } const cases[] = {{"lower", 'l', 'u'}, {"upper", 'u', 'l'}, {"mixed", 'm', 'M'}};
    // Operations work on the front window.
    auto front = [&](PlotWindow* w) {
        EXPECT_EQ(Run(std::string("ModifyVelmar frontWindow=") + w->settings.name), 0);
        standin::win32::PumpMessages();
        Send(2);
    };
    auto shown = [&](PlotWindow* w) {
        // A keyword naming an annotation selects it, as a reopened window
        // has them: the plot without selections.
        w->plotView->textItems->DeselectAll();
        front(w);
        EXPECT_EQ(Run("ModifyVelmar update"), 0);
        standin::win32::PumpMessages();
        std::vector<uint32_t> out;
        const HostRect r = w->plotView->plotRect;
        auto surface = standin::PortSurface(w->Port());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb c = surface->ColorAt(x, y);
                out.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return out;
    };
    auto lists = [&](PlotWindow* w) {
        front(w);
        std::string all;
        for (const NamedKind& k : kNamedKinds) {
            EXPECT_EQ(Run(std::string("GetVelmar ") + k.list), 0);
            all += StringVariable(k.listed) + "|";
        }
        return all;
    };
    // The picture's file, as the host's Copy writes it.
    const std::string png = std::string(ORVIK_SOURCE_DIR) + "/plotter/window/tests/fixtures/pictures/rgb.png";
    std::ifstream file(png, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << png;
    ASSERT_EQ(Run("Make/B/U/N=" + std::to_string(bytes.size()) + " picture"), 0);
    standin::Wave* picture = host().CurrentFolder().FindWave("picture");
    ASSERT_NE(picture, nullptr);
    for (size_t i = 0; i < bytes.size(); ++i) picture->SetPoint(int32_t(i), uint8_t(bytes[i]));
    std::map<std::string, std::pair<std::vector<uint32_t>, std::string>> before;
    for (const Cases& c : cases) {
        SCOPED_TRACE(c.window);
        ASSERT_EQ(Run(std::string("CreateVelmar/N=") + c.window), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump, numXTicks=3"), 0);
        // What each list holds, in the order the objects were made.
        std::map<std::string, std::string> listed;
        for (const NamedKind& k : kNamedKinds) {
            SCOPED_TRACE(k.make);
            const bool annotation = std::string(k.listed) == "S_LabelNames";
            // Made, changed by the name in another case, and made again by
            // that name: still one object.
            const std::string made = Cased(k.base, c.made), changed = Cased(k.base, c.changed);
            ASSERT_EQ(Run("ModifyVelmar " + Named(k.make, made)), 0);
            EXPECT_EQ(Run("ModifyVelmar " + Named(k.colour, changed)), 0);
            EXPECT_EQ(Run("ModifyVelmar " + Named(k.make, changed)), 0);
            // Drawing objects are listed in upper case, annotations and
            // pictures as made.
            listed[k.list] += (annotation ? made : Cased(k.base, 'u')) + ";";
        }
        std::string expected;
        for (const NamedKind& k : kNamedKinds) expected += listed[k.list] + "|";
        // The line's name is taken in every case.
        EXPECT_EQ(Run("ModifyVelmar drawRect(" + Cased("line", c.changed) + ")={1,1,0,2,1,0,2,2,0,1,2,0}"),
                  dalvex::kErrorDuplicateName);
        PlotWindow* w = Window(c.window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(lists(w), expected);
        before[c.window] = {shown(w), lists(w)};
    }
    ASSERT_EQ(SaveAndReopen(), 0);
    for (const Cases& c : cases) {
        SCOPED_TRACE(c.window);
        PlotWindow* w = Window(c.window);
        ASSERT_NE(w, nullptr);
        ExpectPlotted(w);
        EXPECT_EQ(lists(w), before[c.window].second);
        front(w);
        const std::vector<uint32_t> again = shown(w);
        ASSERT_EQ(again.size(), before[c.window].first.size());
        EXPECT_EQ(std::mismatch(again.begin(), again.end(), before[c.window].first.begin()).first, again.end())
            << "the reopened window's picture differs";
        // Deleted by the name in the other case.
        for (const NamedKind& k : kNamedKinds) {
            const std::string kill = std::string(k.list) == "annotationList" ? "killAnnotation"
                                     : "kill" + std::string(k.list).substr(0, std::string(k.list).find("NameList"));
            EXPECT_EQ(Run("ModifyVelmar " + kill + "(" + Cased(k.base, c.changed) + ")"), 0) << kill;
        }
        EXPECT_EQ(lists(w), std::string(std::size(kNamedKinds), '|'));
    }
}

}  // namespace
}  // namespace dalvex_test
