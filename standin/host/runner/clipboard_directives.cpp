// Directives of the host's clipboard: what the user copied in another
// program (a text, a picture file, any type of bytes), and what the
// clipboard holds after a plug-in copied.
#include "script.h"

#include <orvik_host.h>

#include <cctype>
#include <fstream>
#include <iterator>

namespace standin {

namespace {

constexpr char kClipboardUsage[] =
    "usage: @clipboard TYPE text \"TEXT\" | TYPE hex \"BYTES\" | TYPE file PATH, or @clipboard empty "
    "(TYPE four characters: TEXT, PICT, vlPD...)";

// A clipboard type: four characters, as the host's ResType holds them.
bool ParseClipboardType(const std::string& word, ResType& type) {
    if (word.size() != 4) return false;
    type = 0;
    for (char c : word) type = ResType(type << 8 | uint8_t(c));
    return true;
}

std::string ClipboardTypeText(ResType type) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text.push_back(char((type >> shift) & 0xFF));
    return text;
}

// Pairs of hexadecimal digits; blanks between bytes are passed over.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& bytes, std::string& error) {
    std::string digits;
    for (char c : text) {
        if (std::isspace(uint8_t(c))) continue;
        if (!std::isxdigit(uint8_t(c))) {
            error = std::string("'") + c + "' is no hexadecimal digit";
            return false;
        }
        digits.push_back(c);
    }
    if (digits.size() % 2 != 0) {
        error = "an odd number of hexadecimal digits (" + std::to_string(digits.size()) + ")";
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) bytes.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return true;
}

}  // namespace

void ScriptRunner::RegisterClipboardDirectives() {
    // @clipboard TYPE text|hex|file VALUE, @clipboard empty: the clipboard
    // then holds those bytes alone, as after a copy in another program.
    directives_["clipboard"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() == 2 && w[1] == "empty") {
            s.host().Scrap() = Clipboard{};
            return {};
        }
        if (w.size() != 4) return kClipboardUsage;
        ResType type = 0;
        if (!ParseClipboardType(w[1], type)) return "bad clipboard type \"" + w[1] + "\": four characters; " + kClipboardUsage;
        std::vector<uint8_t> bytes;
        if (w[2] == "text") {
            bytes.assign(w[3].begin(), w[3].end());
        } else if (w[2] == "hex") {
            std::string error;
            if (!ParseHexBytes(w[3], bytes, error)) return "bad bytes for @clipboard: " + error;
        } else if (w[2] == "file") {
            const std::string path = s.ScriptRelative(w[3]);
            std::ifstream in(path, std::ios::binary);
            if (!in) return "cannot read the file " + path + " for @clipboard";
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            return "bad form \"" + w[2] + "\": text, hex or file; " + kClipboardUsage;
        }
        if (SetScrapData(int32_t(bytes.size()), type, bytes.data()) != noErr)
            return "the clipboard refused " + std::to_string(bytes.size()) + " bytes";
        return {};
    };
    // @expect-clipboard TYPE [BYTES]: the clipboard holds data of that type
    // (of that many bytes).
    directives_["expect-clipboard"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @expect-clipboard TYPE [BYTES] or @expect-clipboard empty";
        const Clipboard& scrap = s.host().Scrap();
        const std::string held =
            scrap.holdsData ? ClipboardTypeText(scrap.type) + " of " + std::to_string(scrap.data.size()) + " bytes" : "nothing";
        if (w.size() == 2 && w[1] == "empty")
            return scrap.holdsData ? Expected("the clipboard to hold", "nothing", held) : std::string();
        if (w.size() != 2 && w.size() != 3) return usage;
        ResType type = 0;
        if (!ParseClipboardType(w[1], type)) return "bad clipboard type \"" + w[1] + "\": " + usage;
        long size = -1;
        if (w.size() == 3 && (!ParseInt(w[2], size) || size < 0)) return "bad byte count " + w[2] + ": " + usage;
        const std::string want = w[1] + (size >= 0 ? " of " + w[2] + " bytes" : "");
        if (!scrap.holdsData || scrap.type != type || (size >= 0 && scrap.data.size() != size_t(size)))
            return Expected("the clipboard to hold", want, held);
        return {};
    };
}

}  // namespace standin
