// Experiments: a new one, saving and loading back, the messages that let a
// plug-in keep its settings in one, and experiment files that are damaged.
#include <standin/host.h>
#include <standin/win32.h>

#include <orvik/host_record.h>

#include <gtest/gtest.h>

#include <standin/testing/scratch_drive.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using standin::TheHost;
using standin::testing::ScratchDrive;

// The in-process plug-in's record of what the host sent it.
struct Seen {
    int16_t message;
    // For MessageLoadSettings this is the settings block's handle, or 0 if the experiment holds
    // none for the plug-in.
    int32_t item0;
    // For the messages about saving and loading an experiment this is the experiment reference.
    int32_t item2;
    std::string block;  // message 8: the settings block's bytes
};
// Global because the host calls the entry as a plain function with no argument to carry a test
// object; SetUp empties it, and tests clear it again before the step they look at.
std::vector<Seen> gSeen;
std::string gSettings;  // what the plug-in hands over on message 7 ("" for none)

// Answers every message the host sends and logs it. With settings to give, it returns a handle to
// them on MessageSaveSettings; on MessageLoadSettings it copies the bytes it is handed. Any other
// message gets the result 0.
void SettingsEntry() {
    int16_t message = GetRecordMessage();
    Seen seen{message, GetRecordItem(0), GetRecordItem(2), {}};
    int32_t result = 0;
    if (message == MessageSaveSettings && !gSettings.empty()) {
        Handle block = NewHandle(Size(gSettings.size()));
        std::memcpy(*block, gSettings.data(), gSettings.size());
        // A result is 32 bits wide, so the handle travels as a number and has to lie in the low 4
        // GB to survive the trip.
        result = int32_t(reinterpret_cast<uintptr_t>(block));
    }
    if (message == MessageLoadSettings && seen.item0 != 0) {
        // Going through uint32_t first keeps a handle of 0x80000000 or above from being
        // sign-extended into a different 64-bit address.
        Handle block = reinterpret_cast<Handle>(uintptr_t(uint32_t(seen.item0)));
        // Copied now, with the length taken from the handle, because the host disposes of the
        // block after the message and its bytes may include zeros.
        seen.block.assign(*block, size_t(GetHandleSize(block)));
    }
    gSeen.push_back(seen);
    SetRecordResult(result);
}

// The plug-in's start-up. The record has to be bound first, since the two calls after it act on
// the bound record; result 0 reports success.
void SettingsMain(Handle record) {
    BindHostRecord(record);
    SetMessageEntry(&SettingsEntry);
    SetRecordResult(0);
}

// Gives each test a reset host and a scratch directory mapped as drive C with a folder named data.
// A file at C:\data\x seen by the host is data/x for the scratch drive's own Read and Write.
class ExperimentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        gSeen.clear();
        gSettings.clear();
        drive_ = std::make_unique<ScratchDrive>('C');
        drive_->MakeDirectory("data");
    }
    void TearDown() override {
        // The host is reset while its drive still exists; the scratch directory goes after it.
        TheHost().Reset();
        drive_.reset();
    }
    // Reduces the log to its message codes, so that one comparison checks both which messages came
    // and in what order.
    std::vector<int16_t> Messages() {
        std::vector<int16_t> codes;
        for (const Seen& s : gSeen) codes.push_back(s.message);
        return codes;
    }
    // Returns the variable itself, so that a test can set its value in the same statement; the
    // last argument leaves it unflagged.
    standin::Variable& MakeVariable(standin::DataFolder& folder, const char* name, standin::Variable::Type type) {
        return folder.AddVariable(name, type, false);
    }

    std::unique_ptr<ScratchDrive> drive_;
};

