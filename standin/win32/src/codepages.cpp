// Code-page conversions through the C library's iconv. The ANSI code page is
// 1252 (Western European) and the OEM code page 437, as on an English
// Windows; the pages a BIFF CODEPAGE record names are known as well,
// including its own numbers 367 (ASCII), 32768 (Apple Roman) and 32769
// (ANSI Latin I).
//
// Conversions follow the Windows conventions: a length of -1 means a
// zero-terminated input whose terminator is converted too; an output size of
// 0 asks for the size needed; a too small output gives 0 with
// ERROR_INSUFFICIENT_BUFFER. Characters without a mapping become the default
// character ('?'); no best-fit mappings are made.
#include <windows.h>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Converts text between multi-byte code pages and UTF-16 behind the Win32 calls. Both entry points
// check their arguments, resolve pseudo pages such as CP_ACP, check the flags and convert the
// whole input into a temporary string; the caller's buffer is touched only once the result is
// known to fit. ToWide and FromWide drive iconv in chunks and handle by hand each sequence it
// refuses. They borrow the descriptor from one shared, locked cache. Failures return 0 and set the
// last error.
constexpr UINT kAnsiCodePage = 1252;
constexpr UINT kOemCodePage = 437;
constexpr UINT kMacCodePage = 10000;

struct CodePageName {
    UINT codePage;
    const char* iconvName;
};

