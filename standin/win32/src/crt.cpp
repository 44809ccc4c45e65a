// The C runtime's standard streams as a Windows program has them. Standard
// output starts in text mode, where the runtime writes each LF as CR LF
// (a CR already before it stays, giving CR CR LF); _setmode switches a
// descriptor to binary, after which bytes go out as they are. The switch
// acts on what is written from then on, so a program flushes first.
//
// The stream is the C library's own `stdout`, replaced by one whose writes
// pass through the translation, so that printf, fputs, fwrite and fflush
// all behave as on Windows.
#include "system_services.h"

#include <standin/win32.h>

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace standin::win32 {

namespace {

constexpr int kStandardDescriptors = 3;

struct Streams {
    FILE* ownStdout = nullptr;  // the process's own streams while replaced
    FILE* ownStdin = nullptr;
    FILE* outStream = nullptr;  // our replacements
    FILE* inStream = nullptr;
    bool inStreamClosed = false;
    bool outStreamClosed = false;
    bool capturing = false;
    std::string captured;
    std::string input;
    size_t inputPos = 0;
    int modes[kStandardDescriptors] = {_O_TEXT, _O_TEXT, _O_TEXT};
};

Streams& TheStreams() {
    static Streams streams;
    return streams;
}

bool WriteDescriptor(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

ssize_t WriteOutput(void*, const char* data, size_t size) {
    Streams& s = TheStreams();
    std::string translated;
    if (s.modes[1] == _O_TEXT) {
        translated.reserve(size + size / 8);
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') translated += '\r';
            translated += data[i];
        }
    } else {
        translated.assign(data, size);
    }
    if (s.capturing) {
        s.captured += translated;
        return ssize_t(size);
    }
    return WriteDescriptor(STDOUT_FILENO, translated.data(), translated.size()) ? ssize_t(size) : 0;
}

int CloseOutput(void*) {
    TheStreams().outStreamClosed = true;
    return 0;
}

ssize_t ReadInput(void*, char* data, size_t size) {
    Streams& s = TheStreams();
    size_t n = std::min(size, s.input.size() - s.inputPos);
    std::memcpy(data, s.input.data() + s.inputPos, n);
    s.inputPos += n;
    return ssize_t(n);
}

int CloseInput(void*) {
    TheStreams().inStreamClosed = true;
    return 0;
}

void ReplaceOutput(bool capture) {
    Streams& s = TheStreams();
    std::fflush(stdout);
    if (s.outStream == nullptr || s.outStreamClosed) {
        cookie_io_functions_t functions{};
        functions.write = WriteOutput;
        functions.close = CloseOutput;
        FILE* stream = fopencookie(nullptr, "w", functions);
        if (stream == nullptr) return;
        if (s.outStream == nullptr) s.ownStdout = stdout;
        s.outStream = stream;
        s.outStreamClosed = false;
        stdout = stream;
    }
    s.capturing = capture;
    s.captured.clear();
}

}  // namespace

void InstallTextModeStandardOutput() { ReplaceOutput(false); }
void CaptureStandardOutput() { ReplaceOutput(true); }

std::string TakeCapturedOutput() {
    Streams& s = TheStreams();
    if (s.outStream != nullptr && !s.outStreamClosed) std::fflush(s.outStream);
    std::string out;
    out.swap(s.captured);
    return out;
}

void FeedStandardInput(const std::string& bytes) {
    Streams& s = TheStreams();
    if (s.inStream != nullptr && !s.inStreamClosed) std::fclose(s.inStream);
    cookie_io_functions_t functions{};
    functions.read = ReadInput;
    functions.close = CloseInput;
    FILE* stream = fopencookie(nullptr, "r", functions);
    if (stream == nullptr) return;
    if (s.ownStdin == nullptr) s.ownStdin = stdin;
    s.input = bytes;
    s.inputPos = 0;
    s.inStream = stream;
    s.inStreamClosed = false;
    stdin = stream;
}

void RestoreStandardStreams() {
    Streams& s = TheStreams();
    if (s.outStream != nullptr) {
        stdout = s.ownStdout;
        if (!s.outStreamClosed) std::fclose(s.outStream);
    }
    if (s.inStream != nullptr) {
        stdin = s.ownStdin;
        if (!s.inStreamClosed) std::fclose(s.inStream);
    }
    s = Streams();
}

void ResetCrtStreams() { RestoreStandardStreams(); }

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

int _fileno(FILE* stream) {
    Streams& s = TheStreams();
    if (stream != nullptr && stream == s.outStream) return STDOUT_FILENO;
    if (stream != nullptr && stream == s.inStream) return STDIN_FILENO;
    if (stream == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return fileno(stream);
}

int _setmode(int fd, int mode) {
    // Only the standard descriptors have a translation mode here.
    if (fd < 0 || fd >= kStandardDescriptors) {
        errno = EBADF;
        return -1;
    }
    if (mode != _O_TEXT && mode != _O_BINARY) {
        errno = EINVAL;
        return -1;
    }
    int previous = TheStreams().modes[fd];
    TheStreams().modes[fd] = mode;
    return previous;
}

}  // extern "C"
