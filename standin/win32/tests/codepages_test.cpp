// Code-page conversions: the ANSI page 1252, the OEM page, UTF-8 and the
// pages BIFF files name, with the Windows return conventions.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Checks conversions between bytes and UTF-16 in both directions, for the text produced as well as
// for return values and last errors. ToWide and ToBytes follow the two-call convention: a first
// call with no buffer asks for the size, and a second fills a buffer of exactly that size and must
// report the same count. Either helper returns "<error>" when the size is 0, so a failed
// conversion shows up as a text mismatch in the table tests. Tests of error codes and terminators
// call the Windows functions directly, because the helpers hide both.
std::u16string ToWide(UINT page, const std::string& bytes, DWORD flags = 0) {
    int n = MultiByteToWideChar(page, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n == 0) return u"<error>";
    std::u16string out(size_t(n), u'\0');
    EXPECT_EQ(MultiByteToWideChar(page, flags, bytes.data(), int(bytes.size()),
                                  reinterpret_cast<WCHAR*>(out.data()), n),
              n);
    return out;
}

// The used pointer and the default character go to both calls, so the flag the caller sees is the
// one left by the filling call. They must stay null for CP_UTF8, which refuses a used pointer.
std::string ToBytes(UINT page, const std::u16string& wide, BOOL* used = nullptr,
                    const char* defaultChar = nullptr, DWORD flags = 0) {
    const WCHAR* w = reinterpret_cast<const WCHAR*>(wide.data());
    int n = WideCharToMultiByte(page, flags, w, int(wide.size()), nullptr, 0, defaultChar, used);
    if (n == 0) return "<error>";
    std::string out(size_t(n), '\0');
    EXPECT_EQ(WideCharToMultiByte(page, flags, w, int(wide.size()), out.data(), n, defaultChar,
                                  used),
              n);
    return out;
}

TEST(CodePages, TheAnsiPageIs1252AndTheOemPage437) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
}

TEST(CodePages, BytesBecomeUtf16InEachPage) {
    // Literals such as "\xDF" "e" are split because a hex escape takes in every hex digit after
    // it, and e is one. The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no printable character in
    // page 1252 and become the control codes of the same value. Without the error flag, a stray
    // 0xFF in UTF-8 turns into one U+FFFD and the bytes around it survive.
    struct Case {
        UINT page;
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {CP_ACP, "Gr\xFC\xDF" "e", u"Grüße"},
        {CP_ACP, "\x80\x9F", u"€Ÿ"},
        {CP_ACP, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {1252, "abc", u"abc"},
        {CP_OEMCP, "\x81\x9B", u"ü¢"},
        {1253, "\xD9", u"Ω"},
        {1251, "\xC6", u"Ж"},
        {932, "\x82\xA0", u"あ"},
        {CP_UTF8, "\xC3\xA9\xE2\x82\xAC", u"é€"},
        {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
        {32768, "\x8A", u"ä"},
        {32769, "\xE9", u"é"},
        {367, "plain", u"plain"},
        {CP_UTF8, "a\xFF" "b", u"a\uFFFDb"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToWide(c.page, c.bytes), c.wide) << c.page << " " << c.bytes;
}

TEST(CodePages, Utf16BecomesBytesWithTheDefaultCharacterForWhatThePageLacks) {
    // U+1F600 is two UTF-16 units but gives a single "?", so a surrogate pair counts as one
    // character when it is replaced. U+0081 goes back to byte 0x81 without counting as a
    // replacement.
    struct Case {
        UINT page;
        std::u16string wide;
        std::string bytes;
        bool usedDefault;
    } cases[] = {
        {CP_ACP, u"Grüße €", "Gr\xFC\xDF" "e \x80", false},
        {CP_ACP, u"Ωμ", "??", true},
        {CP_ACP, u"\U0001F600", "?", true},
        {CP_ACP, u"\u0081", "\x81", false},
        {1253, u"Ω", "\xD9", false},
        {932, u"あ", "\x82\xA0", false},
        {CP_OEMCP, u"ü", "\x81", false},
    };
    for (const Case& c : cases) {
        // 2 is neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the
        // comparison.
        BOOL used = 2;
        EXPECT_EQ(ToBytes(c.page, c.wide, &used), c.bytes) << c.page;
        EXPECT_EQ(used, c.usedDefault ? TRUE : FALSE) << c.page;
    }
    EXPECT_EQ(ToBytes(CP_ACP, u"xΩy", nullptr, "#"), "x#y");
}

TEST(CodePages, Utf8EncodesPairsAndReplacesOrRefusesLoneSurrogates) {
    EXPECT_EQ(ToBytes(CP_UTF8, u"é\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    std::u16string lone = u"a";
    lone.push_back(char16_t(0xD800));
    lone.push_back(u'b');
    EXPECT_EQ(ToBytes(CP_UTF8, lone), "a\xEF\xBF\xBD" "b");
    SetLastError(0);
    // The same input is refused once WC_ERR_INVALID_CHARS is given, even when only the size is
    // asked for.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS,
                                  reinterpret_cast<const WCHAR*>(lone.data()), 3, nullptr, 0,
                                  nullptr, nullptr),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePages, InvalidInputFailsOnlyWhenTheFlagAsksForIt) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    // The flag does not reject 0x81 in page 1252, since that byte has a mapping of its own.
    EXPECT_EQ(ToWide(CP_ACP, "\x81", MB_ERR_INVALID_CHARS), u"\u0081");
}

TEST(CodePages, MinusOneCountsTheTerminatorAndSizeZeroAsksForTheSize) {
    WCHAR wide[8];
    // With length -1 the input runs through its terminator: "ab" counts as 3, and the terminator
    // is converted too. The explicit length 2 further down converts two units and counts no
    // terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, wide, 8), 3);
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[2], 0);
    char bytes[8];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, bytes, 8, nullptr, nullptr), 3);
    EXPECT_STREQ(bytes, "ab");
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 2, bytes, 8, nullptr, nullptr), 2);
}

TEST(CodePages, BadArgumentsFailWithTheWindowsErrors) {
    WCHAR wide[4] = {u'a', u'b', u'c', 0};
    char bytes[4];
    BOOL used;
    // Each call is stored as a lambda and runs in the loop, after the last error is cleared, so
    // one row's error cannot pass for another's. The lambdas capture the buffers above by
    // reference.
    struct Case {
        const char* what;
        std::function<int()> call;
        DWORD error;
    } cases[] = {
        {"small wide buffer", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 2); },
         ERROR_INSUFFICIENT_BUFFER},
        {"small byte buffer",
         [&] { return WideCharToMultiByte(CP_ACP, 0, wide, 3, bytes, 2, nullptr, nullptr); },
         ERROR_INSUFFICIENT_BUFFER},
        {"empty input", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"no input",
         [&] { return WideCharToMultiByte(CP_ACP, 0, nullptr, 3, bytes, 4, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"unknown page", [&] { return MultiByteToWideChar(12345, 0, "abc", 3, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"default char with UTF-8",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, wide, 3, bytes, 4, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"flags with UTF-8",
         [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, wide, 4); },
         ERROR_INVALID_FLAGS},
        {"both composition flags",
         [&] { return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED | MB_COMPOSITE, "abc", 3, wide, 4); },
         ERROR_INVALID_FLAGS},
        {"UTF-8 flag with 1252",
         [&] {
             // WC_ERR_INVALID_CHARS is accepted with UTF-8 above but is an invalid flag for page
             // 1252.
             return WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, wide, 3, bytes, 4, nullptr,
                                        nullptr);
         },
         ERROR_INVALID_FLAGS},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

}  // namespace
