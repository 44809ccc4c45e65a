/*
 * Turns the text of a scan list into a table of waves indexed by channel number, with optional
 * channel and gain lists kept in the order of the text. ParseScanParameters drives the work: it
 * calls ParseScanEntry once per entry, each call starting where the previous one stopped, checks
 * the wave and channel found, and hands what follows the last entry to ReadScanOptions. An entry
 * reads like "folder:wave, 3, -1", entries are parted by semicolons, and a colon after the last
 * one opens the keyword options. The first error ends the reading, and table slots filled up to
 * then keep their new contents.
 */
#include "scan_parameters.h"

#include "acqor_common.h"
#include "error_state.h"
#include "number_arguments.h"

#include <orvik/data_folders.h>
#include <orvik/numeric_conversion.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>

#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace acqor {

namespace {

// Two codes have a second use: kErrTooManyChannels also reports a channel listed twice, and
// kErrTextTooLong also a folder path that has no room for another name.
enum : int32_t {
    kErrTooManyChannels = 10002,
    kErrBadNameCharacter = 10010,
    kErrTextTooLong = 10012,
    kErrNoSuchWave = 10013,
    kErrBadGain = 10019,
    kErrNoText = 10021,
    kErrNoSeparatorAfterChannel = 10042,
    kErrNoCommaAfterName = 10043,
    kErrNoChannel = 10044,
    kErrSeparatorWithoutName = 10045,
    kErrNoSemicolon = 10046,
    kErrNoClosingQuote = 10071,
};
// The host's code for a name longer than 31 characters.
constexpr int32_t kErrNameTooLong = 62;

// Counts characters without the terminating zero, so a name buffer needs 32 bytes.
constexpr size_t kMaxNameLength = 31;
constexpr int kMaxChannelDigits = 3;
// The minus sign counts as one of the six.
constexpr int kMaxGainCharacters = 6;

// These tests compare plain ASCII ranges, so a byte above 0x7F is neither blank, letter nor digit
// and can stand only in a quoted name. The terminating zero is not blank, which stops the loops
// that skip blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A colon ends the list only after a channel or gain; straight after a name it marks that name as
// a folder.
bool EndsList(char c) { return c == '\0' || c == ':'; }

// The shortest entry, "a,3", passes through Start, Name, Lookup and Channel. AfterName,
// AfterChannel and AfterGain exist to let blanks stand before the next separator.
enum class State { Start, Name, Quoted, AfterQuote, AfterName, Lookup, Channel, AfterChannel, Gain, GainDigits,
                   AfterGain, AfterEntry };

// The name read so far becomes a data folder of the path.
int32_t NameIsFolder(ScanEntryText& entry, size_t& nameLength) {
    // Asks for 2 * 31 + 4 = 66 free bytes whatever the length of this name: room for 31 characters
    // even if each were doubled, two quotes, the colon and the terminating zero. The test must
    // come before the appends, which have no bound of their own here.
    if (std::strlen(entry.folderPath) + 2 * kMaxNameLength + 4 > sizeof entry.folderPath) return kErrTextTooLong;
    AppendQuotedName(entry.folderPath, entry.name);
    std::strcat(entry.folderPath, ":");
    // Emptied so that the next part of the path, or the wave name itself, starts afresh.
    entry.name[0] = '\0';
    nameLength = 0;
    return 0;
}

// The name is terminated after each character, so it can be shown in an error message wherever the
// parse stops.
int32_t AppendToName(ScanEntryText& entry, size_t& nameLength, char c) {
    if (nameLength == kMaxNameLength) return kErrNameTooLong;
    entry.name[nameLength++] = c;
    entry.name[nameLength] = '\0';
    return 0;
}

}  // namespace

// Each row ties a keyword to its bit in ScanList::options and to the members that take its value
// and record that it was given. ReadScanOptions works through these member pointers and has no
// code for a particular keyword.
const ScanOption kScanOptions[2] = {
    {"SAMPLEINTERVAL", kOptionSampleInterval, &ScanList::sampleInterval, &ScanList::hasSampleInterval},
    {"PRETRIGGER", kOptionPretrigger, &ScanList::pretriggerScans, &ScanList::hasPretrigger},
};

// Takes over the handle and disposes of it on success and on failure alike, so the caller must not
// use it again. The buffer needs kScanTextMax + 1 bytes. A null handle gives an empty text and no
// error; a text that is too long gives an empty text and kErrTextTooLong.
int32_t TakeScanText(Handle text, char* buffer) {
    buffer[0] = '\0';
    if (text == nullptr) return 0;
    const size_t length = size_t(GetHandleSize(text));
    int32_t err = 0;
    if (length > kScanTextMax) {
        err = kErrTextTooLong;
    } else {
        if (length > 0) std::memcpy(buffer, *text, length);
        buffer[length] = '\0';
    }
    DisposeHandle(text);
    return err;
}

