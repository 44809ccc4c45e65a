// The host error codes of the command language. Codes the host already uses
// with the same meaning are reused (24, 59, 458, 9, 17, 414); the language's
// own codes are 701 and up. Their texts are in the host's error table
// (errors.cpp).
#pragma once

#include <cstdint>

namespace standin::lang {

// Codes shared with the rest of the host.
constexpr int32_t kErrOutOfMemory = 1;
constexpr int32_t kErrBadFlag = 9;             // a built-in operation's flag
constexpr int32_t kErrBadNumberType = 17;      // Make's flags do not make a type
constexpr int32_t kErrExpectedString = 24;     // no string expression there
constexpr int32_t kErrExpectedName = 59;       // no name there
constexpr int32_t kErrIndexOutOfRange = 414;   // a wave index
constexpr int32_t kErrExpectedQualifiedName = 458;

// The language's own codes.
constexpr int32_t kErrSyntax = 701;              // a character or token that fits nowhere
constexpr int32_t kErrExpectedNumber = 702;      // no numeric expression there
constexpr int32_t kErrUnknownName = 703;         // no variable or wave of that name
constexpr int32_t kErrUnknownOperation = 704;
constexpr int32_t kErrUnknownFunction = 705;
constexpr int32_t kErrArgumentCount = 706;       // a function called with too many or few
constexpr int32_t kErrNameTooLong = 707;         // over 31 characters
constexpr int32_t kErrMissingQuote = 708;        // a string or liberal name left open
constexpr int32_t kErrExpectedComma = 709;
constexpr int32_t kErrExpectedParenthesis = 710;
constexpr int32_t kErrExpectedBracket = 711;
constexpr int32_t kErrExpectedBrace = 712;
constexpr int32_t kErrExtraText = 713;           // text left after the last argument
constexpr int32_t kErrExpectedEquals = 714;
constexpr int32_t kErrExpectedWave = 715;        // a name that is not a wave where one is needed
constexpr int32_t kErrNotAnInteger = 716;        // NaN or outside the 32-bit range
constexpr int32_t kErrStringTooLong = 717;       // more than a string buffer holds
constexpr int32_t kErrNestingTooDeep = 718;      // command text run from command text, too deep
constexpr int32_t kErrNoCommand = 719;           // a parsing request with no operation being run
constexpr int32_t kErrExpressionTooDeep = 720;   // brackets nested beyond the parser's limit
constexpr int32_t kErrBadLiberalName = 721;      // a quoted name with a character names cannot hold
constexpr int32_t kErrProcedureWithoutEnd = 722; // a Window procedure whose End never comes
constexpr int32_t kErrIfWithoutEndif = 723;
constexpr int32_t kErrEndifWithoutIf = 724;
constexpr int32_t kErrEndWithoutProcedure = 725;
constexpr int32_t kErrBadAlertKind = 726;        // DoAlert's first argument is not 0, 1 or 2
constexpr int32_t kErrScaleSpan = 727;           // SetScale over a span no finite step covers

// Codes for the environment's answers (the host's object model uses them).
constexpr int32_t kErrNameInUse = 730;           // another object already has the name
constexpr int32_t kErrNoSuchFolder = 731;
constexpr int32_t kErrFolderExists = 732;
constexpr int32_t kErrWaveInUse = 733;           // a plug-in holds the wave
constexpr int32_t kErrNoSuchPath = 734;          // no symbolic path of that name
constexpr int32_t kErrExpectedVariable = 735;    // a name that is not a variable where one is needed
constexpr int32_t kErrNoSuchFileReference = 736; // FBinWrite to a file reference that is not open
constexpr int32_t kErrCannotReadFile = 737;
constexpr int32_t kErrNoWindow = 738;            // no window for a window command to act on
constexpr int32_t kErrBadWindowRect = 739;       // a window rectangle that is empty or not finite
constexpr int32_t kErrBadEngineBlock = 740;      // request 39 with a bad mode or a missing routine

}  // namespace standin::lang