TEST_F(ExperimentsTest, APluginsSettingsBlockComesBackAfterANewExperiment) {
    TheHost().Attach("keeper", {}, &SettingsMain);
    // The explicit length of 8 keeps the zero byte, where the literal alone would stop after
    // "state". The bytes 0, 1 and 0xFF show that a block is saved as binary data, not as text.
    gSettings = std::string("state\0\x01\xff", 8);
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\first.oexp"), 0);
    EXPECT_EQ(Messages(), (std::vector<int16_t>{MessageSaveExperiment, MessageSaveSettings}));
    EXPECT_EQ(gSeen[0].item2, standin::kExperimentReference);
    // Counted after saving, as the level to which loading has to return.
    size_t handles = TheHost().Memory().LiveHandleCount();

    gSeen.clear();
    // With the plug-in's own copy emptied, the bytes seen after loading can come from the file
    // alone.
    gSettings.clear();
    ASSERT_EQ(TheHost().NewExperiment(), 0);
    EXPECT_EQ(Messages(), (std::vector<int16_t>{MessageNewExperiment}));

    gSeen.clear();
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\first.oexp"), 0);
    // Loading begins with the message for a new experiment, so a plug-in drops its old state
    // before it is told of the load and then given its settings.
    EXPECT_EQ(Messages(),
              (std::vector<int16_t>{MessageNewExperiment, MessageLoadExperiment, MessageLoadSettings}));
    EXPECT_EQ(gSeen[1].item2, standin::kExperimentReference);
    EXPECT_EQ(gSeen[2].block, std::string("state\0\x01\xff", 8));
    // The copy handed over on message 8 was the host's, and is gone.
    EXPECT_EQ(TheHost().Memory().LiveHandleCount(), handles);
    EXPECT_EQ(TheHost().Experiment().path, "C:\\data\\first.oexp");
}

TEST_F(ExperimentsTest, APluginWithoutSettingsGetsNoBlock) {
    TheHost().Attach("keeper", {}, &SettingsMain);
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\plain.oexp"), 0);
    gSeen.clear();
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\plain.oexp"), 0);
    // The settings message is sent even with nothing to hand over; its item 0 is then 0, which the
    // plug-in has to test before using it as a handle.
    ASSERT_EQ(gSeen.size(), 3u);
    EXPECT_EQ(gSeen[2].message, MessageLoadSettings);
    EXPECT_EQ(gSeen[2].item0, 0);
}

TEST_F(ExperimentsTest, TheSettingsOfAPluginNotLoadedAreKeptAndSavedAgain) {
    standin::Plugin& keeper = TheHost().Attach("keeper", {}, &SettingsMain);
    gSettings = "kept";
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\a.oexp"), 0);
    // Nobody is left to take the settings when a.oexp is loaded, so what ends up in b.oexp must
    // have been held by the host in between.
    TheHost().Unload(keeper);
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\a.oexp"), 0);
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\b.oexp"), 0);
    TheHost().Attach("keeper", {}, &SettingsMain);
    gSeen.clear();
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\b.oexp"), 0);
    EXPECT_EQ(gSeen.back().block, "kept");
}