// The path is resolved from the current data folder, and an empty path means that folder itself. A
// wave that is not found is no error here: the result is 0 with a null wave, which the caller has
// to test.
int32_t FindScanWave(const char* folderPath, const char* name, WaveHandle* wave) {
    *wave = nullptr;
    DataFolderHandle current = nullptr, folder = nullptr;
    if (int32_t err = QueryCurrentFolder(&current)) return err;
    folder = current;
    if (folderPath[0] != '\0')
        if (int32_t err = FindFolderByPath(current, folderPath, &folder)) return err;
    *wave = FindWaveInFolder(folder, name);
    return 0;
}

// Reads one entry with a state machine, one character per turn. For "a,3;b,4" from position 0, the
// semicolon at 3 closes channel 3 and the "b" at 4 ends the call with next = 4. The text must be
// zero-terminated: each state either returns or fails on the zero, so the loop can't run past it.
int32_t ParseScanEntry(const char* text, size_t position, ScanEntryText& entry) {
    entry = ScanEntryText{};
    State state = State::Start;
    size_t nameLength = 0;
    // Shared by channel and gain, which is why digitCount goes back to 0 once the channel is
    // converted. Six gain characters and the zero fit.
    char digits[8] = {};
    int digitCount = 0;
    bool looked = false;
    // Leaves endPosition on the zero or colon itself, because ReadScanOptions looks at that
    // character to tell whether options follow.
    auto endList = [&](size_t at) {
        entry.listEnded = true;
        entry.endCharacter = text[at];
        entry.endPosition = at;
        entry.next = at;
        return 0;
    };
    for (size_t i = position;; ++i) {
        const char c = text[i];
        switch (state) {
        case State::Start:
            if (IsBlank(c)) break;
            if (IsLetter(c)) {
                // The result can be ignored: the name is empty in this state, so one letter always
                // fits.
                AppendToName(entry, nameLength, c);
                state = State::Name;
            } else if (c == '\'') {
                state = State::Quoted;
            } else if (c == ',' || c == ';') {
                return kErrSeparatorWithoutName;
            } else {
                return kErrBadNameCharacter;
            }
            break;
        case State::Name:
            if (IsLetter(c) || IsDigit(c) || c == '_') {
                if (int32_t err = AppendToName(entry, nameLength, c)) return err;
            } else if (c == ':') {
                if (int32_t err = NameIsFolder(entry, nameLength)) return err;
                state = State::Start;
            } else if (IsBlank(c)) {
                state = State::AfterName;
            } else if (c == ',') {
                state = State::Lookup;
            } else if (c == '\0') {
                return kErrNoChannel;
            } else if (c == ';') {
                return kErrNoCommaAfterName;
            } else {
                return kErrBadNameCharacter;
            }
            break;
        case State::Quoted:
            // A quote closes the name without exception, so a quoted name can hold blanks and
            // commas but no quote. The uint8_t cast below keeps bytes above 0x7F from counting as
            // control characters where char is signed.
            if (c == '\'') {
                state = State::AfterQuote;
            } else if (uint8_t(c) < 0x20 || c == 0x7F || c == '"' || c == ':' || c == ';') {
                return kErrNoClosingQuote;
            } else if (int32_t err = AppendToName(entry, nameLength, c)) {
                return err;
            }
            break;
        case State::AfterQuote:
            if (c == ':') {
                if (int32_t err = NameIsFolder(entry, nameLength)) return err;
                state = State::Start;
            } else if (IsBlank(c)) {
                state = State::AfterName;
            } else if (c == ',') {
                state = State::Lookup;
            } else if (c == '\0') {
                return kErrNoChannel;
            } else {
                return kErrNoCommaAfterName;
            }
            break;
        case State::AfterName:
            if (IsBlank(c)) break;
            if (c == ',') state = State::Lookup;
            else return kErrNoCommaAfterName;
            break;
        case State::Lookup:
            // The wave is looked up once, at the first character after the
            // comma, before that character is judged.
            if (!looked) {
                if (int32_t err = FindScanWave(entry.folderPath, entry.name, &entry.wave)) return err;
                if (entry.wave == nullptr) return kErrNoSuchWave;
                looked = true;
            }
            if (IsBlank(c)) break;
            // No sign is accepted, so a channel is never negative and the caller need test only
            // its upper limit.
            if (!IsDigit(c)) return kErrNoChannel;
            digits[digitCount++] = c;
            state = State::Channel;
            break;
        case State::Channel:
        case State::AfterChannel:
            // The character that ends the digits is also judged as the separator by the lines
            // below. In AfterChannel the number is already converted, and only blanks are skipped.
            if (state == State::Channel) {
                if (IsDigit(c)) {
                    // Leading zeros count, so "0012" is refused although its value is small.
                    if (digitCount == kMaxChannelDigits) return kErrChannelOutOfRange;
                    digits[digitCount++] = c;
                    break;
                }
                digits[digitCount] = '\0';
                entry.channel = int32_t(std::strtol(digits, nullptr, 10));
                digitCount = 0;
            } else if (IsBlank(c)) {
                break;
            }
            if (EndsList(c)) return endList(i);
            if (c == ',') state = State::Gain;
            else if (c == ';') state = State::AfterEntry;
            else if (IsBlank(c)) state = State::AfterChannel;
            else return kErrNoSeparatorAfterChannel;
            break;
        case State::Gain:
            if (IsBlank(c)) break;
            if (!IsDigit(c) && c != '-') return kErrBadGain;
            digits[digitCount++] = c;
            state = State::GainDigits;
            break;
        case State::GainDigits:
            if (IsDigit(c)) {
                if (digitCount == kMaxGainCharacters) return kErrBadGain;
                digits[digitCount++] = c;
                break;
            }
            if (!EndsList(c) && c != ';' && !IsBlank(c)) return kErrBadGain;
            digits[digitCount] = '\0';
            entry.gain = int32_t(std::strtol(digits, nullptr, 10));
            // Six characters hold gains no amplifier has: 0 (also "-" and
            // "-0"), below -1, or beyond the driver's 16-bit gain code.
            if (!IsGain(entry.gain)) return kErrBadGain;
            entry.hasGain = true;
            if (EndsList(c)) return endList(i);
            state = c == ';' ? State::AfterEntry : State::AfterGain;
            break;
        case State::AfterGain:
            if (IsBlank(c)) break;
            if (c == ';') state = State::AfterEntry;
            else if (EndsList(c)) return endList(i);
            else return kErrNoSemicolon;
            break;
        case State::AfterEntry:
            // Only the character directly after the semicolon can end the list here; anything
            // else, a blank included, begins another entry, which then needs a name.
            if (EndsList(c)) return endList(i);
            entry.next = i;
            return 0;
        }
    }
}

