// One registration function per family of requests the host answers itself,
// and the host's starting objects.
#pragma once

#include <standin/host.h>

namespace standin {

void RegisterHistoryRequests(Host& host);
void RegisterVariableRequests(Host& host);
void RegisterCommandTextRequests(Host& host);
void RegisterWindowServiceRequests(Host& host);
void RegisterPreferenceRequests(Host& host);
void RegisterColorTableRequests(Host& host);
void RegisterWaveRequests(Host& host);
void RegisterFolderRequests(Host& host);
void RegisterNameRequests(Host& host);
void RegisterParsingRequests(Host& host);
void RegisterMenuRequests(Host& host);
void RegisterPathRequests(Host& host);
void RegisterLoadRequests(Host& host);
void RegisterAlertRequests(Host& host);
void RegisterTextWindowRequests(Host& host);
void RegisterReadWriteEngine(Host& host);
void RegisterFifoRequests(Host& host);

// The host's named colour tables, as a fresh host has them.
std::vector<std::unique_ptr<NamedColorTable>> MakeNamedColorTables();

// A name that no object of `folder` has, made from `text` as request 152
// makes it legal (standard, or liberal), with the first number from 0 that
// frees it appended when it is taken.
std::string FreeLegalName(DataFolder& folder, std::string_view text, bool liberal);

// Copies at most `capacity` - 1 characters and a terminator.
void CopyText(char* buffer, const std::string& text, size_t capacity);

}  // namespace standin