TEST_F(ExperimentsTest, ObjectsPathsAndMacrosAreSavedAndLoaded) {
    standin::DataFolder& root = TheHost().RootFolder();
    standin::DataFolder& sub = root.AddChild("sub");
    sub.AddChild("deeper");
    // 0.1 has no exact binary form, and the exact comparison after loading shows that the file
    // keeps enough digits to restore the same double.
    MakeVariable(root, "V_flag", standin::Variable::Type::Numeric).real = 0.1;
    standin::Variable& z = sub.AddVariable("z", standin::Variable::Type::Complex, true);
    z.real = 1.5;
    z.imaginary = -2;
    // Quotes, a carriage return, a backslash and a byte above 127: characters that would break a
    // quoted, line-based record if written as they are.
    MakeVariable(sub, "S_text", standin::Variable::Type::String).text = "a \"quoted\"\r\\ line\xe9";
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\data", false), 0);
    TheHost().Windows().recreationMacros["Velmar0"] = "CreateVelmar/N=Velmar0\rModifyVelmar THETA=30\r";
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\all.oexp"), 0);

    // Clears everything first, so that what is found after loading was read from the file and not
    // left over.
    ASSERT_EQ(TheHost().NewExperiment(), 0);
    EXPECT_TRUE(TheHost().RootFolder().Variables().empty());
    EXPECT_TRUE(TheHost().Files().SymbolicPaths().empty());
    EXPECT_TRUE(TheHost().Windows().recreationMacros.empty());

    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\all.oexp"), 0);
    // Looked up afresh: the references taken before NewExperiment belong to objects that it
    // removed.
    standin::DataFolder& back = TheHost().RootFolder();
    ASSERT_NE(back.FindVariable("V_flag"), nullptr);
    EXPECT_EQ(back.FindVariable("V_flag")->real, 0.1);
    standin::DataFolder* backSub = back.FindChild("sub");
    ASSERT_NE(backSub, nullptr);
    EXPECT_NE(backSub->FindChild("deeper"), nullptr);
    standin::Variable* backZ = backSub->FindVariable("z");
    ASSERT_NE(backZ, nullptr);
    EXPECT_EQ(backZ->type, standin::Variable::Type::Complex);
    EXPECT_TRUE(backZ->flagged);
    EXPECT_EQ(backZ->imaginary, -2);
    EXPECT_EQ(backSub->FindVariable("S_text")->text, "a \"quoted\"\r\\ line\xe9");
    ASSERT_NE(TheHost().Files().FindSymbolicPath("home"), nullptr);
    // The path was added without the trailing backslash; the host stores directories with one.
    EXPECT_EQ(TheHost().Files().FindSymbolicPath("home")->directory, "C:\\data\\");
    EXPECT_EQ(TheHost().Windows().recreationMacros.at("Velmar0"), "CreateVelmar/N=Velmar0\rModifyVelmar THETA=30\r");
    EXPECT_EQ(&TheHost().CurrentFolder(), &TheHost().RootFolder());
}

TEST_F(ExperimentsTest, WavesComeBackWithTheirDataScalingUnitsAndNote) {
    standin::DataFolder& sub = TheHost().RootFolder().AddChild("sub");
    // MakeWave returns a result around a pointer, hence the two stars, which hold good only when
    // the wave could be made. Type 4 with sizes 3 and 2 has six points.
    standin::Wave& matrix = **TheHost().RootFolder().MakeWave("matrix", 4, {3, 2, 0, 0}, false);
    // Gives -2, -0.5, 1, 2.5, 4 and 5.5, all exact in binary, so the values can be compared for
    // equality.
    for (int32_t i = 0; i < 6; ++i) matrix.SetPoint(i, i * 1.5 - 2);
    // The arguments are dimension, step and start, as Delta(0) of 0.5 and Offset(1) of -1 confirm
    // below. The two dimensions differ, so a mix-up would show.
    matrix.SetScaling(0, 0.5, 10);
    matrix.SetScaling(1, 2, -1);
    matrix.SetFullScale(5, -5);
    matrix.SetUnits(-1, "V");
    matrix.SetUnits(0, "s");
    matrix.SetNote("measured\rtwice");
    // Adding 1 to a type makes the wave complex, with a real and an imaginary part for each point.
    standin::Wave& complex = **sub.MakeWave("z", 2 | 1, {2, 0, 0, 0}, false);
    complex.SetPoint(1, 3, -4);
    standin::Wave& words = **sub.MakeWave("words", 0, {3, 0, 0, 0}, false);
    // Point 1 is left unset on purpose: it has to come back as an empty string, or "three" would
    // move up a place.
    words.SetText(0, "one");
    words.SetText(2, "three \"quoted\"");
    // No points means no data to save, yet the wave and its type have to come back.
    ASSERT_TRUE(TheHost().RootFolder().MakeWave("empty", 80, {0, 0, 0, 0}, false).ok());
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\waves.oexp"), 0);

    ASSERT_EQ(TheHost().NewExperiment(), 0);
    EXPECT_TRUE(TheHost().RootFolder().Waves().empty());
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\waves.oexp"), 0);
    standin::Wave* m = TheHost().RootFolder().FindWave("matrix");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NumType(), 4);
    EXPECT_EQ(m->Sizes(), (standin::WaveSizes{3, 2, 0, 0}));
    EXPECT_EQ(m->Values(), (std::vector<double>{-2, -0.5, 1, 2.5, 4, 5.5}));
    EXPECT_EQ(m->Delta(0), 0.5);
    EXPECT_EQ(m->Offset(1), -1);
    EXPECT_EQ(m->FullScaleTop(), 5);
    EXPECT_EQ(m->Units(-1), "V");
    EXPECT_EQ(m->Units(0), "s");
    EXPECT_EQ(m->Note(), "measured\rtwice");
    standin::DataFolder* backSub = TheHost().RootFolder().FindChild("sub");
    ASSERT_NE(backSub, nullptr);
    ASSERT_NE(backSub->FindWave("z"), nullptr);
    EXPECT_EQ(backSub->FindWave("z")->Imaginary(1), -4);
    ASSERT_NE(backSub->FindWave("words"), nullptr);
    EXPECT_EQ(backSub->FindWave("words")->Texts(), (std::vector<std::string>{"one", "", "three \"quoted\""}));
    ASSERT_NE(TheHost().RootFolder().FindWave("empty"), nullptr);
    EXPECT_EQ(TheHost().RootFolder().FindWave("empty")->NumType(), 80);
}