namespace {

bool IsOptionSeparator(char c) { return IsBlank(c) || c == ',' || c == ';'; }
bool IsKeywordCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// A decimal number: [+-] digits [. digits] or [+-] . digits, then an
// optional exponent [eE] [+-] digits; the whole of `text`.
bool IsDecimalNumber(const std::string& text) {
    // Accepts "5.", ".5" and "-1e3"; refuses an empty text, "." and "1e". It also keeps out forms
    // that strtod would take, such as "inf", "nan" and "0x10".
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

}  // namespace

// Expects the character that ended the list. In ":PRETRIGGER=10, SAMPLEINTERVAL=0.5" the blanks,
// commas and semicolons between options are skipped in any number, and letter case does not
// matter.
int32_t ReadScanOptions(const char* options, ScanList& list) {
    if (options[0] != ':') return 0;
    const char* p = options + 1;
    for (;;) {
        while (IsOptionSeparator(*p)) ++p;
        if (*p == '\0') return 0;
        const char* keyword = p;
        while (IsKeywordCharacter(*p)) ++p;
        // A stray character such as "=" gives an empty word, which matches no keyword and so fails
        // below instead of holding the loop in place.
        const std::string word(keyword, size_t(p - keyword));
        const ScanOption* option = nullptr;
        for (const ScanOption& o : kScanOptions)
            if (CompareNoCase(word.c_str(), o.keyword) == 0) option = &o;
        // Refuses an unknown keyword, one the caller did not allow in list.options, and one given
        // twice.
        if (option == nullptr || (list.options & option->flag) == 0 || list.*option->given) return kErrBadValue;
        list.*option->given = true;
        // The value stays NaN when there is no "=" or when what follows is not a number. That is
        // no error here, so the "given" flag says only that the keyword appeared, and users of the
        // value must test for NaN.
        list.*option->value = std::numeric_limits<double>::quiet_NaN();
        while (IsBlank(*p)) ++p;
        if (*p != '=') continue;
        ++p;
        while (IsBlank(*p)) ++p;
        // A comma ends the number: "PRETRIGGER=1,5" reads 1 and then takes "5" for a keyword,
        // which is refused.
        const char* number = p;
        while (*p != '\0' && !IsOptionSeparator(*p)) ++p;
        const std::string digits(number, size_t(p - number));
        // Read as a number, whatever its size (so that "1e10" is ten
        // thousand million scans, not 1): the scan start refuses what no
        // board can take.
        if (IsDecimalNumber(digits)) list.*option->value = std::strtod(digits.c_str(), nullptr);
    }
}

// On entry list.highestChannel is the highest channel allowed and list.options the keywords
// allowed; on return highestChannel is the highest channel listed. The limit must therefore be set
// again before the same list is reused. Trailing blanks are cut from the caller's text. The table
// is indexed by channel, and slots of channels not listed are left as they were.
int32_t ParseScanParameters(char* text, ScanWaveEntry* table, ScanList& list, int32_t defaultGain,
                            int16_t* channelList, int16_t* gainList, bool anyLength) {
    // Both inputs are saved before the list is cleared. The smaller limit keeps the channel within
    // what the table can hold.
    const int32_t allowed = list.highestChannel < kHighestTableChannel ? list.highestChannel : kHighestTableChannel;
    const uint32_t options = list.options;
    list = ScanList{};
    list.options = options;
    size_t length = std::strlen(text);
    // Tested before trailing blanks are cut, so a text of blanks alone gets past here and fails in
    // ParseScanEntry with kErrBadNameCharacter.
    if (length == 0) return kErrNoText;
    if (length > kScanTextMax) return kErrTextTooLong;
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) text[--length] = '\0';

