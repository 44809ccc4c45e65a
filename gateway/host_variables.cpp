/*
 * Both exchanges with the host have the same shape: one block is poked, and the answer is fetched
 * only if the poke succeeded. SetHostStringVariable carries its name and text in a PutObj payload
 * and passes on the first error it meets. HostNameExists has to put the name inside command text,
 * so the name is checked before the command is built, and every failure collapses to -1, which the
 * caller sees as just another value that is not a user function.
 */
#include "host_variables.h"

#include "dde_blocks.h"
#include "dde_client.h"
#include "status_window.h"

#include <orvik/byte_reader.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvikcgi {

namespace {

constexpr size_t kMaxHostNameLength = 31;
// exists() writes one double through FBinWrite.
constexpr size_t kExistsAnswerSize = 8;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsStandardName(const char* name) {
    if (name == nullptr || !IsAsciiLetter(name[0])) return false;
    size_t length = std::strlen(name);
    if (length > kMaxHostNameLength) return false;
    for (size_t i = 1; i < length; ++i)
        if (!IsAsciiLetter(name[i]) && !(name[i] >= '0' && name[i] <= '9') && name[i] != '_') return false;
    return true;
}

int ReadExistsAnswer(const HostReply& reply) {
    if (reply.blockType() != kBlockCommandReply) return -1;
    orvik::Result<CommandReply> command = CommandReply::read(reply.payload());
    if (!command || command->data.size() != kExistsAnswerSize) return -1;
    double value = 0;
    orvik::ByteReader reader(command->data);
    // The open bounds match what truncation toward zero can fit in an int: 2147483647.9 gives
    // 2147483647, while 2147483648.0 is refused because converting it would be undefined. NaN
    // needs isfinite, since it passes both comparisons.
    if (!reader.F64(value) || !std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0)
        return -1;
    return int(value);
}

}  // namespace

int SetHostStringVariable(HWND window, const char* name, const std::string& text) {
    LogStatus("Setting string variable %s to \"%.20s...\"", name, text.c_str());
    std::vector<uint8_t> payload = BuildPutObjPayload(name, text);
    LogStatus("Sending DDE block...");
    int result = PokeOrvikDDE(window, payload.data(), uint32_t(payload.size()), kBlockPutObj);
    if (result == 0) {
        LogStatus("Sent. Analysing response...");
        HostReply reply;
        result = FetchOrvikDDEResults(window, reply);
        if (result == 0) {
            if (reply.blockType() != kBlockPutWaveReply) {
                result = kErrWrongReplyType;
            } else {
                // The error the host reports and the error of a reply that cannot be read share
                // one int, so 0 means that both steps went well.
                orvik::Result<int32_t> hostError = ReadPutWaveReplyError(reply.payload());
                result = hostError ? *hostError : hostError.error();
            }
        }
    }
    if (result == 0)
        LogStatus("OK");
    else
        LogStatus("Error %d", result);
    return result;
}

int HostNameExists(HWND window, const char* name) {
    if (!IsStandardName(name)) return -1;
    char command[256];
    // The fixed text takes 88 characters and a name at most 31, so length + 1 is at most 120 and
    // stays inside the buffer.
    int length = std::snprintf(command, sizeof command,
                               "Variable/G QZ_DDE_Val=exists(\"%s\"); FBinWrite/F=5 0,QZ_DDE_Val; "
                               "KillVariables/Z QZ_DDE_Val",
                               name);
    // The host reads the command as a C text: its zero goes with it.
    if (PokeOrvikDDE(window, command, uint32_t(length + 1), kBlockCommands) != 0) return -1;
    HostReply reply;
    if (FetchOrvikDDEResults(window, reply) != 0) return -1;
    return ReadExistsAnswer(reply);
}

}  // namespace orvikcgi