// Folders with liberal names, at any depth and between standard ones, come
// back with their waves (a liberal wave name among them) and variables; a
// quoted element that is no liberal name, or a standard name in quotes that
// clashes with nothing, is read as the name it quotes or left out.
TEST_F(ExperimentsTest, FoldersWithLiberalNamesComeBackWithTheirWaves) {
    standin::DataFolder& more = TheHost().RootFolder().AddChild("more data");
    standin::DataFolder& inner = more.AddChild("in ner");
    // A standard name below two liberal ones, so quoted and plain elements are mixed in one saved
    // path.
    standin::DataFolder& plain = inner.AddChild("plain");
    standin::Wave& w = **more.MakeWave("w", 4, {3, 0, 0, 0}, false);
    for (int32_t i = 0; i < 3; ++i) w.SetPoint(i, i + 0.5);
    ASSERT_TRUE(inner.MakeWave("x y", 2, {2, 0, 0, 0}, false).ok());
    (*inner.FindWave("x y")).SetPoint(1, 7);
    ASSERT_TRUE(plain.MakeWave("deep", 4, {1, 0, 0, 0}, false).ok());
    plain.AddVariable("n", standin::Variable::Type::Numeric, false).real = 4;
    // With neither waves nor variables in it, this folder comes back only if folders are saved in
    // their own right.
    TheHost().RootFolder().AddChild("empty one");
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\liberal.oexp"), 0);

    ASSERT_EQ(TheHost().NewExperiment(), 0);
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\liberal.oexp"), 0);
    standin::DataFolder* backMore = TheHost().RootFolder().FindChild("more data");
    ASSERT_NE(backMore, nullptr);
    ASSERT_NE(backMore->FindWave("w"), nullptr);
    EXPECT_EQ(backMore->FindWave("w")->Values(), (std::vector<double>{0.5, 1.5, 2.5}));
    standin::DataFolder* backInner = backMore->FindChild("in ner");
    ASSERT_NE(backInner, nullptr);
    ASSERT_NE(backInner->FindWave("x y"), nullptr);
    EXPECT_EQ(backInner->FindWave("x y")->Values(), (std::vector<double>{0, 7}));
    standin::DataFolder* backPlain = backInner->FindChild("plain");
    ASSERT_NE(backPlain, nullptr);
    EXPECT_NE(backPlain->FindWave("deep"), nullptr);
    ASSERT_NE(backPlain->FindVariable("n"), nullptr);
    EXPECT_EQ(backPlain->FindVariable("n")->real, 4);
    EXPECT_NE(TheHost().RootFolder().FindChild("empty one"), nullptr);

    // Written by hand because saving would not produce these names: a colon inside quotes, a quote
    // inside quotes, an empty name, a standard name in quotes, and a name with a space but no
    // quotes.
    drive_->Write("data/quoted.oexp",
                  "Orvik experiment 1\n"
                  "folder \"root:'a:b':\"\n"
                  "folder \"root:'bad'quote':\"\n"
                  "folder \"root:'':\"\n"
                  "folder \"root:'Std':\"\n"
                  "folder \"root:not standard:\"\n"
                  "end\n");
    // Names that cannot be used do not make the file a damaged one: the load succeeds and creates
    // just Std.
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\quoted.oexp"), 0);
    std::vector<std::string> names;
    for (const auto& child : TheHost().RootFolder().Children()) names.push_back(child->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Std"}));
}

TEST_F(ExperimentsTest, RecreationMacrosRunWhenTheExperimentIsLoaded) {
    TheHost().Windows().recreationMacros["Graph0"] = "Display wave0\rModifyGraph mode=2\r";
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\macros.oexp"), 0);
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\macros.oexp"), 0);
    // Carriage returns split the macro into commands, and the one at the end adds no empty
    // command. The macro itself is kept, so the experiment can be saved again.
    EXPECT_EQ(TheHost().WindowCommands(), (std::vector<std::string>{"Display wave0", "ModifyGraph mode=2"}));
    EXPECT_EQ(TheHost().Windows().recreationMacros.at("Graph0"), "Display wave0\rModifyGraph mode=2\r");
}

TEST_F(ExperimentsTest, TheFileIsTextWithOneRecordALine) {
    TheHost().Attach("keeper", {}, &SettingsMain);
    gSettings = "\x01\xab";
    MakeVariable(TheHost().RootFolder(), "n", standin::Variable::Type::Numeric).real = -0.5;
    ASSERT_EQ(TheHost().Files().AddSymbolicPath("home", "C:\\data", false), 0);
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\x.oexp"), 0);
    // Backslashes are doubled inside quotes, a numeric variable has its real part and then its
    // imaginary part, and a settings block is written as two hex digits for each byte. The closing
    // end line is what reveals a file that was cut short.
    EXPECT_EQ(drive_->Read("data/x.oexp"),
              "Orvik experiment 1\n"
              "path \"home\" \"C:\\\\data\\\\\"\n"
              "variable \"root:\" \"n\" numeric -0.5 0\n"
              "settings \"keeper\" 01ab\n"
              "end\n");
}

TEST_F(ExperimentsTest, ADamagedFileIsRefusedAndTheExperimentStays) {
    TheHost().Attach("keeper", {}, &SettingsMain);
    gSettings = "abc";
    MakeVariable(TheHost().RootFolder(), "n", standin::Variable::Type::Numeric).real = 3;
    MakeVariable(TheHost().RootFolder(), "s", standin::Variable::Type::String).text = "x";
    ASSERT_EQ(TheHost().SaveExperiment("C:\\data\\good.oexp"), 0);
    std::string good = drive_->Read("data/good.oexp");
    // Made after saving, so it is not in the file. If it is still there at the end, none of the
    // failed loads replaced the experiment.
    MakeVariable(TheHost().RootFolder(), "current", standin::Variable::Type::Numeric);

    // Every shorter file is cut off somewhere.
    for (size_t n = 0; n < good.size(); ++n) {
        // Names the length at which a check failed. The longest one tried lacks nothing but the
        // final newline, and that is refused too.
        SCOPED_TRACE(n);
        drive_->Write("data/bad.oexp", good.substr(0, n));
        gSeen.clear();
        EXPECT_EQ(TheHost().LoadExperiment("C:\\data\\bad.oexp"), standin::kHostBadExperimentFile);
        // No message at all, not even the one for a new experiment: the file is judged whole
        // before anything is cleared or any plug-in is told.
        EXPECT_TRUE(gSeen.empty());
    }
    // Malformed records of several kinds, such as a hex digit that is none, an odd number of
    // digits, and data shorter than the wave's size. 65536 by 65536 points is 2 to the power of
    // 32, which would wrap to 0 in a 32-bit count.
    const char* corrupt[] = {
        "Orvik experiment 2\nend\n",
        "Orvik experiment 1\nwave \"w\"\nend\n",
        "Orvik experiment 1\nsettings \"keeper\" 0g\nend\n",
        "Orvik experiment 1\nsettings \"keeper\" 012\nend\n",
        "Orvik experiment 1\nvariable \"root:\" \"n\" numeric 1x 0\nend\n",
        "Orvik experiment 1\nvariable \"root:\" \"n\" numeric 1\nend\n",
        "Orvik experiment 1\nvariable \"root:\" \"s\" string \"open\nend\n",
        "Orvik experiment 1\nvariable \"root:\" \"s\" string \"bad \\q\"\nend\n",
        "Orvik experiment 1\nvariable \"root:\" \"s\" string \"\\x4\"\nend\n",
        "Orvik experiment 1\nmacro \"m\"x \"t\"\nend\n",
        "Orvik experiment 1\nend\nextra\n",
        "Orvik experiment 1\n\nend\n",
        "Orvik experiment 1\nscale 0 1 0\nend\n",  // no wave before it
        "Orvik experiment 1\nwave \"root:\" \"w\" 6 2 0 0 0\nend\n",  // no such type
        "Orvik experiment 1\nwave \"root:\" \"w\" 2 -2 0 0 0\nend\n",
        "Orvik experiment 1\nwave \"root:\" \"w\" 2 65536 65536 0 0\nend\n",
        "Orvik experiment 1\nwave \"root:\" \"w\" 2 2 0 0 0\ndata 0000803f\nend\n",  // 4 of 8 bytes
        "Orvik experiment 1\nwave \"root:\" \"w\" 0 2 0 0 0\ntext \"a\"\nend\n",
        "Orvik experiment 1\nwave \"root:\" \"w\" 2 1 0 0 0\ntext \"a\"\nend\n",
        "Orvik experiment 1\nwave \"root:\" \"w\" 2 1 0 0 0\nscale 4 1 0\nend\n",
        "Orvik experiment 1\nwave \"root:\" \"w\" 2 1 0 0 0\nsettings \"p\"\nscale 0 1 0\nend\n",
    };
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        drive_->Write("data/bad.oexp", text);
        EXPECT_EQ(TheHost().LoadExperiment("C:\\data\\bad.oexp"), standin::kHostBadExperimentFile);
    }
    EXPECT_NE(TheHost().RootFolder().FindVariable("current"), nullptr);
    // A missing file and a missing folder have codes of their own, apart from the one for a
    // damaged file.
    EXPECT_EQ(TheHost().LoadExperiment("C:\\data\\missing.oexp"), fnfErr);
    EXPECT_EQ(TheHost().SaveExperiment("C:\\nowhere\\x.oexp"), dirNFErr);
    EXPECT_EQ(TheHost().ErrorText(nullptr, standin::kHostBadExperimentFile),
              "Not an experiment file, or a damaged one.");
}

