// Appending text to a wave's note.
#pragma once

#include <loaders/loader_host.h>

#include <vector>

// The note after appending: the old note (text without terminator) followed
// by the text, also without terminator.
std::vector<char> AppendNoteText(const std::vector<char>& oldNote, const char* text);

// Appends the text to the note of the wave of that name; false when the
// text is empty or there is no such wave.
bool AppendWaveNote(LoaderHost& host, const char* waveName, const char* text);
