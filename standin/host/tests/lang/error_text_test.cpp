// Every error the command language reports has a text of the host's own.
#include "lang/lang_errors.h"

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

}  // namespace