    char lastName[sizeof ScanEntryText::name] = {};
    bool listed[kScanTableSize] = {};
    ScanEntryText entry;
    size_t position = 0;
    int32_t highest = 0;
    for (;;) {
        if (int32_t err = ParseScanEntry(text, position, entry)) {
            // The name the failing entry got to, else the one before it.
            SetAcqorErrorContext(entry.name[0] != '\0' ? entry.name : lastName);
            return err;
        }
        std::memcpy(lastName, entry.name, sizeof lastName);
        const int32_t c = entry.channel;
        if (c > allowed) return kErrChannelOutOfRange;
        // Every list, and the scan order, has one place per table entry.
        if (list.entries == kScanTableSize) return kErrTooManyChannels;
        ScanWaveEntry& slot = table[c];
        // The table holds one wave per channel: a second wave for a channel
        // would take the first one's place, which then nothing would write.
        if (listed[c]) return kErrTooManyChannels;
        listed[c] = true;
        slot.wave = entry.wave;
        std::memcpy(slot.name, entry.name, sizeof slot.name);
        if (c > highest) highest = c;
        list.highestChannel = highest;
        slot.numberType = GetWaveNumType(entry.wave);
        // A complex integer wave gets kErrNotFloat, as this test comes before the complex one.
        if ((slot.numberType & (kNumTypeFloat32 | kNumTypeFloat64)) == 0) return kErrNotFloat;
        if ((slot.numberType & kNumTypeComplexBit) != 0) return kErrComplex;
        const int32_t points = GetWavePointCount(entry.wave);
        // A wave of no points has no place for a scan nor a code to play.
        if (points <= 0) return kErrPointsDiffer;
        // The first entry sets the point count and the interval for the whole list. The x scaling
        // of later waves is not compared, and with anyLength their lengths may differ while
        // list.points stays that of the first.
        if (list.entries == 0) {
            list.points = points;
            double delta = 0, offset = 0, top = 0, bottom = 0;
            ReadWaveXScaling(entry.wave, &delta, &offset, &top, &bottom);
            list.interval = delta;
        } else if (points != list.points && !anyLength) {
            return kErrPointsDiffer;
        }
        // These lists keep the order of the text while the table goes by channel: "b,5;a,2" gives
        // channels 5, 2 here and fills table[5] and table[2]. They are filled only if both are
        // supplied, and need kScanTableSize places.
        if (channelList != nullptr && gainList != nullptr) {
            channelList[list.entries] = int16_t(c);
            gainList[list.entries] = int16_t(entry.hasGain ? entry.gain : defaultGain);
        }
        ++list.entries;
        if (entry.listEnded) break;
        position = entry.next;
    }
    // The entry still holds the last one read, so endPosition is where the list stopped.
    if (int32_t err = ReadScanOptions(text + entry.endPosition, list)) return err;
    // Whole scans only: 12.7 becomes 12. Adding 0.0 turns the -0.0 that trunc makes of -0.5 into
    // plain 0; NaN stays NaN.
    if (list.hasPretrigger) list.pretriggerScans = std::trunc(list.pretriggerScans) + 0.0;
    return 0;
}

}  // namespace acqor
