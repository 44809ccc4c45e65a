// Strings and names in command text: what the host's parser reads back from
// them is exactly the text or the name given, whatever it holds.
#include <orvik/command_text.h>

#include "object_test_host.h"

#include <orvik/object_names.h>

#include <string>

namespace {

using standin::TheHost;

class CommandTextTest : public ObjectTestHost {};

// A missing variable gives "(none)" and not an empty string, because the empty string is one of
// the texts tested and must be told from no variable at all.
std::string StringVariable(const char* name) {
    standin::Variable* v = TheHost().RootFolder().FindVariable(name);
    return v != nullptr ? v->text : "(none)";
}

bool Exists(const char* name) { return TheHost().RootFolder().KindOf(name) != standin::ObjectKind::None; }

TEST_F(CommandTextTest, AStringLiteralReadsBackAsItsTextAndRunsNothingElse) {
    Attach();
    const std::string texts[] = {
        "plain.xls",
        "w1.xls\";Variable pwned=1;\".xls",
        "D:\\new\\tab\\r.xls",
        "\\\\server\\share\\new.xls",
        "back\\",
        "it's",
        "line\nend\r\nand\ttab",
        "// not a comment",
        std::string(31, 'n'),
        "",
    };
    for (const std::string& text : texts) {
        const std::string command = "String/G s = " + HostStringLiteral(text);
        EXPECT_EQ(TheHost().Execute(command).code, 0) << command;
        EXPECT_EQ(StringVariable("s"), text) << command;
        // The second text closes a quote and then declares pwned. If its quotes were not escaped,
        // the host would run that part as a command and the variable would exist.
        EXPECT_FALSE(Exists("pwned")) << command;
    }
    // HostStringLiteral adds the surrounding quotes as well as the escapes, while HostStringText
    // gives only the escaped text, for use inside quotes that are already there.
    EXPECT_EQ(HostStringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(HostStringText("C:\\x\n"), "C:\\\\x\\n");
    // A network path begins with four backslashes in the command.
    EXPECT_EQ(HostStringText("\\\\server\\x.xls"), "\\\\\\\\server\\\\x.xls");
}

// A name has one of three outcomes: unchanged, in single quotes, or refused with kNotALegalName.
// The limit is 31 characters without the quotes: "2theta " and 24 letters make exactly 31 and
// pass, 32 letters do not.
TEST_F(CommandTextTest, AnObjectNameIsStandardOrQuotedByTheHostOrRefused) {
    Attach();
    struct Case {
        std::string name;
        int32_t code;
        std::string written;
    } cases[] = {
        {"wave1", 0, "wave1"},
        {std::string(31, 'w'), 0, std::string(31, 'w')},
        {"my wave", 0, "'my wave'"},
        {"a\\b//c", 0, "'a\\b//c'"},
        {"2theta " + std::string(24, 'x'), 0, "'2theta " + std::string(24, 'x') + "'"},
        {"it's", kNotALegalName, ""},
        {"a\"b", kNotALegalName, ""},
        {"a;Variable pwned=1", kNotALegalName, ""},
        {"root:w", kNotALegalName, ""},
        {"line\nend", kNotALegalName, ""},
        {std::string(32, 'w'), kNotALegalName, ""},
        {"", kNotALegalName, ""},
    };
    for (const Case& c : cases) {
        orvik::Result<std::string> written = CommandObjectName(c.name);
        EXPECT_EQ(written.error(), c.code) << c.name;
        if (!written) continue;
        EXPECT_EQ(*written, c.written);
        // The host reads the name back: the wave it makes bears it.
        EXPECT_EQ(TheHost().Execute("Make/O/N=2 " + *written).code, 0) << *written;
        // Looks for the wave under the plain name, since the quotes belong to the command and not
        // to the object.
        EXPECT_NE(TheHost().RootFolder().FindWave(c.name), nullptr) << *written;
    }
    // Only liberal names are the host's to quote.
    EXPECT_EQ(Count(151), 3);
}

TEST_F(CommandTextTest, AHostThatKnowsNoLiberalNamesTakesOnlyStandardOnes) {
    Attach(2, 9, 9);
    EXPECT_EQ(*CommandObjectName("wave1"), "wave1");
    EXPECT_EQ(CommandObjectName("my wave").error(), kNotALegalName);
    // The refusal comes from the version alone: the host gets no request, not even for the liberal
    // name.
    EXPECT_TRUE(Codes().empty());
}

// A quote inside the name would end the quoted part of the path early. Such a name is refused
// before anything is appended, so the path keeps its old contents and can still be used, as the
// second call shows.
TEST_F(CommandTextTest, AFolderPathTakesNoNameThatWouldEndItsQuotes) {
    Attach();
    char path[kFolderPathBufferSize + 40] = "root:";
    EXPECT_EQ(AppendQuotedName(path, "it's"), kNotALegalName);
    EXPECT_STREQ(path, "root:");
    EXPECT_EQ(AppendQuotedName(path, "my data"), 0);
    EXPECT_STREQ(path, "root:'my data'");
}

}  // namespace
