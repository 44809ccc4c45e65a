// The requests the host answers itself, registered family by family; a
// request without a handler is logged and answered with the scripted answer
// for its code (0 unless a test sets one).
#include "request_families.h"

#include <cstring>

namespace standin {

void CopyText(char* buffer, const std::string& text, size_t capacity) {
    size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void Host::RegisterBuiltinRequests() {
    RegisterHistoryRequests(*this);
    RegisterVariableRequests(*this);
    RegisterCommandTextRequests(*this);
    RegisterWindowServiceRequests(*this);
    RegisterPreferenceRequests(*this);
    RegisterColorTableRequests(*this);
    RegisterWaveRequests(*this);
    RegisterFolderRequests(*this);
    RegisterNameRequests(*this);
    RegisterPathRequests(*this);
    RegisterLoadRequests(*this);
    RegisterAlertRequests(*this);
    RegisterParsingRequests(*this);
    RegisterMenuRequests(*this);
    RegisterTextWindowRequests(*this);
    RegisterReadWriteEngine(*this);
    RegisterFifoRequests(*this);
}

void Host::ResetObjects() {
    root_ = std::make_unique<DataFolder>("root", nullptr);
    current_ = root_.get();
    waveSettings_ = {};
    abortAnswers_.clear();
    abortPollsToStop_ = 0;
    commands_ = {};
    scrap_ = {};
    preferences_.clear();
    colorTables_ = MakeNamedColorTables();
    windows_ = {};
    files_.Reset();
    alerts_.clear();
    toolbox_ = {};
    loadSequences_.clear();
    experiment_ = {};
    menus_.Reset();
    textWindows_.Reset();
    windowCommands_.clear();
}

NamedColorTable* Host::FindColorTable(Handle reference) {
    for (auto& t : colorTables_)
        if (t->Reference() == reference) return t.get();
    return nullptr;
}

}  // namespace standin