// A page missing from this table is unknown to all three functions that take a code page. Several
// numbers may share an iconv name, as 367 and 20127 do; each number still gets its own
// descriptors, since the cache is keyed by number.
constexpr CodePageName kCodePages[] = {
    {367, "US-ASCII"},     {437, "CP437"},          {737, "CP737"},
    {775, "CP775"},        {850, "CP850"},          {852, "CP852"},
    {855, "CP855"},        {857, "CP857"},          {858, "CP858"},
    {860, "CP860"},        {861, "CP861"},          {862, "CP862"},
    {863, "CP863"},        {864, "CP864"},          {865, "CP865"},
    {866, "CP866"},        {869, "CP869"},          {874, "WINDOWS-874"},
    {932, "WINDOWS-31J"},  {936, "WINDOWS-936"},    {949, "CP949"},
    {950, "CP950"},        {1250, "WINDOWS-1250"},  {1251, "WINDOWS-1251"},
    {1252, "WINDOWS-1252"}, {1253, "WINDOWS-1253"}, {1254, "WINDOWS-1254"},
    {1255, "WINDOWS-1255"}, {1256, "WINDOWS-1256"}, {1257, "WINDOWS-1257"},
    {1258, "WINDOWS-1258"}, {1361, "JOHAB"},        {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"}, {10029, "MAC-CENTRALEUROPE"}, {10079, "MAC-IS"},
    {20127, "US-ASCII"},   {20866, "KOI8-R"},       {21866, "KOI8-U"},
    {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"},   {28595, "ISO-8859-5"},
    {28597, "ISO-8859-7"}, {28605, "ISO-8859-15"},  {32768, "MACINTOSH"},
    {32769, "WINDOWS-1252"}, {CP_UTF7, "UTF-7"},    {CP_UTF8, "UTF-8"},
};

// The five bytes that code page 1252 leaves unassigned; Windows maps each to
// the control character of the same number, iconv refuses them.
bool IsCp1252Gap(uint32_t c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Must run before IconvName, because the table has no entries for the pseudo pages. Any other
// number passes through unchanged, known or not.
UINT ResolveCodePage(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP: return kAnsiCodePage;
    case CP_OEMCP: return kOemCodePage;
    case CP_MACCP: return kMacCodePage;
    default: return codePage;
    }
}

const char* IconvName(UINT codePage) {
    for (const CodePageName& c : kCodePages)
        if (c.codePage == codePage) return c.iconvName;
    return nullptr;
}

bool IsUnicodePage(UINT codePage) { return codePage == CP_UTF8 || codePage == CP_UTF7; }

// iconv descriptors are kept per code page and direction: opening one
// loads a conversion module, and strings are converted one at a time.
class Converters {
public:
    ~Converters() {
        for (auto& [key, cd] : open_) iconv_close(cd);
    }
    // Runs f with the descriptor, reset to its initial state; false when
    // iconv has no such conversion.
    template <class F>
    bool With(UINT codePage, bool toWide, F&& f) {
        // Held while f runs, since a descriptor carries conversion state and must serve one string
        // at a time. f must not call With again: the mutex is not recursive and the call would
        // deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        auto key = std::make_pair(codePage, toWide);
        auto it = open_.find(key);
        if (it == open_.end()) {
            const char* name = IconvName(codePage);
            if (name == nullptr) return false;
            // UTF-16LE fixes the byte order, so iconv neither expects nor writes a byte-order
            // mark. The callers treat the bytes as char16_t directly, which needs a little-endian
            // machine.
            iconv_t cd = toWide ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
            // A failed open is not stored, so the next call for this page tries again.
            if (cd == iconv_t(-1)) return false;
            it = open_.emplace(key, cd).first;
        }
        // Clears shift state left by the previous string, which may have stopped in the middle of
        // a sequence.
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        f(it->second);
        return true;
    }

private:
    std::mutex mutex_;
    std::map<std::pair<UINT, bool>, iconv_t> open_;
};

Converters& TheConverters() {
    // Built on first use; its destructor closes the descriptors when the program ends.
    static Converters converters;
    return converters;
}

// Done includes text with replacements. The callers report Invalid as ERROR_NO_UNICODE_TRANSLATION
// and Unsupported, when no descriptor could be opened, as ERROR_INVALID_PARAMETER.
enum class Outcome { Done, Invalid, Unsupported };

// Multi-byte text to UTF-16 code units.
Outcome ToWide(UINT codePage, bool failOnInvalid, const char* in, size_t length,
               std::u16string& out) {
    out.clear();
    Outcome outcome = Outcome::Done;
    bool known = TheConverters().With(codePage, true, [&](iconv_t cd) {
        char16_t chunk[256];
        char* src = const_cast<char*>(in);
        size_t left = length;
        while (left > 0) {
            char* dst = reinterpret_cast<char*>(chunk);
            size_t room = sizeof chunk;
            size_t r = iconv(cd, &src, &left, &dst, &room);
            // Appended before the result is checked, because iconv may have converted part of the
            // input before it stopped.
            out.append(chunk, size_t(reinterpret_cast<char16_t*>(dst) - chunk));
            // E2BIG just means the chunk is full: src and left have already moved on, so the next
            // round continues with an empty chunk.
            if (r != size_t(-1) || errno == E2BIG) continue;
            // An invalid or incomplete sequence: one byte is taken for it.
            uint8_t byte = uint8_t(*src);
            if (codePage == 1252 && IsCp1252Gap(byte)) {
                out.push_back(char16_t(byte));
            } else if (failOnInvalid) {
                outcome = Outcome::Invalid;
                return;
            } else {
                // Replacement goes byte by byte, so a UTF-8 text cut off after E2 82 ends in two
                // U+FFFD, one for each byte.
                out.push_back(codePage == CP_UTF8 ? u'\xFFFD' : u'?');
            }
            ++src;
            --left;
            // Starts afresh after the skipped byte, so no state from the broken sequence affects
            // what follows.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    });
    return known ? outcome : Outcome::Unsupported;
}

// UTF-16 code units to multi-byte text. Unmappable characters become the
// default character; unpaired surrogates become U+FFFD in UTF-8.
Outcome FromWide(UINT codePage, bool failOnInvalid, const char16_t* in, size_t length,
                 const std::string& defaultChar, bool& usedDefault, std::string& out) {
    out.clear();
    usedDefault = false;
    Outcome outcome = Outcome::Done;
    bool known = TheConverters().With(codePage, false, [&](iconv_t cd) {
        char chunk[512];
        char* src = reinterpret_cast<char*>(const_cast<char16_t*>(in));
        // iconv counts bytes, and a UTF-16 unit has two.
        size_t left = length * 2;
        while (left > 0) {
            char* dst = chunk;
            size_t room = sizeof chunk;
            size_t r = iconv(cd, &src, &left, &dst, &room);
            out.append(chunk, size_t(dst - chunk));
            if (r != size_t(-1) || errno == E2BIG) continue;
            char16_t unit;
            std::memcpy(&unit, src, 2);
            bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
            size_t taken = 2;
            if (codePage == 1252 && IsCp1252Gap(unit)) {
                // The reverse of the gap rule in ToWide: U+0081 becomes byte 0x81 and does not
                // count as a use of the default character.
                out.push_back(char(unit));
            } else if (codePage == CP_UTF8 && surrogate) {
                if (failOnInvalid) {
                    outcome = Outcome::Invalid;
                    return;
                }
                // The UTF-8 form of U+FFFD. A valid pair is converted by iconv, so the surrogates
                // that get here are unpaired. usedDefault stays false.
                out += "\xEF\xBF\xBD";
            } else {
                // A character the page lacks: a surrogate pair counts as one.
                if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
                    char16_t low;
                    std::memcpy(&low, src + 2, 2);
                    if (low >= 0xDC00 && low <= 0xDFFF) taken = 4;
                }
                out += defaultChar;
                usedDefault = true;
            }
            src += taken;
            left -= taken;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    });
    return known ? outcome : Outcome::Unsupported;
}

}  // namespace

extern "C" int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH multiByteStr,
                                          int multiByteCount, LPWSTR wideCharStr,
                                          int wideCharCount) {
    // A count of 0 is an error rather than an empty conversion, and input and output may not be
    // the same buffer.
    if (multiByteStr == nullptr || multiByteCount == 0 || multiByteCount < -1 ||
        wideCharCount < 0 || (wideCharCount > 0 && wideCharStr == nullptr) ||
        static_cast<const void*>(multiByteStr) == static_cast<const void*>(wideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT page = ResolveCodePage(codePage);
    if (IconvName(page) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // UTF-7 accepts no flags and UTF-8 just MB_ERR_INVALID_CHARS. The composition and glyph flags
    // pass the check for the other pages but do not alter the conversion.
    DWORD allowed = IsUnicodePage(page) ? (page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0)
                                        : MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS |
                                              MB_ERR_INVALID_CHARS;
    if ((flags & ~allowed) != 0 || ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1, "abc" counts as 4 bytes and the result includes the terminator. With an explicit
    // count no terminator is added.
    size_t length = multiByteCount == -1 ? std::strlen(multiByteStr) + 1 : size_t(multiByteCount);
    std::u16string wide;
    switch (ToWide(page, (flags & MB_ERR_INVALID_CHARS) != 0, multiByteStr, length, wide)) {
    case Outcome::Done: break;
    case Outcome::Invalid: SetLastError(ERROR_NO_UNICODE_TRANSLATION); return 0;
    case Outcome::Unsupported: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    // The size comes from a full conversion, so invalid input already fails here when
    // MB_ERR_INVALID_CHARS is set.
    if (wideCharCount == 0) return int(wide.size());
    if (wide.size() > size_t(wideCharCount)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(wideCharStr, wide.data(), wide.size() * sizeof(WCHAR));
    return int(wide.size());
}

extern "C" int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wideCharStr,
                                          int wideCharCount, LPSTR multiByteStr,
                                          int multiByteCount, LPCCH defaultChar,
                                          LPBOOL usedDefaultChar) {
    if (wideCharStr == nullptr || wideCharCount == 0 || wideCharCount < -1 ||
        multiByteCount < 0 || (multiByteCount > 0 && multiByteStr == nullptr) ||
        static_cast<const void*>(multiByteStr) == static_cast<const void*>(wideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT page = ResolveCodePage(codePage);
    if (IconvName(page) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool unicode = IsUnicodePage(page);
    // The Unicode pages have no default character, so both arguments must be null for them, even
    // when the caller just wants the size.
    if (unicode && (defaultChar != nullptr || usedDefaultChar != nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD allowed = unicode ? (page == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0)
                            : WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                                  WC_NO_BEST_FIT_CHARS;
    if ((flags & ~allowed) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t length = 0;
    if (wideCharCount == -1) {
        while (wideCharStr[length] != 0) ++length;
        ++length;
    } else {
        length = size_t(wideCharCount);
    }
    // One byte of defaultChar is used; a null or empty string falls back to '?'. It applies
    // whether or not WC_DEFAULTCHAR is set.
    std::string fallback = defaultChar != nullptr && *defaultChar != 0 ? std::string(1, *defaultChar)
                                                                       : std::string("?");
    bool used = false;
    std::string bytes;
    switch (FromWide(page, (flags & WC_ERR_INVALID_CHARS) != 0,
                     reinterpret_cast<const char16_t*>(wideCharStr), length, fallback, used,
                     bytes)) {
    case Outcome::Done: break;
    case Outcome::Invalid: SetLastError(ERROR_NO_UNICODE_TRANSLATION); return 0;
    case Outcome::Unsupported: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    // Written before the size checks, so the caller also gets it from a size query or when the
    // buffer is too small. The earlier error returns leave it untouched.
    if (usedDefaultChar != nullptr) *usedDefaultChar = used ? TRUE : FALSE;
    if (multiByteCount == 0) return int(bytes.size());
    if (bytes.size() > size_t(multiByteCount)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(multiByteStr, bytes.data(), bytes.size());
    return int(bytes.size());
}

extern "C" UINT WINAPI GetACP(void) { return kAnsiCodePage; }
extern "C" UINT WINAPI GetOEMCP(void) { return kOemCodePage; }
extern "C" BOOL WINAPI IsValidCodePage(UINT codePage) {
    // Pseudo pages are not resolved here, so CP_ACP answers FALSE although the conversions accept
    // it.
    return IconvName(codePage) != nullptr ? TRUE : FALSE;
}
