// Every error the command language reports has a text of the host's own.
#include "lang/lang_errors.h"

#include <orvik_host.h>
#include <standin/host.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace standin::lang;

TEST(LanguageErrorTextTest, EveryLanguageCodeHasAHostText) {
    const int32_t codes[] = {
        kErrOutOfMemory, kErrBadFlag, kErrBadNumberType, kErrExpectedString, kErrExpectedName,
        kErrIndexOutOfRange, kErrExpectedQualifiedName, kErrSyntax, kErrExpectedNumber, kErrUnknownName,
        kErrUnknownOperation, kErrUnknownFunction, kErrArgumentCount, kErrNameTooLong, kErrMissingQuote,
        kErrExpectedComma, kErrExpectedParenthesis, kErrExpectedBracket, kErrExpectedBrace, kErrExtraText,
        kErrExpectedEquals, kErrExpectedWave, kErrNotAnInteger, kErrStringTooLong, kErrNestingTooDeep,
        kErrNoCommand, kErrExpressionTooDeep, kErrBadLiberalName, kErrNameInUse, kErrNoSuchFolder,
        kErrFolderExists, kErrWaveInUse, kErrNoSuchPath, kErrExpectedVariable,
    };
    for (int32_t code : codes) {
        std::string text = standin::TheHost().ErrorText(nullptr, code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_NE(text, "Orvik error " + std::to_string(code) + ".") << code;
    }
    EXPECT_EQ(standin::TheHost().ErrorText(nullptr, kErrExpectedBrace), "Expected \"}\".");
}

// The codes the host's requests and file routines answer, and the host's
// codes that the plug-ins of this suite hand back as their own results (a
// missing wave, a wave that cannot be sound, a flag without "=", ...).
TEST(HostErrorTextTest, EveryCodeOfTheHostAndItsPlugInsHasAText) {
    const int32_t codes[] = {
        // memory, clipboard and files
        memFullErr, nilHandleErr, memWZErr, noTypeErr, paramErr, dskFulErr, nsvErr, ioErr, bdNamErr, eofErr,
        posErr, tmfoErr, fnfErr, fBsyErr, dupFNErr, rfNumErr, permErr, dirNFErr, notAFileErr, 248, 740, 741,
        // requests on waves, variables, folders and names
        1, 17, 380, 394, 412, 414, 703, 730, 731, 732, 733, 2011, 2012, 2013, 2014, 2015, 163,
        // the plug-ins' own use of host codes
        2, 3, 7, 9, 10, 11, 13, 24, 59, 74, 79, 83, 98, 101, 114, 145, 190, 224, 227, 374, 535, 603, 604, 605,
        606, 607, 609, 610, 2003,
    };
    for (int32_t code : codes) {
        std::string text = standin::TheHost().ErrorText(nullptr, code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_NE(text, "Orvik error " + std::to_string(code) + ".") << code;
    }
    // A wave refused as sound is told what it lacks.
    EXPECT_NE(standin::TheHost().ErrorText(nullptr, 224).find("sound rate"), std::string::npos);
}

TEST(HostErrorTextTest, WindowsCodesCarryTheWindowsLayersText) {
    // 267 has no file code of the host's own: it comes as 20000 + 267.
    EXPECT_EQ(standin::TheHost().ErrorText(nullptr, 20000 + 267), "Windows error 267: Not a directory.");
    // A code the layer has no text for keeps its number.
    EXPECT_EQ(standin::TheHost().ErrorText(nullptr, 20000 + 0x3003), "Windows error 12291.");
}

}  // namespace