TEST_F(ExperimentsTest, ObjectsThatCannotBeMadeAreLeftOut) {
    // Each line is well formed, but some ask for what cannot be made: a folder outside root, a
    // name starting with a digit, a second variable named ok, and a path to a directory that does
    // not exist.
    drive_->Write("data/odd.oexp",
                  "Orvik experiment 1\n"
                  "folder \"elsewhere:a:\"\n"
                  "folder \"root:ok:\"\n"
                  "variable \"root:\" \"1bad\" numeric 1 0\n"
                  "variable \"root:ok:\" \"ok\" string \"fine\"\n"
                  "variable \"root:ok:\" \"ok\" numeric 2 0\n"
                  "path \"gone\" \"C:\\\\nowhere\"\n"
                  "end\n");
    ASSERT_EQ(TheHost().LoadExperiment("C:\\data\\odd.oexp"), 0);
    EXPECT_EQ(TheHost().RootFolder().FindVariable("1bad"), nullptr);
    ASSERT_NE(TheHost().RootFolder().FindChild("ok"), nullptr);
    // Of two variables with the same name the first one stays, with its type and text unchanged.
    EXPECT_EQ(TheHost().RootFolder().FindChild("ok")->FindVariable("ok")->text, "fine");
    EXPECT_TRUE(TheHost().Files().SymbolicPaths().empty());
}

}  // namespace
